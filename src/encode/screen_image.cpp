/*
 * Turns the emulated screen into file contents held in memory, as UTF-8 text of its cells or as a
 * greyscale PNG of its pixels, without writing a file.
 */
#include "encode/screen_image.h"

#include <png.h>

#include <cstring>

#include "ui/cp437.h"

namespace encode {

std::string ScreenText(const ui::Screen& screen) {
  std::string text;
  // Code page 437 maps to characters of at most three UTF-8 bytes, so 25 rows of 80 * 3 + 1 bytes,
  // 6025 in all, hold the text without reallocation.
  text.reserve(ui::kScreenRows * (ui::kScreenColumns * 3 + 1));
  for (int row = 1; row <= ui::kScreenRows; ++row) {
    for (int column = 1; column <= ui::kScreenColumns; ++column)
      ui::AppendUtf8(text, ui::Cp437ToUnicode(screen.code(column, row)));
    text += '\n';
  }
  return text;
}

base::Outcome<std::vector<uint8_t>> EncodeScreenPng(const ui::Screen& screen, bool paper) {
  std::vector<uint8_t> gray(ui::kScreenWidth * ui::kScreenHeight);
  for (int y = 0; y < ui::kScreenHeight; ++y)
    for (int x = 0; x < ui::kScreenWidth; ++x)
      gray[static_cast<size_t>(y) * ui::kScreenWidth + x] =
          paper ? (screen.pixel(x, y) ? 0 : 0xFF) : (screen.shownPixel(x, y) ? ui::kLitGrey : 0);

  png_image image;
  // libpng requires the structure's opaque pointer to be null before the first call.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = ui::kScreenWidth;
  image.height = ui::kScreenHeight;
  image.format = PNG_FORMAT_GRAY;

  // The simplified API reports the size first, then encodes into the buffer.
  png_alloc_size_t size = 0;
  // A row stride of 0 tells libpng that the rows are packed without padding, as gray is.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, gray.data(), 0, nullptr))
    return base::Failure{image.message};
  std::vector<uint8_t> encoded(size);
  if (!png_image_write_to_memory(&image, encoded.data(), &size, 0, gray.data(), 0, nullptr))
    return base::Failure{image.message};
  encoded.resize(size);
  return encoded;
}

}  // namespace encode
