#pragma once
// The graph page of a curve or a saved graph, laid out and painted as the window shows
// it, with no window, no input and no program state.

#include <optional>
#include <string>

#include "batch/inputs.h"
#include "batch/options.h"
#include "core/band_spectrum.h"
#include "core/figure_writer.h"
#include "core/parameters.h"
#include "plot/page_layout.h"
#include "ui/font.h"
#include "ui/screen.h"

namespace batch {

// The page's curves and annotations after the choice: the mode set, the curves
// weighted (which, as in the window, makes the title lines be generated again).
GraphPage ChosenPage(const GraphPage& page, const PageChoice& choice);

// The first curve's own flat bands when it holds more than its slot (OwnBandsOf): the
// page's RC rating reads them.
using FirstBands = std::optional<core::BandSpectrum>;

// What the page shows once its first curve has been chosen, as the window's graph
// redraw lays it out (the NIC of a NIC graph fitted again).
plot::PageInput PageInputOf(const GraphPage& page, const core::Parameters& parameters,
                            const FirstBands& firstBands = std::nullopt);

// The page on a screen that belongs to the calling thread and stays valid until its
// next call.
const ui::Screen& DrawPage(const GraphPage& page, const core::Parameters& parameters,
                           const ui::Font& font, const FirstBands& firstBands = std::nullopt);

// The report figure of the page written to `path` (replaced whole): PNG `width` pixels
// wide, or a PDF or SVG page of width / 2 points.
core::Status WriteReportFigure(const GraphPage& page, const core::Parameters& parameters,
                               core::FigureFormat format, int width, const std::string& path,
                               const FirstBands& firstBands = std::nullopt);

// The picture format `-o` names as one file ("PAGE.pdf", "page.PNG"); nullopt for a
// folder, which is also what an existing folder of such a name stays.
std::optional<core::FigureFormat> OneFileFormat(const std::string& output);

// The file name's ending of a figure of `format`: ".png", ".pdf" or ".svg".
const char* FigureSuffix(core::FigureFormat format);

}  // namespace batch
