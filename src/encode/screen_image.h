#pragma once
// The screen as file contents: a PNG image of the 640 x 200 pixels and a text dump of
// the 80 x 25 cells, for shots, traces and the final screen of a headless run.

#include <cstdint>
#include <string>
#include <vector>

#include "base/outcome.h"
#include "ui/screen.h"

namespace encode {

// 25 lines of exactly 80 characters, each ended by "\n": the shadow codes of the
// cells as UTF-8 (code page 437 mapped to Unicode).
std::string ScreenText(const ui::Screen& screen);

// The 640 x 200 pixels as an 8-bit grey PNG: the window's light grey on black, or with
// `paper` lit pixels black on white, as a printout shows them, without the text cursor.
// The file's bytes, or the encoder's reason for failing.
base::Outcome<std::vector<uint8_t>> EncodeScreenPng(const ui::Screen& screen, bool paper);

}  // namespace encode
