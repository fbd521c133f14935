#include "encode/screen_image.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>

#include "platform/image_files.h"
#include "platform/platform_test_support.h"
#include "ui/screen.h"

namespace platform {
namespace {

using ScreenImageTest = testing::TempFolder;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  EXPECT_EQ(start, text.size()) << "text does not end with a line end";
  return lines;
}

// Code points of a UTF-8 line (every byte that is not a continuation byte starts one).
size_t CodePoints(const std::string& line) {
  size_t count = 0;
  for (unsigned char c : line) count += (c & 0xC0) != 0x80;
  return count;
}

TEST(ScreenTextTest, TwentyFiveLinesOfEightyCharactersInUtf8) {
  ui::Screen screen;
  // A double-line frame in the corner, text at the far right, a never-written cell.
  screen.drawText(1, 1, "\xC9\xCD\xBB");  // CP437 201 205 187
  screen.drawText(1, 2, "\xBA");
  screen.drawText(78, 25, "End");
  std::string text = encode::ScreenText(screen);

  auto lines = Lines(text);
  ASSERT_EQ(lines.size(), 25u);
  for (size_t i = 0; i < lines.size(); ++i)
    EXPECT_EQ(CodePoints(lines[i]), 80u) << "line " << i + 1 << ": " << lines[i];
  EXPECT_TRUE(lines[0].starts_with("\u2554\u2550\u2557 ")) << lines[0];
  EXPECT_TRUE(lines[1].starts_with("\u2551 ")) << lines[1];
  EXPECT_EQ(lines[24], std::string(77, ' ') + "End");
  EXPECT_EQ(lines[12], std::string(80, ' '));
}

// Reads a PNG back as 8-bit grey.
std::vector<uint8_t> ReadGrey(const std::string& path, unsigned& width, unsigned& height) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  image.format = PNG_FORMAT_GRAY;
  std::vector<uint8_t> grey(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, grey.data(), 0, nullptr)) return {};
  width = image.width;
  height = image.height;
  return grey;
}

TEST_F(ScreenImageTest, PngShowsPixelsAndCursorAndLeavesNoTemporaryFile) {
  ui::Screen screen;
  screen.fillBox({10, 20}, {12, 21}, 1);
  screen.setCursor({true, 3, 4, false});  // underline on rows 30..31 of cell (3, 4)

  ASSERT_EQ(WriteScreenShot(screen, dir_.string(), "shot").message(), "");
  EXPECT_EQ(files(), (std::vector<std::string>{"shot.png", "shot.txt"}));

  unsigned width = 0, height = 0;
  auto grey = ReadGrey(path("shot.png"), width, height);
  ASSERT_EQ(width, 640u);
  ASSERT_EQ(height, 200u);
  auto at = [&](int x, int y) { return grey[static_cast<size_t>(y) * 640 + x]; };
  EXPECT_GT(at(10, 20), 128);
  EXPECT_GT(at(12, 21), 128);
  EXPECT_EQ(at(13, 21), 0);
  EXPECT_EQ(at(0, 0), 0);
  EXPECT_GT(at(16, 30), 128) << "the text cursor is part of the image";
  EXPECT_EQ(at(16, 29), 0);
  EXPECT_EQ(read("shot.txt"), encode::ScreenText(screen));
}

TEST_F(ScreenImageTest, PaperPngIsInkOnWhiteWithoutTheCursor) {
  ui::Screen screen;
  screen.fillBox({10, 20}, {12, 21}, 1);
  screen.setCursor({true, 3, 4, false});
  ASSERT_EQ(WriteScreenPng(screen, path("paper.png"), true).message(), "");
  unsigned width = 0, height = 0;
  auto grey = ReadGrey(path("paper.png"), width, height);
  ASSERT_EQ(grey.size(), 640u * 200u);
  auto at = [&](int x, int y) { return grey[static_cast<size_t>(y) * 640 + x]; };
  EXPECT_EQ(at(10, 20), 0);
  EXPECT_EQ(at(13, 21), 255);
  EXPECT_EQ(at(16, 30), 255) << "the text cursor is not printed";
}

TEST_F(ScreenImageTest, UnwritableFolderGivesMessageAndNoFile) {
  ui::Screen screen;
  std::string missing = path("no-such-folder");
  std::string error = WriteScreenShot(screen, missing, "shot").message();
  EXPECT_NE(error.find("no-such-folder"), std::string::npos) << error;
  EXPECT_TRUE(files().empty());
}

TEST_F(ScreenImageTest, OverwritesAnExistingShotWhole) {
  ui::Screen screen;
  { std::ofstream(path("a.txt")) << std::string(5000, 'x'); }
  ASSERT_EQ(WriteScreenText(screen, path("a.txt")).message(), "");
  EXPECT_EQ(read("a.txt"), encode::ScreenText(screen));
}

}  // namespace
}  // namespace platform
