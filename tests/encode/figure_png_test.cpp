#include "encode/figure_png.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

namespace encode {
namespace {

uint32_t BigEndian32(const std::string& bytes, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) << 24 |
         static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3]));
}

// The RGB rows of a PNG as zlib inflates its IDAT (checking every chunk's CRC and the
// stream's Adler-32), without the filter bytes, which must all be 0; empty with `why`
// set when anything is wrong.
std::vector<uint8_t> DecodedRgb(const std::string& png, int* width, int* height, std::string* why) {
  auto fail = [why](const std::string& reason) {
    *why = reason;
    return std::vector<uint8_t>();
  };
  if (png.compare(0, 8, "\x89PNG\r\n\x1A\n") != 0) return fail("no PNG signature");
  std::string idat;
  for (size_t at = 8; at + 12 <= png.size();) {
    const uint32_t length = BigEndian32(png, at);
    const std::string type = png.substr(at + 4, 4);
    const auto* start = reinterpret_cast<const Bytef*>(png.data() + at + 4);
    if (crc32(0, start, length + 4) != BigEndian32(png, at + 8 + length))
      return fail("bad CRC in " + type);
    if (type == "IHDR") {
      *width = static_cast<int>(BigEndian32(png, at + 8));
      *height = static_cast<int>(BigEndian32(png, at + 12));
    }
    if (type == "IDAT") idat += png.substr(at + 8, length);
    at += 12 + length;
  }
  const size_t rowBytes = static_cast<size_t>(*width) * 3 + 1;
  std::vector<uint8_t> raw(rowBytes * static_cast<size_t>(*height));
  uLongf size = static_cast<uLongf>(raw.size());
  const int status = uncompress(raw.data(), &size, reinterpret_cast<const Bytef*>(idat.data()),
                                static_cast<uLong>(idat.size()));
  if (status != Z_OK) return fail(std::string("zlib refuses the stream: ") + zError(status));
  if (size != raw.size()) return fail("the stream is " + std::to_string(size) + " bytes");
  std::vector<uint8_t> rgb;
  for (size_t y = 0; y < static_cast<size_t>(*height); ++y) {
    if (raw[y * rowBytes] != 0) return fail("a row filter that is not None");
    rgb.insert(rgb.end(), raw.begin() + static_cast<long>(y * rowBytes + 1),
               raw.begin() + static_cast<long>((y + 1) * rowBytes));
  }
  return rgb;
}

// The surface's pixels as RGB bytes.
std::vector<uint8_t> SurfaceRgb(cairo_surface_t* surface) {
  cairo_surface_flush(surface);
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  std::vector<uint8_t> rgb;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint32_t p;
      std::memcpy(&p, data + static_cast<size_t>(y) * stride + 4 * static_cast<size_t>(x), 4);
      rgb.push_back(static_cast<uint8_t>(p >> 16));
      rgb.push_back(static_cast<uint8_t>(p >> 8));
      rgb.push_back(static_cast<uint8_t>(p));
    }
  return rgb;
}

// A figure's kinds of rows: flat ground repeated for many rows above and below a
// stripe (runs of copies of a row; at 860 pixels a row is 2,581 bytes, ten longest
// matches and one byte), a lone pixel in the ground, antialiased slopes and a row of
// noise.
cairo_surface_t* Figure(int width, int height) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0.2, 0.3, 0.9);
  cairo_rectangle(cr, 0, height / 3, width, 2);
  cairo_fill(cr);
  cairo_set_line_width(cr, 1.3);
  cairo_move_to(cr, 0, height);
  cairo_line_to(cr, width, height * 0.6);
  cairo_line_to(cr, width / 2.0, height * 0.5);
  cairo_stroke(cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  uint32_t noise = 12345;
  for (int x = 0; x < width; ++x) {
    noise = noise * 1103515245u + 12345u;
    const uint32_t p = noise >> 8;
    std::memcpy(data + static_cast<size_t>(height - 1) * stride + 4 * static_cast<size_t>(x), &p,
                4);
  }
  const uint32_t dot = 0x00FF0000;
  std::memcpy(data + static_cast<size_t>(height / 5) * stride, &dot, 4);
  cairo_surface_mark_dirty(surface);
  return surface;
}

// Every width from 1 to 64, the widths where a row is a whole number of longest
// matches and 1 or 2 bytes (860 and 1720: 2,581 and 5,161 bytes; 86 and 172; 257 and
// 258 from 3 x 86 + 1 on), others near them, and a row too long for a match to reach
// back (11,000 pixels, 33,001 bytes): zlib inflates each PNG to the surface's pixels.
TEST(FigurePng, DecodesToTheSurfacesPixelsAtEveryWidth) {
  std::vector<int> widths;
  for (int w = 1; w <= 64; ++w) widths.push_back(w);
  for (int w : {85,  86,  87,  171, 172, 173,  257,  258,  344,  430,  516,  602,  688,
                774, 859, 860, 861, 946, 1032, 1600, 1719, 1720, 1721, 2000, 11000})
    widths.push_back(w);
  for (int width : widths) {
    SCOPED_TRACE("width " + std::to_string(width));
    const int height = width > 4000 ? 4 : 40;
    cairo_surface_t* surface = Figure(width, height);
    std::string png, why;
    EncodeFigurePng(surface, png);
    int decodedWidth = 0, decodedHeight = 0;
    std::vector<uint8_t> rgb = DecodedRgb(png, &decodedWidth, &decodedHeight, &why);
    ASSERT_EQ(why, "");
    EXPECT_EQ(decodedWidth, width);
    EXPECT_EQ(decodedHeight, height);
    EXPECT_TRUE(rgb == SurfaceRgb(surface)) << "the pixels differ";
    cairo_surface_destroy(surface);
  }
}

// Flat ground, white rows under their filter byte, costs about what zlib's best level
// makes of it (a row copied as 4,801 bytes from one row back takes 19 matches of 13
// bits and more; from two bytes back, after its filter byte, 19 of 2 or 3).
TEST(FigurePng, FlatGroundAsSmallAsZlibsBest) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1600, 1200);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_destroy(cr);
  std::string png, why;
  EncodeFigurePng(surface, png);
  int width = 0, height = 0;
  EXPECT_TRUE(DecodedRgb(png, &width, &height, &why) == SurfaceRgb(surface)) << why;
  std::vector<uint8_t> raw;
  for (int y = 0; y < 1200; ++y) {
    raw.push_back(0);
    raw.insert(raw.end(), 4800, 0xFF);
  }
  std::vector<uint8_t> best(compressBound(static_cast<uLong>(raw.size())));
  uLongf bestSize = static_cast<uLongf>(best.size());
  ASSERT_EQ(compress2(best.data(), &bestSize, raw.data(), static_cast<uLong>(raw.size()), 9), Z_OK);
  EXPECT_LT(png.size(), bestSize * 3 / 2 + 100) << "zlib -9: " << bestSize << " bytes";
  cairo_surface_destroy(surface);
}

}  // namespace
}  // namespace encode
