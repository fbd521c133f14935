#pragma once
// The 8 x 8 text font: 256 glyphs in code page 437 order, read from a PSF console font.

#include <array>
#include <cstdint>
#include <string>

#include "base/outcome.h"

namespace ui {

class Font {
 public:
  // Eight rows, top first; the most significant bit is the leftmost pixel.
  using Glyph = std::array<uint8_t, 8>;

  // A font whose every code shows the stand-in glyph (a font file is not needed).
  Font();

  const Glyph& glyph(uint8_t code) const { return glyphs_[code]; }
  // False where the font file had no glyph for the code and the stand-in is shown.
  bool hasGlyph(uint8_t code) const { return present_[code]; }

  void setGlyph(uint8_t code, const Glyph& glyph);

  // The glyph shown for a code the font lacks: a dotted box, never a blank.
  static const Glyph& StandIn();

 private:
  std::array<Glyph, 256> glyphs_;
  std::array<bool, 256> present_{};
};

// Reads an 8 x 8 PSF (version 1 or 2, gzip'd or not) and maps all 256 code page 437
// codes through the font's Unicode table. The font, or a message that names the file
// and says what is wrong with it.
base::Outcome<Font> LoadPsfFont(const std::string& path);

}  // namespace ui
