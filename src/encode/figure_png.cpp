#include "encode/figure_png.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "encode/png_chunks.h"
#include "encode/row_deflate.h"

namespace encode {
namespace {

// Deflate with the fixed codes of RFC 1951, made of runs: a figure is mostly flat
// ground and flat lines, so each run of equal pixels is a literal pixel and a match
// three bytes back, and a row equal to the one above it is one match a row back.
// That packs about as well as zlib's fastest level in a small part of its time.
class RunDeflater {
 public:
  // `distances`: the match distances that will be asked for.
  RunDeflater(std::string* out, std::initializer_list<int> distances)
      : out_(out), fixed_(encode::FixedCodes()) {
    for (int distance : distances)
      distances_.push_back({distance, encode::DistanceCode(static_cast<size_t>(distance))});
    put(1, 1);  // the last block
    put(1, 2);  // fixed codes
  }

  void literal(unsigned char byte) { code(fixed_.literal[byte]); }
  // Three literal bytes (at most 27 bits) in one step.
  void pixel(unsigned char red, unsigned char green, unsigned char blue) {
    const Code r = fixed_.literal[red], g = fixed_.literal[green], b = fixed_.literal[blue];
    put(r.bits | (g.bits << r.count) | (b.bits << (r.count + g.count)),
        r.count + g.count + b.count);
  }
  // `length` bytes copied from `distance` back; lengths of 3 or more.
  void match(int length, int distance) {
    Code far{};
    for (const auto& [known, c] : distances_)
      if (known == distance) far = c;
    while (length > 0) {
      int n = std::min(length, 258);
      if (length - n == 1 || length - n == 2) n -= 3;
      code(fixed_.length[static_cast<size_t>(n)]);
      code(far);
      length -= n;
    }
  }
  void finish() {
    code(fixed_.endOfBlock);
    while (count_ > 0) {
      out_->push_back(static_cast<char>(buffer_ & 0xFF));
      buffer_ >>= 8;
      count_ = std::max(0, count_ - 8);
    }
  }

 private:
  using Code = encode::DeflateCode;

  void put(uint32_t bits, int length) {
    buffer_ |= static_cast<uint64_t>(bits) << count_;
    count_ += length;
    if (count_ >= 32) {
      const char word[4] = {static_cast<char>(buffer_), static_cast<char>(buffer_ >> 8),
                            static_cast<char>(buffer_ >> 16), static_cast<char>(buffer_ >> 24)};
      out_->append(word, 4);
      buffer_ >>= 32;
      count_ -= 32;
    }
  }
  void code(Code c) { put(c.bits, c.count); }

  std::string* out_;
  const encode::FixedDeflateCodes& fixed_;
  std::vector<std::pair<int, Code>> distances_;
  uint64_t buffer_ = 0;
  int count_ = 0;
};

void AppendChunk(std::string& out, const char* type, std::string_view data) {
  const size_t typeAt = encode::StartPngChunk(out, static_cast<uint32_t>(data.size()), type);
  out.append(data);
  encode::EndPngChunk(out, typeAt);
}

}  // namespace

std::string EncodeFigurePng(cairo_surface_t* surface, std::string* bytes) {
  cairo_surface_flush(surface);
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int rowBytes = width * 3 + 1;

  std::string stream = "\x78\x01";  // zlib: deflate, 32K window, fastest
  stream.reserve(static_cast<size_t>(width) * static_cast<size_t>(height) / 8);
  RunDeflater deflater(&stream, {3, rowBytes});
  uint32_t adler = 1;
  const uint32_t* above = nullptr;
  uint32_t rowAdler = 1;
  for (int y = 0; y < height; ++y) {
    // Cairo's RGB24 pixels are native 32-bit words 0x00RRGGBB.
    const auto* pixels = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    if (above && std::equal(pixels, pixels + width, above)) {
      // The row above again: one match, and the same bytes in the checksum.
      deflater.match(rowBytes, rowBytes);
    } else {
      // The row's own Adler-32 sums, from the filter byte 0 on; a row is short enough
      // for them to stay exact in 64 bits until the end of it.
      uint64_t s1 = 1, s2 = 1;
      deflater.literal(0);
      for (int x = 0; x < width;) {
        const uint32_t p = pixels[x];
        const uint64_t two = p | (uint64_t{p} << 32);
        int end = x + 1;
        // Two pixels a step through the long runs of ground.
        for (uint64_t next; end + 2 <= width; end += 2) {
          std::memcpy(&next, pixels + end, sizeof next);
          if (next != two) break;
        }
        while (end < width && pixels[end] == p) ++end;
        const uint64_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        deflater.pixel(static_cast<unsigned char>(r), static_cast<unsigned char>(g),
                       static_cast<unsigned char>(b));
        const uint64_t n = static_cast<uint64_t>(end - x);
        if (n > 1) deflater.match(static_cast<int>(3 * (n - 1)), 3);
        // n pixels r, g, b at once: s2 gains each byte's running s1.
        const uint64_t m = 3 * n, weight = n * m - 3 * n * (n - 1) / 2;
        s2 += m * s1 + r * weight + g * (weight - n) + b * (weight - 2 * n);
        s1 += n * (r + g + b);
        x = end;
      }
      rowAdler = static_cast<uint32_t>(((s2 % 65521) << 16) | (s1 % 65521));
    }
    adler = static_cast<uint32_t>(adler32_combine(adler, rowAdler, rowBytes));
    above = pixels;
  }
  deflater.finish();
  encode::AppendBigEndian32(stream, adler);

  bytes->clear();
  encode::AppendPngSignature(*bytes);
  std::string header;
  encode::AppendBigEndian32(header, static_cast<uint32_t>(width));
  encode::AppendBigEndian32(header, static_cast<uint32_t>(height));
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no interlace
  AppendChunk(*bytes, "IHDR", header);
  AppendChunk(*bytes, "IDAT", stream);
  AppendChunk(*bytes, "IEND", "");
  return {};
}

}  // namespace encode
