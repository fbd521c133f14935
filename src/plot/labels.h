#pragma once
// The user's labels on the graph page: drawing them, where a label being placed may go,
// and removing one. No toolkit here: the batch tool draws saved labels too.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/labels.h"
#include "ui/screen.h"

namespace plot {

// The longest text typed into the label input.
inline constexpr int kLabelInputWidth = 60;

using ui::CellPlace;

// Column of the moving label window's first cell (1-based) for a text of length L
// (its leading blank included): the smaller of 78 - L and 40.
int LabelWindowLeft(int length);

// One pass of placing a label of length L: the place the mouse cell asks for, then
// changed by an arrow key from where the window stands (the arrows stop at column 0,
// at 78 - L, at row 0 and at row 24). Not yet held to the screen; see ClampLabelPlace.
CellPlace WantedLabelPlace(CellPlace current, CellPlace mouse, int key, int length);
// The place held to column 78 - L and row 24 at most (and 0 at least).
CellPlace ClampLabelPlace(CellPlace place, int length);

// Removes label k (1-based) of labels 1 .. count: the later ones move down a place
// with their columns and rows, count goes down by one. A k outside 1 .. count
// changes nothing.
void RemoveLabel(core::LabelTable& labels, int16_t& count, int k);

}  // namespace plot
