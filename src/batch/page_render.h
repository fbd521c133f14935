#pragma once
// The graph page of a curve or a saved graph, drawn into a screen by the plot page's
// own drawing (the same call the window program makes), with no window and no input.

#include <optional>
#include <string>

#include "batch/inputs.h"
#include "core/program_state.h"
#include "ui/font.h"
#include "ui/screen.h"

namespace batch {

enum class Weighting { kFlat, kA, kC };

struct PageChoice {
  std::optional<int16_t> mode;         // graphMode; none: Normal, or as a graph file saved it
  std::optional<Weighting> weighting;  // converts the curves first, as the weighting commands do
};

// The page's curves and annotations after the choice: the mode set, the curves
// weighted (which, as in the window, makes the title lines be generated again).
GraphPage ChosenPage(const GraphPage& page, const PageChoice& choice);

// Draws the page as the window shows it once the page's first curve has been chosen
// (the window program's graph redraw). The screen belongs to the calling thread and
// stays valid until its next call. Empty error on success.
const ui::Screen& DrawPage(const GraphPage& page, const core::Parameters& parameters,
                           const ui::Font& font, std::string* error);

}  // namespace batch
