#pragma once
// One screen row as 80 bytes of bits, shared by the page pictures (PNG) and the PDF page.

#include <cstdint>

#include "ui/screen.h"

namespace encode {

inline constexpr int kScreenRowBitBytes = ui::kScreenWidth / 8;

// The screen row as bits, leftmost pixel in the high bit of the first byte, a lit pixel
// a 1; `bits` gets kScreenRowBitBytes bytes. With `paper` the text cursor is left out,
// as a printout leaves it out; otherwise it is drawn over its cell as the screen shows it.
void ScreenRowBits(const ui::Screen& screen, int screenRow, bool paper, uint8_t* bits);

}  // namespace encode
