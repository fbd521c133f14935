#include "encode/page_image.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "encode/png_chunks.h"
#include "encode/row_deflate.h"
#include "encode/screen_row_bits.h"

namespace encode {
namespace {

constexpr size_t kScreenRowBytes = ui::kScreenWidth / 8;

}  // namespace

void ScreenRowBits(const ui::Screen& screen, int screenRow, bool paper, uint8_t* bits) {
  const uint8_t* pixels =
      screen.pixels().data() + static_cast<size_t>(screenRow) * ui::kScreenWidth;
  size_t byte = 0;
#if defined(__SSE2__)
  // Sixteen pixels a step. The gather takes byte j's top bit to bit j, where the
  // picture wants the leftmost pixel in bit 7: so each eight pixel bytes are turned
  // round first (the four pairs of each half swapped, then the two bytes of a pair as
  // bit 0 of each moves to bit 7: the low byte's to bit 15, the high byte's to bit 7).
  for (; byte + 2 <= kScreenRowBytes; byte += 2) {
    __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + byte * 8));
    sixteen = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sixteen, 0x1B), 0x1B);
    sixteen = _mm_or_si128(_mm_slli_epi16(sixteen, 15), _mm_srli_epi16(sixteen, 1));
    const unsigned lit = static_cast<unsigned>(_mm_movemask_epi8(sixteen));
    bits[byte] = static_cast<uint8_t>(lit);
    bits[byte + 1] = static_cast<uint8_t>(lit >> 8);
  }
#endif
  for (; byte < kScreenRowBytes; ++byte) {
    // Eight pixel bytes to eight bits in one multiply: pixel i ends in bit 63 - i.
    uint64_t eight;
    std::memcpy(&eight, pixels + byte * 8, 8);
    if constexpr (std::endian::native == std::endian::big) eight = __builtin_bswap64(eight);
    eight &= 0x0101010101010101ull;
    bits[byte] = static_cast<uint8_t>((eight * 0x8040201008040201ull) >> 56);
  }
  const ui::TextCursor cursor = screen.cursor();
  if (!paper && cursor.visible && (screenRow / ui::kCellSize + 1) == cursor.row &&
      cursor.column >= 1 && cursor.column <= ui::kScreenColumns) {
    // A cell is one byte of the row.
    static_assert(ui::kCellSize == 8);
    const int left = (cursor.column - 1) * ui::kCellSize;
    unsigned cell = 0;
    for (int x = left; x < left + ui::kCellSize; ++x)
      cell = (cell << 1) | (screen.shownPixel(x, screenRow) & 1u);
    bits[static_cast<size_t>(left / 8)] = static_cast<uint8_t>(cell);
  }
}

namespace {

// Picture byte from eight screen pixels: `steps` bit k (k = 0..6) says whether picture
// pixel k + 1 shows the next screen column after pixel k's. For pictures at least as
// wide as the screen a step is 0 or 1, so a byte's pixels come from the eight screen
// columns from its first one on, and Spread[steps][those eight bits] is the byte.
struct SpreadTable {
  std::array<std::array<uint8_t, 256>, 128> bytes;
  SpreadTable() {
    for (unsigned steps = 0; steps < 128; ++steps)
      for (unsigned source = 0; source < 256; ++source) {
        unsigned out = 0, column = 0;
        for (unsigned k = 0; k < 8; ++k) {
          if (k > 0 && (steps >> (k - 1) & 1u)) ++column;
          out |= ((source >> (7 - column)) & 1u) << (7 - k);
        }
        bytes[steps][source] = static_cast<uint8_t>(out);
      }
  }
};

const SpreadTable& Spread() {
  static const SpreadTable table;
  return table;
}

// How the bytes of a picture row are made from a screen row, for one width.
struct RowPlan {
  int width = 0;
  size_t rowBytes = 0;  // packed bytes, without the filter byte
  enum class Way { kWhole, kSpread, kPixels } way = Way::kPixels;
  // kWhole: a width of `scale` times the screen's (at most 8): each screen byte
  // becomes `scale` picture bytes, wholeBytes[screen byte].
  size_t scale = 0;
  std::vector<std::array<uint8_t, 8>> wholeBytes;
  // kSpread: at least the screen's width, by Spread(): a byte's screen column in the
  // low 16 bits, its steps above.
  std::vector<uint32_t> spreadBytes;
  // kPixels: the screen column of each picture column.
  std::vector<uint16_t> column;
  uint8_t lastMask = 0xFF;  // the last byte's bits inside the picture

