#include "encode/figure_png.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "encode/png_chunks.h"
#include "encode/row_deflate.h"

namespace encode {
namespace {

void AppendChunk(std::string& out, const char* type, std::string_view data) {
  const size_t typeAt = encode::StartPngChunk(out, static_cast<uint32_t>(data.size()), type);
  out.append(data);
  encode::EndPngChunk(out, typeAt);
}

// Cairo's pixels (native words 0x00RRGGBB) as the bytes R, G, B each, four pixels a
// step: their twelve bytes as one word of eight and one of four, little-endian. `out`
// has room for 8 bytes past the last pixel's.
void PackRgb(const uint32_t* pixels, int width, uint8_t* out) {
  auto rgb = [](uint32_t p) -> uint64_t {  // R in the low byte, then G, then B
    return (p >> 16 & 0xFF) | (p & 0xFF00) | (p & 0xFF) << 16;
  };
  int x = 0;
  for (; x + 4 <= width; x += 4, out += 12) {
    const uint64_t a = rgb(pixels[x]), b = rgb(pixels[x + 1]), c = rgb(pixels[x + 2]),
                   d = rgb(pixels[x + 3]);
    uint64_t low = a | b << 24 | c << 48;
    uint64_t high = c >> 16 | d << 8;
    if constexpr (std::endian::native == std::endian::big) {
      low = __builtin_bswap64(low);
      high = __builtin_bswap64(high) >> 32;
    }
    const auto high32 = static_cast<uint32_t>(high);
    std::memcpy(out, &low, 8);
    std::memcpy(out + 8, &high32, 4);
  }
  for (; x < width; ++x, out += 3) {
    const uint32_t p = pixels[x];
    out[0] = static_cast<uint8_t>(p >> 16);
    out[1] = static_cast<uint8_t>(p >> 8);
    out[2] = static_cast<uint8_t>(p);
  }
}

// What a thread keeps from figure to figure.
struct FigureScratch {
  encode::RowDeflater deflater;
  std::vector<uint8_t> row, stream;
};

}  // namespace

void EncodeFigurePng(cairo_surface_t* surface, std::string& bytes) {
  cairo_surface_flush(surface);
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const size_t rowBytes = static_cast<size_t>(width) * 3 + 1;

  // A figure is mostly flat ground and flat lines: a row equal to the one above is a
  // repeat, a new row is coded by the row deflater (runs, stretches equal to the row
  // above, and stretches seen before).
  thread_local FigureScratch s;
  s.stream.clear();
  s.row.resize(rowBytes + 8);
  s.row[0] = 0;  // filter None: a repeated row is the very bytes of the one before
  s.deflater.start(rowBytes, &s.stream);
  const uint32_t* above = nullptr;
  size_t repeats = 0;
  for (int y = 0; y < height; ++y) {
    // Cairo's RGB24 pixels are native 32-bit words 0x00RRGGBB.
    const auto* pixels = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    if (above && std::equal(pixels, pixels + width, above)) {
      ++repeats;
      continue;
    }
    s.deflater.repeat(repeats);
    repeats = 0;
    PackRgb(pixels, width, s.row.data() + 1);
    s.deflater.row(s.row.data());
    above = pixels;
  }
  s.deflater.repeat(repeats);
  s.deflater.finish();

  bytes.clear();
  encode::AppendPngSignature(bytes);
  std::string header;
  encode::AppendBigEndian32(header, static_cast<uint32_t>(width));
  encode::AppendBigEndian32(header, static_cast<uint32_t>(height));
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no interlace
  AppendChunk(bytes, "IHDR", header);
  AppendChunk(bytes, "IDAT",
              std::string_view(reinterpret_cast<const char*>(s.stream.data()), s.stream.size()));
  AppendChunk(bytes, "IEND", "");
}

}  // namespace encode
