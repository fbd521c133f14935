#pragma once
// The screen as files: a PNG image of the 640 x 200 pixels and a text dump of the
// 80 x 25 cells, for shots, traces and the final screen of a headless run.

#include <string>

#include "ui/screen.h"

namespace platform {

// 25 lines of exactly 80 characters, each ended by "\n": the shadow codes of the
// cells as UTF-8 (code page 437 mapped to Unicode).
std::string ScreenText(const ui::Screen& screen);

// Each writes through a temporary file renamed into place, so that a reader never
// sees half a file. They return an empty text on success, else what went wrong.
std::string WriteScreenPng(const ui::Screen& screen, const std::string& path);
// paper: lit pixels black on white, as a printout shows them, without the text cursor.
std::string WriteScreenPng(const ui::Screen& screen, const std::string& path, bool paper);
std::string WriteScreenText(const ui::Screen& screen, const std::string& path);

// DIR/NAME.png and DIR/NAME.txt.
std::string WriteScreenShot(const ui::Screen& screen, const std::string& dir,
                            const std::string& name);

}  // namespace platform
