// The report figure's PNG holds exactly the pixels cairo drew: decoded with libpng and
// compared with the same figure painted on a surface of the test's own.

#include "plot/report_painter.h"

#include <gtest/gtest.h>
#include <png.h>

#include "support/room_page.h"

namespace plot {
namespace {

std::vector<uint8_t> DecodeRgb(const std::string& bytes, int* width, int* height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return {};
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
  *width = static_cast<int>(image.width);
  *height = static_cast<int>(image.height);
  return pixels;
}

TEST(ReportFigurePng, HoldsThePixelsCairoDrew) {
  const PageLayout page = LayOutPage(testing_support::TwoRoomCurvesNcPage());
  for (int width : {64, 401, 1600}) {
    core::Outcome<std::string> figure = MakeReportFigure(page, core::FigureFormat::kPng, width);
    ASSERT_TRUE(figure) << figure.message();
    const std::string& bytes = figure.value();
    int w = 0, h = 0;
    std::vector<uint8_t> decoded = DecodeRgb(bytes, &w, &h);
    ASSERT_EQ(w, width);
    ASSERT_EQ(h, width * 3 / 4);

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(surface);
    encode::Pen pen(cr);
    PaintReport(page, pen, {static_cast<double>(w), static_cast<double>(h)});
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    int wrong = 0, dark = 0;
    for (int y = 0; y < h; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
      for (int x = 0; x < w; ++x) {
        const uint8_t* rgb = &decoded[3 * (static_cast<size_t>(y) * w + x)];
        uint32_t expected = row[x] & 0xFFFFFF;
        uint32_t got = (uint32_t{rgb[0]} << 16) | (uint32_t{rgb[1]} << 8) | rgb[2];
        wrong += got != expected;
        dark += rgb[0] < 0x80;
      }
    }
    cairo_surface_destroy(surface);
    EXPECT_EQ(wrong, 0) << "width " << width;
    EXPECT_GT(dark, 0) << "width " << width;
  }
}

}  // namespace
}  // namespace plot
