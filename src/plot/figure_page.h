#pragma once
// The graph page in the figure view: the report figure of the page the state shows,
// with the view's added curves and the band cursor, and the wait on it.

#include <memory>

#include "core/program_state.h"
#include "plot/figure_view.h"

namespace plot {

// The layout of the page shown, with the view's added curves after its own.
PageLayout ViewLayout(const core::ProgramState& state);

// Waits on a graph page for the key or click that leaves it and returns the key (0
// after a click). F5 switches between the screen look and the figure and goes on
// waiting (the choice stays for later pages); in the figure, Left and Right and the
// pointer move the band cursor. On the screen look the pointer over the plot shows the
// band cursor there (Left and Right then move it); the pointer off the plot, or the
// page left, takes it off again.
int WaitOnGraphPage(core::ProgramState& state);

}  // namespace plot
