#include "encode/screen_pdf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/image_files.h"
#include "platform/platform_test_support.h"
#include "platform/printer.h"
#include "ui/screen.h"

namespace platform {
namespace {

using ScreenPdfTest = testing::TempFolder;

// The page size as the PDF's MediaBox states it.
std::string MediaBox(const std::string& pdf) {
  size_t at = pdf.find("/MediaBox");
  if (at == std::string::npos) return {};
  size_t end = pdf.find(']', at);
  return pdf.substr(at, end - at + 1);
}

TEST_F(ScreenPdfTest, OnePageOfTheGivenSizeWrittenInPlace) {
  ui::Screen screen;
  screen.fillBox({0, 0}, {639, 199}, 1);
  ASSERT_EQ(WriteScreenPdf(screen, path("plot.pdf"), encode::kA4LongPt, encode::kA4ShortPt, true)
                .message(),
            "");
  EXPECT_EQ(files(), std::vector<std::string>{"plot.pdf"});  // no temporary left behind
  std::string pdf = read("plot.pdf");
  EXPECT_TRUE(pdf.starts_with("%PDF-"));
  EXPECT_EQ(MediaBox(pdf), "/MediaBox [ 0 0 841.89 595.28 ]");
  // The picture is one unsmoothed image.
  EXPECT_NE(pdf.find("/Interpolate false"), std::string::npos);
  EXPECT_EQ(pdf.find("/Interpolate true"), std::string::npos);
}

TEST_F(ScreenPdfTest, FailureLeavesTheOldFileAndNoTemporary) {
  ui::Screen screen;
  std::string error = WriteScreenPdf(screen, path("no/such/folder/plot.pdf"), encode::kA4LongPt,
                                     encode::kA4ShortPt, true)
                          .message();
  EXPECT_NE(error.find("cannot create"), std::string::npos) << error;

  std::filesystem::create_directory(dir_ / "plot.pdf");  // a folder where the file should go
  EXPECT_FALSE(
      WriteScreenPdf(screen, path("plot.pdf"), encode::kA4LongPt, encode::kA4ShortPt, true));
  EXPECT_EQ(files(), std::vector<std::string>{"plot.pdf"});

  std::string scratch;
  EXPECT_EQ(encode::MakeScreenPdf(screen, 0, 100, true, scratch).message(),
            "page size out of range");
  EXPECT_FALSE(encode::MakeScreenPdf(screen, 100, std::nan(""), true, scratch));
}

// Bounding box of the dark pixels of a binary PGM (P5, 8 bit) that pdftoppm wrote.
struct Box {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  int pageWidth = 0, pageHeight = 0;
};
Box DarkBox(const std::string& pgmPath) {
  std::ifstream in(pgmPath, std::ios::binary);
  std::string magic;
  int width = 0, height = 0, maxValue = 0;
  in >> magic >> width >> height >> maxValue;
  in.get();
  Box box;
  box.pageWidth = width;
  box.pageHeight = height;
  std::vector<char> row(static_cast<size_t>(width));
  for (int y = 0; y < height && in.read(row.data(), width); ++y) {
    for (int x = 0; x < width; ++x) {
      if (static_cast<unsigned char>(row[x]) >= 128) continue;
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x);
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y);
    }
  }
  return box;
}

