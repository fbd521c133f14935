#include "plot/label_commands.h"

namespace plot {

// Placing and deleting labels come with the label commands; until then they do nothing.
void AddLabel(core::ProgramState&) {}
void DeleteLabel(core::ProgramState&) {}

}  // namespace plot
