#pragma once
// The face of every text that cairo draws (report figures, report pages): DejaVu Sans.

#include <cairo.h>

namespace encode {

// Makes DejaVu Sans, regular or bold, the face of what `cr` draws next. On Windows it
// comes from the files beside the program and is rendered as fontconfig's defaults
// render it on Linux (slight hinting on pictures, none on PDF and SVG pages), so both
// builds draw the same pixels and write the same pages.
void SelectReportFont(cairo_t* cr, bool bold);

}  // namespace encode
