#pragma once
// The menu bar: seven menus with their Alt codes and items.

#include <array>
#include <string_view>
#include <vector>

namespace shell {

struct MenuDefinition {
  std::string_view title;
  int altCode;
  std::vector<std::string_view> items;
};

// Menu n (1..7) is element n - 1; a pick is the menu code menu x 10 + item.
const std::array<MenuDefinition, 7>& Menus();

}  // namespace shell
