// The PDF page against the same picture drawn through cairo (a one-bit mask painted with
// cairo_mask, as the page used to be made): both rasterised by pdftoppm must give the
// same pixels; and the file is well-formed by qpdf's (or poppler's) reading.
#include <cairo-pdf.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>
#include <variant>

#include "encode/screen_pdf.h"
#include "platform/options.h"
#include "platform/platform_test_support.h"
#include "ui/font.h"
#include "ui/screen.h"

namespace platform {
namespace {

using ScreenPdfReferenceTest = testing::TempFolder;

cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// The screen's pixels (without the cursor) as an A1 mask, fitted and centred in the
// page less the margin, over white paper or the display's black ground.
std::string CairoPdf(const ui::Screen& screen, double pageWidth, double pageHeight, bool paper,
                     double margin) {
  cairo_surface_t* mask =
      cairo_image_surface_create(CAIRO_FORMAT_A1, ui::kScreenWidth, ui::kScreenHeight);
  cairo_surface_flush(mask);
  unsigned char* data = cairo_image_surface_get_data(mask);
  const int stride = cairo_image_surface_get_stride(mask);
  std::fill(data, data + stride * ui::kScreenHeight, 0);
  for (int y = 0; y < ui::kScreenHeight; ++y)
    for (int x = 0; x < ui::kScreenWidth; ++x)
      if (screen.pixel(x, y) & 1u) {
        auto* word = reinterpret_cast<uint32_t*>(data + y * stride) + x / 32;
        *word |= 1u << (x % 32);  // first pixel in the lowest bit (little-endian machine)
      }
  cairo_surface_mark_dirty(mask);

  std::string bytes;
  cairo_surface_t* surface =
      cairo_pdf_surface_create_for_stream(Append, &bytes, pageWidth, pageHeight);
  cairo_t* cr = cairo_create(surface);
  const double areaWidth = std::max(pageWidth - 2 * margin, 1.0);
  const double areaHeight = std::max(pageHeight - 2 * margin, 1.0);
  double width = areaWidth, height = width * 3 / 4;
  if (height > areaHeight) {
    height = areaHeight;
    width = height * 4 / 3;
  }
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_translate(cr, (pageWidth - width) / 2, (pageHeight - height) / 2);
  cairo_scale(cr, width / ui::kScreenWidth, height / ui::kScreenHeight);
  if (!paper) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_rectangle(cr, 0, 0, ui::kScreenWidth, ui::kScreenHeight);
    cairo_fill(cr);
  }
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(mask);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
  const double lit = paper ? 0 : ui::kLitGrey / 255.0;
  cairo_set_source_rgb(cr, lit, lit, lit);
  cairo_mask(cr, pattern);
  cairo_show_page(cr);
  cairo_pattern_destroy(pattern);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  cairo_surface_destroy(mask);
  return bytes;
}

bool Have(const char* tool) {
  return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0;
}

// The screens: a page of text, grid, curve and frame with the text cursor shown; a lone
// lit pixel; every pixel lit; random bits.
std::vector<std::pair<std::string, ui::Screen>> Screens() {
  static const ui::Font font = [] {
    auto loaded = ui::LoadPsfFont(kDefaultFont);
    return loaded ? loaded.value() : ui::Font();
  }();
  std::vector<std::pair<std::string, ui::Screen>> screens;
  ui::Screen page(&font);
  page.drawText(2, 1, "OFFICE.MEM  Leq 45.2 dB  NR 40");
  page.drawBox({40, 16}, {620, 180}, 1);
  for (double x = 40; x <= 620; x += 58) page.drawLine({x, 16}, {x, 180}, 1, 0xAAAA);
  for (double y = 16; y <= 180; y += 20) page.drawLine({40, y}, {620, y}, 1, 0x8888);
  for (double x = 40; x < 620; x += 10)
    page.drawLine({x, 150 - std::floor(x / 7)}, {x + 10, 150 - std::floor((x + 10) / 7)}, 1);
  page.drawCircle({500, 60}, 20, 1);
  page.drawText(2, 25, "  63  125  250  500   1k   2k   4k   8k");
  page.setCursor({true, 10, 25, false});
  screens.emplace_back("page", page);
  ui::Screen dot;
  dot.setPixel({320, 100}, 1);
  screens.emplace_back("dot", dot);
  ui::Screen lit;
  lit.fillBox({0, 0}, {639, 199}, 1);
  screens.emplace_back("lit", lit);
  ui::Screen random;
  std::mt19937 bits(18);
  for (int y = 0; y < ui::kScreenHeight; ++y)
    for (int x = 0; x < ui::kScreenWidth; ++x)
      if (bits() & 1u) random.setPixel({double(x), double(y)}, 1);
  screens.emplace_back("random", random);
  return screens;
}

struct Page {
  const char* name;
  double width, height, margin;
  int dotsPerInch;
};
// A4 both ways bare and with the printout's margin, the printer queue's page, a small
// page, and rk77-batch's page (3200 x 2400 pixels at 300 an inch, 10 mm around).
constexpr double kBatchMargin = encode::kPaperMarginPt;
const Page kPages[] = {
    {"A4 landscape", encode::kA4LongPt, encode::kA4ShortPt, 0, 72},
    {"A4 landscape, margin", encode::kA4LongPt, encode::kA4ShortPt, encode::kPaperMarginPt, 100},
    {"A4 portrait, margin", encode::kA4ShortPt, encode::kA4LongPt, encode::kPaperMarginPt, 72},
    {"printer queue", encode::kA4LongPt, encode::kA4LongPt * 3 / 4, 72.0 * 12 / 25.4, 150},
    {"400 x 300", 400, 300, 0, 72},
    {"batch page", 768 + 2 * kBatchMargin, 576 + 2 * kBatchMargin, kBatchMargin, 300},
};

TEST_F(ScreenPdfReferenceTest, SamePixelsAsTheCairoDrawing) {
  if (!Have("pdftoppm")) GTEST_SKIP() << "no pdftoppm";
  auto raster = [&](const std::string& pdf, const std::string& name, int dpi) {
    std::ofstream(path(name + ".pdf"), std::ios::binary) << pdf;
    std::string command = "pdftoppm -r " + std::to_string(dpi) + " -singlefile '" +
                          path(name + ".pdf") + "' '" + path(name) + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return read(name + ".ppm");
  };
  for (const auto& [screenName, screen] : Screens())
    for (const Page& page : kPages)
      for (bool paper : {true, false}) {
        // The batch page at its full resolution only for the page screen.
        if (page.dotsPerInch > 150 && screenName != "page") continue;
        SCOPED_TRACE(screenName + ", " + page.name + (paper ? ", paper" : ", screen colours"));
        std::string ours;
        ASSERT_EQ(encode::MakeScreenPdf(screen, page.width, page.height, paper, ours, page.margin)
                      .message(),
                  "");
        const std::string expected =
            raster(CairoPdf(screen, page.width, page.height, paper, page.margin), "cairo",
                   page.dotsPerInch);
        const std::string got = raster(ours, "ours", page.dotsPerInch);
        ASSERT_FALSE(expected.empty());
        EXPECT_TRUE(got == expected) << "the pixels differ";
      }
}

// qpdf finds no error or warning (its check reads the cross-reference table, every
// object and the decoded streams); without qpdf, poppler reads it without a complaint.
TEST_F(ScreenPdfReferenceTest, WellFormed) {
  const bool qpdf = Have("qpdf");
  if (!qpdf && !Have("pdfinfo")) GTEST_SKIP() << "neither qpdf nor pdfinfo";
  for (const auto& [screenName, screen] : Screens())
    for (const Page& page : {kPages[0], kPages[5]}) {
      SCOPED_TRACE(screenName + ", " + page.name);
      std::string pdf;
      ASSERT_EQ(
          encode::MakeScreenPdf(screen, page.width, page.height, false, pdf, page.margin).message(),
          "");
      const size_t date = pdf.find("/CreationDate (D:");
      ASSERT_NE(date, std::string::npos);
      const std::string stamp = pdf.substr(date + 17, 16);  // YYYYMMDDHHMMSSZ)
      EXPECT_TRUE(std::all_of(stamp.begin(), stamp.begin() + 14,
                              [](unsigned char c) { return std::isdigit(c) != 0; }) &&
                  stamp.substr(14) == "Z)")
          << stamp;
      std::ofstream(path("page.pdf"), std::ios::binary) << pdf;
      const std::string command =
          qpdf ? "qpdf --check '" + path("page.pdf") + "'" : "pdfinfo '" + path("page.pdf") + "'";
      const int status =
          std::system((command + " >'" + path("out") + "' 2>'" + path("err") + "'").c_str());
      EXPECT_EQ(status, 0) << read("out") << read("err");
      EXPECT_EQ(read("err"), "");
      if (qpdf) {
        EXPECT_NE(read("out").find("No syntax or stream encoding errors"), std::string::npos);
      }
    }
}

}  // namespace
}  // namespace platform
