#pragma once
// The 640 x 200 screen as a one-page PDF: the picture at the 4:3 shape of the display
// (each pixel 2.4 times as tall as wide), fitted and centred in the page, every pixel
// a crisp block (no smoothing). The program writes the file itself: a few lines of
// drawing and the screen's bits as one image mask, deflated by the row deflater
// (row_deflate.h), so a page costs no drawing surface and no compressor of its own.

#include <string>

#include "base/outcome.h"
#include "ui/screen.h"

namespace encode {

// ISO A4 landscape, in points.
inline constexpr double kA4LongPt = 841.89;
inline constexpr double kA4ShortPt = 595.28;
// The least white margin a printed plot keeps around its picture: 10 mm.
inline constexpr double kPaperMarginPt = 72.0 * 10 / 25.4;

// paper: lit pixels as black ink on white paper, as a printout shows them; otherwise
// the display's colours (light grey on black) over the picture's area. The pixels
// are the screen's own, without the text cursor. The document replaces `pdf` (a buffer
// the caller keeps from page to page); a page or margin out of range fails. marginPt:
// the picture is fitted inside the page less this margin on every side, so at least
// that much white stays around it.
base::Status MakeScreenPdf(const ui::Screen& screen, double pageWidthPt, double pageHeightPt,
                           bool paper, std::string& pdf, double marginPt = 0);

}  // namespace encode
