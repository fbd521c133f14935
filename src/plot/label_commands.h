#pragma once
// Add Label and Delete Label: typing, placing and removing the user's labels.

#include <string_view>

#include "core/program_state.h"

namespace plot {

// "Add Label": asks for the text and lets the user place it; at most ten labels.
void AddLabel(core::ProgramState& state);
// Lets the user carry `text` to its cell with the mouse or the arrow keys, and stores
// it as label n.
void PlaceLabel(core::ProgramState& state, int n, std::string_view text);
// "Delete Label": picks a label from the list and removes it; true when one was
// removed (the caller then shows the graph again).
bool DeleteLabel(core::ProgramState& state);

}  // namespace plot
