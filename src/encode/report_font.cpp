/*
 * Selects DejaVu Sans by family name through cairo, leaving the font size alone.
 */
#include "encode/report_font.h"

namespace encode {

void SelectReportFont(cairo_t* cr, bool bold) {
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
}

}  // namespace encode
