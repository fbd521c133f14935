#pragma once
// The user's labels of a graph page: a text at a screen cell each, up to ten.

#include <array>
#include <cstdint>
#include <string>

namespace core {

struct Label {
  std::string labelText;
  int16_t labelColumn = 0;  // 1-based screen cell
  int16_t labelRow = 0;
  bool operator==(const Label&) const = default;
};

inline constexpr int kMaxLabels = 10;
// Labels 1 to 10 (element 0 is not used); entries 1..labelCount are in use.
using LabelTable = std::array<Label, kMaxLabels + 1>;
}  // namespace core