  void setWidth(int w) {
    if (width == w) return;
    width = w;
    rowBytes = (static_cast<size_t>(w) + 7) / 8;
    const size_t remainder = static_cast<size_t>(w) % 8;
    lastMask = static_cast<uint8_t>(remainder ? 0xFF00u >> remainder : 0xFFu);
    column.resize(static_cast<size_t>(w));
    for (int x = 0; x < w; ++x)
      column[static_cast<size_t>(x)] = static_cast<uint16_t>(ScreenColumnAt(x, w));
    way = w < ui::kScreenWidth ? Way::kPixels : Way::kSpread;
    if (w % ui::kScreenWidth == 0 && w / ui::kScreenWidth <= 8) {
      way = Way::kWhole;
      scale = static_cast<size_t>(w / ui::kScreenWidth);
      wholeBytes.assign(256, {});
      for (unsigned source = 0; source < 256; ++source)
        for (size_t bit = 0; bit < 8 * scale; ++bit)
          if (source >> (7 - bit / scale) & 1u)
            wholeBytes[source][bit / 8] |= static_cast<uint8_t>(0x80u >> (bit % 8));
    }
    spreadBytes.clear();
    if (way != Way::kSpread) return;
    for (size_t b = 0; b < rowBytes; ++b) {
      const size_t first = b * 8;
      unsigned steps = 0;
      for (size_t k = 1; k < 8; ++k) {
        // Past the right edge the last column goes on (those bits are masked off).
        size_t x = std::min(first + k, column.size() - 1),
               before = std::min(first + k - 1, column.size() - 1);
        if (column[x] != column[before]) steps |= 1u << (k - 1);
      }
      spreadBytes.push_back(column[first] | steps << 16);
    }
  }

  // `row` gets the picture row for screen bits `bits` (with two readable bytes past
  // the row's end); `row` has room for 8 bytes past its end.
  void pack(const uint8_t* bits, uint8_t* row) const {
    switch (way) {
      case Way::kWhole: {
        if (scale == 1) {
          std::memcpy(row, bits, kScreenRowBytes);
          break;
        }
        const std::array<uint8_t, 8>* whole = wholeBytes.data();
        const size_t step = scale;
        uint8_t* out = row;
        for (size_t at = 0; at < kScreenRowBytes; ++at, out += step)
          std::memcpy(out, whole[bits[at]].data(), 8);
        break;
      }
      case Way::kSpread: {
        const uint8_t* table = Spread().bytes[0].data();
        const uint32_t* plan = spreadBytes.data();
        for (size_t b = 0; b < rowBytes; ++b) {
          const uint32_t column0 = plan[b] & 0xFFFFu, steps = plan[b] >> 16;
          const size_t at = column0 >> 3;
          const unsigned pair = (static_cast<unsigned>(bits[at]) << 8) | bits[at + 1];
          row[b] = table[steps * 256 + ((pair >> (8 - (column0 & 7))) & 0xFFu)];
        }
        break;
      }
      case Way::kPixels:
        for (size_t b = 0; b < rowBytes; ++b) {
          const size_t first = b * 8, count = std::min<size_t>(8, column.size() - first);
          unsigned out = 0;
          for (size_t k = 0; k < count; ++k) {
            const unsigned c = column[first + k];
            out |= ((bits[c >> 3] >> (7 - (c & 7))) & 1u) << (7 - k);
          }
          row[b] = static_cast<uint8_t>(out);
        }
        break;
    }
    row[rowBytes - 1] &= lastMask;
  }
};

}  // namespace

