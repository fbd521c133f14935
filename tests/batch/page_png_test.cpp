// The page's PNG writer against libpng: every picture, of real pages at many widths
// and in both looks, decodes with libpng to the pixels that libpng's own encoding of
// the same rows decodes to.

#include <gtest/gtest.h>
#include <png.h>

#include <csetjmp>

#include "batch/inputs.h"
#include "batch/page_render.h"
#include "encode/page_image.h"
#include "platform/options.h"
#include "support/batch_support.h"
#include "ui/font.h"

namespace batch {
namespace {

using namespace batch::testing;

void Append(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// The picture encoded by libpng one pixel at a time from the screen: the picture
// pixel (x, y) shows the screen pixel at the column and row it falls on, the text
// cursor drawn over the screen except on paper.
std::vector<uint8_t> ReferencePng(const ui::Screen& screen, int width, encode::PageLook look) {
  const int height = encode::PageHeight(width);
  std::vector<uint8_t> bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &bytes, Append, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_color palette[2] = {{0, 0, 0}, {ui::kLitGrey, ui::kLitGrey, ui::kLitGrey}};
  if (look.paper) palette[0] = {0xFF, 0xFF, 0xFF}, palette[1] = {0, 0, 0};
  png_set_PLTE(png, info, palette, 2);
  png_write_info(png, info);
  std::vector<uint8_t> row(static_cast<size_t>(width));
  for (int y = 0; y < height; ++y) {
    const int screenRow = encode::ScreenRowAt(y, height);
    for (int x = 0; x < width; ++x) {
      const int column = encode::ScreenColumnAt(x, width);
      row[static_cast<size_t>(x)] =
          (look.paper ? screen.pixel(column, screenRow) : screen.shownPixel(column, screenRow)) & 1;
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

// The picture as libpng decodes it, three bytes a pixel.
struct Decoded {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgb;
  bool operator==(const Decoded&) const = default;
};

Decoded Decode(const std::vector<uint8_t>& file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Decoded decoded;
  if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return decoded;
  image.format = PNG_FORMAT_RGB;
  decoded.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, decoded.rgb.data(), 0, nullptr)) return {};
  decoded.width = image.width;
  decoded.height = image.height;
  return decoded;
}

// The first differing pixel, to say where a picture goes wrong.
std::string FirstDifference(const Decoded& got, const Decoded& want) {
  if (got.width != want.width || got.height != want.height)
    return std::to_string(got.width) + " x " + std::to_string(got.height) + " instead of " +
           std::to_string(want.width) + " x " + std::to_string(want.height);
  for (size_t i = 0; i < got.rgb.size(); i += 3)
    if (got.rgb[i] != want.rgb[i])
      return "pixel (" + std::to_string(i / 3 % want.width) + ", " +
             std::to_string(i / 3 / want.width) + ")";
  return "none";
}

TEST(PagePng, DecodesToTheSamePixelsAsLibpngsEncoding) {
  auto loaded = ui::LoadPsfFont(platform::kDefaultFont);
  ui::Font font = loaded ? loaded.value() : ui::Font();
  core::Parameters parameters;
  std::vector<ui::Screen> screens;
  for (const char* file : {"OFFICE.MEM", "SITE.MBK@3", "OFFICENC.GRF", "TRAFFIC.REC@2"}) {
    LoadedInput input = LoadInput(ParseInputName((kSamples / file).string()), false);
    ASSERT_FALSE(input.curves.empty()) << file;
    screens.push_back(DrawPage(input.curves.front().page, parameters, font));
  }
  // A text cursor shows on the screen look only; a lit last column and row reach the
  // right and bottom edges.
  ui::Screen edges = screens.front();
  edges.setCursor({true, 80, 25, false});
  edges.fillBox({639, 0}, {639, 199}, 1);
  edges.fillBox({0, 199}, {639, 199}, 1);
  screens.push_back(edges);

  // Narrower than the screen, the screen's width and just past it, odd widths, widths
  // that are no multiple of 8 and the default.
  const int widths[] = {64, 100, 333, 639, 640, 641, 801, 1023, 1280, 2049, 3200, 3203};
  encode::PagePngEncoder encoder;  // kept from picture to picture, as a worker keeps it
  std::vector<uint8_t> png;
  for (size_t s = 0; s < screens.size(); ++s)
    for (int width : widths)
      for (bool paper : {false, true}) {
        // The widest pictures of the first page and the edges only (libpng is slow there).
        if (width > 2000 && s != 0 && s + 1 != screens.size()) continue;
        SCOPED_TRACE("screen " + std::to_string(s) + ", width " + std::to_string(width) +
                     (paper ? ", paper" : ""));
        ASSERT_EQ(encoder.encode(screens[s], width, {paper}, png).message(), "");
        Decoded got = Decode(png), want = Decode(ReferencePng(screens[s], width, {paper}));
        ASSERT_GT(want.width, 0u);
        EXPECT_TRUE(got == want) << FirstDifference(got, want);
      }
}

}  // namespace
}  // namespace batch
