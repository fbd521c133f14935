#pragma once
// The screen's pictures and text written as files. Each writes through a temporary file
// renamed into place (output_file.h), so that a reader never sees half a file and a
// failure leaves an old file whole; the bytes come from the encoders of encode/.

#include <string>

#include "base/outcome.h"
#include "encode/page_image.h"
#include "ui/screen.h"

namespace platform {

// Each fails with what went wrong ("cannot create PATH (reason)", output_file.h).

// The 640 x 200 pixels as a PNG (screen_image.h).
base::Status WriteScreenPng(const ui::Screen& screen, const std::string& path);
// paper: lit pixels black on white, as a printout shows them, without the text cursor.
base::Status WriteScreenPng(const ui::Screen& screen, const std::string& path, bool paper);
base::Status WriteScreenText(const ui::Screen& screen, const std::string& path);

// DIR/NAME.png and DIR/NAME.txt.
base::Status WriteScreenShot(const ui::Screen& screen, const std::string& dir,
                             const std::string& name);

// The page picture of `width` (page_image.h).
base::Status WritePagePng(const ui::Screen& screen, const std::string& path, int width,
                          encode::PageLook look);

// The one-page PDF of the screen (screen_pdf.h, MakeScreenPdf's arguments).
base::Status WriteScreenPdf(const ui::Screen& screen, const std::string& path, double pageWidthPt,
                            double pageHeightPt, bool paper, double marginPt = 0);

}  // namespace platform