struct PagePngEncoder::State {
  RowDeflater deflater;
  RowPlan plan;
  std::array<uint8_t, kScreenRowBytes + 2> bits{}, lastBits{};
  std::vector<uint8_t> row;  // filter byte and packed bits
};

PagePngEncoder::PagePngEncoder() : state_(std::make_unique<State>()) {}
PagePngEncoder::~PagePngEncoder() = default;

int PageHeight(int width) {
  return static_cast<int>((static_cast<int64_t>(width) * 3 + 2) / 4);
}

base::Status PagePngEncoder::encode(const ui::Screen& screen, int width, PageLook look,
                                    std::vector<uint8_t>& png) {
  png.clear();
  if (width < kSmallestPageWidth || width > kLargestPageWidth)
    return base::Failure{"width " + std::to_string(width) + " is outside " +
                         std::to_string(kSmallestPageWidth) + " to " +
                         std::to_string(kLargestPageWidth)};
  const int height = PageHeight(width);
  State& s = *state_;
  s.plan.setWidth(width);
  s.row.resize(s.plan.rowBytes + 1 + 8);  // 8 bytes of room for the packing
  s.row[0] = 0;  // filter None: a repeated row is then the very bytes of the one before

  AppendPngSignature(png);
  size_t at = StartPngChunk(png, 13, "IHDR");
  AppendBigEndian32(png, static_cast<uint32_t>(width));
  AppendBigEndian32(png, static_cast<uint32_t>(height));
  static constexpr uint8_t kFormat[5] = {1, 3, 0, 0, 0};  // 1 bit, palette, no interlace
  png.insert(png.end(), kFormat, kFormat + 5);
  EndPngChunk(png, at);
  at = StartPngChunk(png, 6, "PLTE");
  const uint8_t background = look.paper ? 0xFF : 0x00, lit = look.paper ? 0x00 : ui::kLitGrey;
  for (uint8_t c : {background, background, background, lit, lit, lit}) png.push_back(c);
  EndPngChunk(png, at);
  const size_t idatLengthAt = png.size();
  const size_t idatAt = StartPngChunk(png, 0, "IDAT");

  s.deflater.start(s.plan.rowBytes + 1, &png);
  // Screen row r shows the picture rows from FirstRow(r) on, so most picture rows
  // repeat the one before.
  auto firstRow = [height](int r) {
    return (static_cast<int64_t>(r) * height + ui::kScreenHeight - 1) / ui::kScreenHeight;
  };
  bool packed = false;
  size_t repeats = 0;
  for (int r = 0; r < ui::kScreenHeight; ++r) {
    const size_t shown = static_cast<size_t>(firstRow(r + 1) - firstRow(r));
    if (shown == 0) continue;
    ScreenRowBits(screen, r, look.paper, s.bits.data());
    // A screen row like the one before gives the same picture rows.
    if (packed && s.bits == s.lastBits) {
      repeats += shown;
      continue;
    }
    s.deflater.repeat(repeats);
    s.plan.pack(s.bits.data(), s.row.data() + 1);
    s.deflater.row(s.row.data());
    s.lastBits = s.bits;
    packed = true;
    repeats = shown - 1;
  }
  s.deflater.repeat(repeats);
  s.deflater.finish();
  const uint32_t idatLength = static_cast<uint32_t>(png.size() - idatAt - 4);
  for (int i = 0; i < 4; ++i)
    png[idatLengthAt + static_cast<size_t>(i)] = static_cast<uint8_t>(idatLength >> (24 - 8 * i));
  EndPngChunk(png, idatAt);
  at = StartPngChunk(png, 0, "IEND");
  EndPngChunk(png, at);
  return base::Succeeded();
}

base::Outcome<std::vector<uint8_t>> EncodePagePng(const ui::Screen& screen, int width,
                                                  PageLook look) {
  thread_local PagePngEncoder encoder;
  std::vector<uint8_t> png;
  if (base::Status encoded = encoder.encode(screen, width, look, png); !encoded)
    return base::Failure{encoded.message()};
  return png;
}

}  // namespace encode
