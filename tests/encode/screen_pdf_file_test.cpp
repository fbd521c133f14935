// The screen PDF as a file: its cross-reference table as PDF readers parse it, and its
// image as zlib inflates it.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "encode/screen_pdf.h"
#include "ui/screen.h"

namespace encode {
namespace {

ui::Screen ScreenWithSomething() {
  ui::Screen screen;
  screen.fillBox({10, 10}, {300, 12}, 1);
  screen.drawText(3, 5, "RK77 Plot - OFFICE.MEM");
  for (int x = 0; x < 640; x += 3)
    screen.setPixel({static_cast<double>(x), static_cast<double>(150 + x % 40)}, 1);
  return screen;
}

std::string Pdf(const ui::Screen& screen) {
  std::string pdf;
  EXPECT_EQ(MakeScreenPdf(screen, kA4LongPt, kA4ShortPt, true, pdf).message(), "");
  return pdf;
}

// Each entry of the table is exactly 20 bytes ("nnnnnnnnnn ggggg n" and a two-byte end
// of line, here a blank and a line feed), as readers that seek to an entry by its number
// count on; each in-use entry is the offset of its object, and startxref that of the table.
TEST(ScreenPdfFile, CrossReferenceEntriesAreTwentyBytesAndPointAtTheirObjects) {
  const std::string pdf = Pdf(ScreenWithSomething());
  const size_t table = pdf.rfind("\nxref\n") + 1;
  ASSERT_NE(table, 0u);
  const size_t start = pdf.rfind("startxref\n");
  ASSERT_NE(start, std::string::npos);
  EXPECT_EQ(std::stoul(pdf.substr(start + 10)), table);
  const std::string header = "xref\n0 7\n";
  ASSERT_EQ(pdf.compare(table, header.size(), header), 0);
  const size_t entries = table + header.size();
  ASSERT_EQ(pdf.compare(entries + 7 * 20, 8, "trailer\n"), 0) << "the table is not 7 x 20 bytes";
  for (int object = 0; object < 7; ++object) {
    SCOPED_TRACE("object " + std::to_string(object));
    const std::string entry = pdf.substr(entries + 20 * static_cast<size_t>(object), 20);
    ASSERT_EQ(entry.size(), 20u);
    EXPECT_EQ(entry.substr(10, 1) + entry.substr(16, 1) + entry.substr(18, 2), "   \n") << entry;
    for (size_t i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15})
      EXPECT_TRUE(entry[i] >= '0' && entry[i] <= '9') << entry;
    if (object == 0) {
      EXPECT_EQ(entry, "0000000000 65535 f \n");
      continue;
    }
    EXPECT_EQ(entry.substr(10, 8), " 00000 n");
    const size_t offset = std::stoul(entry.substr(0, 10));
    EXPECT_EQ(pdf.compare(offset, 8, std::to_string(object) + " 0 obj\n"), 0);
  }
}

// The image mask inflates to the screen's pixels, a lit pixel a 1 bit, 80 bytes a row.
TEST(ScreenPdfFile, ImageInflatesToTheScreensPixels) {
  const ui::Screen screen = ScreenWithSomething();
  const std::string pdf = Pdf(screen);
  const size_t dictionary = pdf.find("/Subtype /Image");
  ASSERT_NE(dictionary, std::string::npos);
  const size_t lengthAt = pdf.find("/Length ", dictionary);
  const size_t length = std::stoul(pdf.substr(lengthAt + 8));
  const size_t stream = pdf.find("stream\n", lengthAt) + 7;
  std::vector<uint8_t> bits(80 * 200 + 1);
  uLongf size = static_cast<uLongf>(bits.size());
  ASSERT_EQ(uncompress(bits.data(), &size, reinterpret_cast<const Bytef*>(pdf.data() + stream),
                       static_cast<uLong>(length)),
            Z_OK);
  ASSERT_EQ(size, 80u * 200);
  int wrong = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 640; ++x)
      wrong += ((bits[static_cast<size_t>(y) * 80 + x / 8] >> (7 - x % 8)) & 1) !=
               (screen.pixel(x, y) ? 1 : 0);
  EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace encode
