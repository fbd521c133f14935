#include "shell/menus.h"

namespace shell {

const std::array<MenuDefinition, 7>& Menus() {
  static const std::array<MenuDefinition, 7> menus = {{
      {"File",
       0x2100,
       {"Select Memory File", "Select Record File", "Save Plot", "Get Plot", "Print Plot",
        "Transfer data from RK77", "Translate data to LOTUS", "Change Default Parameters",
        "Export Figure"}},
      {"Edit",
       0x1200,
       {"Add Comments", "Show Tabular", "Print Tabular", "Edit Curve", "Create 1/3 Curve",
        "Create Oct Curve", "Print Figure"}},
      {"Graph", 0x2200, {"Normal", "NC", "PNC", "NR", "NIC", "RC", "Time History", "Figure View"}},
      {"Modify",
       0x3200,
       {"A-weight", "C-weight", "No Weighting", "Add 2nd Curve", "Delete 2nd Curve",
        "Curve minus Curve", "Average Frames", "Add Curve to View"}},
      {"Label", 0x2600, {"Add Label", "Delete Label"}},
      {"Help", 0x2300, {"Menu Bar Help "}},
      {"Quit", 0x1000, {"Exit to DOS"}},
  }};
  return menus;
}

}  // namespace shell
