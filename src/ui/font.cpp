// The 8 x 8 text font and the PSF console-font reader.
#include "ui/font.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <span>
#include <unordered_map>
#include <variant>
#include <vector>

#include "ui/cp437.h"
#include "ui/font_file.h"

namespace ui {
namespace {

// No 8 x 8 console font comes near this; a larger file is not a font.
constexpr size_t kLargestFontFile = 4 << 20;

constexpr Font::Glyph kBlank{};

// Little-endian reader over the file's bytes; every read is checked against the end.
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  size_t offset() const { return offset_; }
  bool atEnd() const { return offset_ >= bytes_.size(); }
  bool has(size_t n) const { return n <= bytes_.size() - offset_; }
  std::optional<uint8_t> u8() {
    if (!has(1)) return std::nullopt;
    return bytes_[offset_++];
  }
  std::optional<uint16_t> u16() {
    if (!has(2)) return std::nullopt;
    uint16_t v = static_cast<uint16_t>(bytes_[offset_] | bytes_[offset_ + 1] << 8);
    offset_ += 2;
    return v;
  }
  std::optional<uint32_t> u32() {
    if (!has(4)) return std::nullopt;
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | bytes_[offset_ + static_cast<size_t>(i)];
    offset_ += 4;
    return v;
  }
  // The bytes from the reader on, and a way to step past some of them.
  std::span<const uint8_t> rest() const { return bytes_.subspan(offset_); }
  void skip(size_t n) { offset_ += std::min(n, bytes_.size() - offset_); }
  bool seek(size_t offset) {
    if (offset > bytes_.size()) return false;
    offset_ = offset;
    return true;
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t offset_ = 0;
};

// What the header of a PSF file says about its glyphs.
struct PsfLayout {
  size_t glyphStart = 0;
  size_t glyphCount = 0;
  size_t glyphBytes = 0;
  unsigned height = 0, width = 0;
  bool hasTable = false;
  bool utf8Table = false;  // PSF2 tables are UTF-8, PSF1 tables 16-bit code points
};

struct ParseError {
  std::string what;
};

// Reads the header; the glyph bitmaps and the table follow at glyphStart.
std::variant<PsfLayout, ParseError> ReadHeader(Reader& in) {
  PsfLayout layout;
  std::optional<uint8_t> m0 = in.u8(), m1 = in.u8();
  if (m0 == 0x36 && m1 == 0x04) {
    std::optional<uint8_t> mode = in.u8(), charSize = in.u8();
    if (!charSize) return ParseError{"truncated header"};
    layout.glyphStart = 4;
    layout.glyphCount = (*mode & 0x01) ? 512 : 256;
    layout.glyphBytes = *charSize;
    layout.height = *charSize;
    layout.width = 8;
    layout.hasTable = (*mode & 0x06) != 0;  // 0x02 a table, 0x04 a table with sequences
    return layout;
  }
  std::optional<uint8_t> m2 = in.u8(), m3 = in.u8();
  if (m0 == 0x72 && m1 == 0xB5 && m2 == 0x4A && m3 == 0x86) {
    in.u32();  // version
    std::optional<uint32_t> headerSize = in.u32(), flags = in.u32(), length = in.u32(),
                            charSize = in.u32(), height = in.u32(), width = in.u32();
    if (!width) return ParseError{"truncated header"};
    if (*headerSize < 32) return ParseError{"not a PSF font (bad header size)"};
    layout.glyphStart = *headerSize;
    layout.glyphCount = *length;
    layout.glyphBytes = *charSize;
    layout.height = *height;
    layout.width = *width;
    layout.hasTable = (*flags & 0x01) != 0;
    layout.utf8Table = true;
    if (layout.width == 8 && layout.height == 8 && layout.glyphBytes != 8)
      return ParseError{"not a PSF font (8 x 8 glyphs of " + std::to_string(layout.glyphBytes) +
                        " bytes)"};
    return layout;
  }
  return ParseError{"not a PSF font"};
}

// The first glyph that the Unicode table lists for each code point.
std::variant<std::unordered_map<char32_t, size_t>, ParseError> ReadTable(Reader& in,
                                                                         const PsfLayout& f) {
  std::unordered_map<char32_t, size_t> firstGlyph;
  for (size_t glyph = 0; glyph < f.glyphCount; ++glyph) {
    bool inSequence = false;
    for (;;) {
      if (in.atEnd())
        return ParseError{"truncated at byte " + std::to_string(in.offset()) +
                          " (Unicode table of glyph " + std::to_string(glyph) + ")"};
      char32_t cp;
      if (f.utf8Table) {
        uint8_t byte = in.rest()[0];
        if (byte == 0xFF || byte == 0xFE) {
          in.skip(1);
          if (byte == 0xFF) break;
          inSequence = true;
          continue;
        }
        std::span<const uint8_t> rest = in.rest();
        std::string_view text(reinterpret_cast<const char*>(rest.data()), rest.size());
        std::optional<char32_t> decoded = ui::TakeUtf8(text);
        // A malformed sequence is passed over byte by byte, so the scan moves on.
        in.skip(decoded ? rest.size() - text.size() : 1);
        if (!decoded) continue;
        cp = *decoded;
      } else {
        std::optional<uint16_t> value = in.u16();
        if (!value)
          return ParseError{"truncated at byte " + std::to_string(in.offset()) +
                            " (Unicode table of glyph " + std::to_string(glyph) + ")"};
        if (*value == 0xFFFF) break;
        if (*value == 0xFFFE) {
          inSequence = true;
          continue;
        }
        cp = *value;
      }
      // Sequences (a base character with combining marks) stand for no single code.
      if (!inSequence) firstGlyph.try_emplace(cp, glyph);
    }
  }
  return firstGlyph;
}

base::Outcome<Font> ParseFont(std::span<const uint8_t> bytes) {
  Reader in(bytes);
  auto header = ReadHeader(in);
  if (auto* e = std::get_if<ParseError>(&header)) return base::Failure{e->what};
  const PsfLayout& f = std::get<PsfLayout>(header);
  if (f.width != 8 || f.height != 8)
    return base::Failure{"glyphs are not 8 x 8 (" + std::to_string(f.width) + " x " +
                         std::to_string(f.height) + ")"};
  if (f.glyphCount == 0) return base::Failure{"not a PSF font (no glyphs)"};

  // Sizes come from the file: compare with what is left instead of multiplying.
  if (!in.seek(f.glyphStart) || f.glyphCount > (bytes.size() - f.glyphStart) / f.glyphBytes)
    return base::Failure{"truncated at byte " + std::to_string(bytes.size()) + " (" +
                         std::to_string(f.glyphCount) + " glyphs expected)"};
  size_t tableStart = f.glyphStart + f.glyphCount * f.glyphBytes;
  auto glyphAt = [&](size_t index) {
    Font::Glyph g;
    std::memcpy(g.data(), bytes.data() + f.glyphStart + index * f.glyphBytes, g.size());
    return g;
  };

  Font font;
  if (!f.hasTable) {
    // Without a table the glyphs stand in code page order, as in the display adapter.
    for (size_t code = 0; code < 256 && code < f.glyphCount; ++code)
      font.setGlyph(static_cast<uint8_t>(code), glyphAt(code));
  } else {
    in.seek(tableStart);
    auto table = ReadTable(in, f);
    if (auto* e = std::get_if<ParseError>(&table)) return base::Failure{e->what};
    const auto& firstGlyph = std::get<std::unordered_map<char32_t, size_t>>(table);
    for (int code = 0; code < 256; ++code) {
      auto found = firstGlyph.find(Cp437ToUnicode(static_cast<uint8_t>(code)));
      if (found != firstGlyph.end())
        font.setGlyph(static_cast<uint8_t>(code), glyphAt(found->second));
    }
  }
  font.setGlyph(0, kBlank);
  font.setGlyph(' ', kBlank);
  return font;
}

}  // namespace

Font::Font() {
  glyphs_.fill(StandIn());
}

void Font::setGlyph(uint8_t code, const Glyph& glyph) {
  glyphs_[code] = glyph;
  present_[code] = true;
}

const Font::Glyph& Font::StandIn() {
  // A dotted box: clearly a missing character, never mistaken for a blank.
  static constexpr Glyph kStandIn = {0xAA, 0x01, 0x80, 0x01, 0x80, 0x01, 0x80, 0x55};
  return kStandIn;
}

base::Outcome<Font> LoadPsfFont(const std::string& path) {
  base::Outcome<std::vector<uint8_t>> bytes = ReadFontFile(path, kLargestFontFile);
  if (!bytes) return base::Failure{"Font " + path + ": " + bytes.message()};
  base::Outcome<Font> font = ParseFont(bytes.value());
  if (!font) return base::Failure{"Font " + path + ": " + font.message()};
  return font;
}

}  // namespace ui