// The picture keeps 4:3 and is centred, in a landscape and in a portrait page; each
// screen pixel is a sharp block (a lone lit pixel prints as a solid dark rectangle).
TEST_F(ScreenPdfTest, PictureKeepsFourByThreeCentredAndCrisp) {
  if (std::system("command -v pdftoppm >/dev/null 2>&1") != 0) GTEST_SKIP() << "no pdftoppm";
  ui::Screen screen;
  screen.fillBox({0, 0}, {639, 199}, 1);  // the whole picture inked
  struct Page {
    double width, height;
  };
  for (Page page : {Page{encode::kA4LongPt, encode::kA4ShortPt},
                    Page{encode::kA4ShortPt, encode::kA4LongPt}, Page{400, 300}}) {
    SCOPED_TRACE(std::to_string(page.width) + " x " + std::to_string(page.height));
    ASSERT_EQ(WriteScreenPdf(screen, path("plot.pdf"), page.width, page.height, true).message(),
              "");
    std::string command =
        "pdftoppm -gray -r 72 -singlefile '" + path("plot.pdf") + "' '" + path("page") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    Box box = DarkBox(path("page.pgm"));
    ASSERT_GE(box.right, 0) << "nothing printed";
    double width = box.right - box.left + 1, height = box.bottom - box.top + 1;
    EXPECT_NEAR(width / height, 4.0 / 3.0, 0.02);
    EXPECT_NEAR(box.left + width / 2, box.pageWidth / 2.0, 1.5);
    EXPECT_NEAR(box.top + height / 2, box.pageHeight / 2.0, 1.5);
    EXPECT_TRUE(width >= box.pageWidth - 2 || height >= box.pageHeight - 2) << "not fitted";
  }

  // One lit pixel at (320, 100) on a 320 x 240 point page at 10 dots per point: each
  // screen pixel is 5 x 12 dots, and a smoothed image would blur its edges.
  ui::Screen dot;
  dot.setPixel({320, 100}, 1);
  ASSERT_EQ(WriteScreenPdf(dot, path("dot.pdf"), 320, 240, true).message(), "");
  std::string command =
      "pdftoppm -gray -r 720 -singlefile '" + path("dot.pdf") + "' '" + path("dot") + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  Box box = DarkBox(path("dot.pgm"));
  EXPECT_EQ(box.right - box.left + 1, 5);
  EXPECT_EQ(box.bottom - box.top + 1, 12);
  EXPECT_EQ(box.left, 1600);
  EXPECT_EQ(box.top, 1200);
}

// A plot printed to a PDF file keeps at least 10 mm of white around a 4:3 picture; so
// does a page given a margin, in either orientation; a margin that leaves no room is
// refused.
TEST_F(ScreenPdfTest, PrintedPlotKeepsAMarginOfTenMillimetres) {
  if (std::system("command -v pdftoppm >/dev/null 2>&1") != 0) GTEST_SKIP() << "no pdftoppm";
  ui::Screen screen;
  screen.fillBox({0, 0}, {639, 199}, 1);  // the whole picture inked
  ASSERT_TRUE(PrintScreenTo("file:" + path("printed.pdf"), screen, "p").ok);
  ASSERT_EQ(WriteScreenPdf(screen, path("portrait.pdf"), encode::kA4ShortPt, encode::kA4LongPt,
                           true, encode::kPaperMarginPt)
                .message(),
            "");
  ASSERT_EQ(WriteScreenPdf(screen, path("fourbythree.pdf"), 800, 600, true, encode::kPaperMarginPt)
                .message(),
            "");
  const double marginDots = 10 / 25.4 * 72;  // at 72 dots an inch
  for (const char* name : {"printed", "portrait", "fourbythree"}) {
    SCOPED_TRACE(name);
    std::string command = "pdftoppm -gray -r 72 -singlefile '" + path(std::string(name) + ".pdf") +
                          "' '" + path("page") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    Box box = DarkBox(path("page.pgm"));
    ASSERT_GE(box.right, 0) << "nothing printed";
    EXPECT_GE(box.left, marginDots - 1);
    EXPECT_GE(box.top, marginDots - 1);
    EXPECT_GE(box.pageWidth - 1 - box.right, marginDots - 1);
    EXPECT_GE(box.pageHeight - 1 - box.bottom, marginDots - 1);
    double width = box.right - box.left + 1, height = box.bottom - box.top + 1;
    EXPECT_NEAR(width / height, 4.0 / 3.0, 0.02);
  }
  std::string scratch;
  EXPECT_EQ(encode::MakeScreenPdf(screen, 100, 100, true, scratch, 50).message(),
            "margin out of range");
  EXPECT_FALSE(encode::MakeScreenPdf(screen, 100, 100, true, scratch, -1));
  EXPECT_FALSE(encode::MakeScreenPdf(screen, 100, 100, true, scratch, std::nan("")));
}

}  // namespace
}  // namespace platform
