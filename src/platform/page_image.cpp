#include "platform/page_image.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <string_view>

#include "platform/output_file.h"

namespace platform {
namespace {

struct PngOutput {
  std::vector<uint8_t>* bytes;
};

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<PngOutput*>(png_get_io_ptr(png));
  out->bytes->insert(out->bytes->end(), data, data + length);
}

void NoFlush(png_structp) {}

// libpng reports errors by longjmp; the message is kept for the caller.
void OnError(png_structp png, png_const_charp message) {
  auto* text = static_cast<std::string*>(png_get_error_ptr(png));
  if (text) *text = message;
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// One picture row of 1-bit pixels for screen row `screenRow`. On paper the text
// cursor is left out, as a printout leaves it out. The screen row is read once and
// the cursor's cell overlaid, so the cost does not grow with the picture's width.
void PackRow(const ui::Screen& screen, int screenRow, const std::vector<int>& columnOf, bool paper,
             std::vector<uint8_t>& row) {
  std::array<uint8_t, ui::kScreenWidth> lit;
  const uint8_t* pixels =
      screen.pixels().data() + static_cast<size_t>(screenRow) * ui::kScreenWidth;
  std::copy(pixels, pixels + ui::kScreenWidth, lit.begin());
  const ui::TextCursor cursor = screen.cursor();
  if (!paper && cursor.visible && (screenRow / ui::kCellSize + 1) == cursor.row &&
      cursor.column >= 1 && cursor.column <= ui::kScreenColumns) {
    int left = (cursor.column - 1) * ui::kCellSize;
    for (int x = left; x < left + ui::kCellSize; ++x)
      lit[static_cast<size_t>(x)] = screen.shownPixel(x, screenRow);
  }
  // Eight picture pixels a byte, leftmost in the high bit, without a branch a pixel.
  const size_t width = columnOf.size();
  for (size_t byte = 0; byte < row.size(); ++byte) {
    const size_t first = byte * 8, count = std::min<size_t>(8, width - first);
    unsigned bits = 0;
    for (size_t k = 0; k < count; ++k)
      bits |= (lit[static_cast<size_t>(columnOf[first + k])] & 1u) << (7 - k);
    row[byte] = static_cast<uint8_t>(bits);
  }
}

}  // namespace

int PageHeight(int width) {
  return static_cast<int>((static_cast<int64_t>(width) * 3 + 2) / 4);
}

std::variant<std::vector<uint8_t>, std::string> EncodePagePng(const ui::Screen& screen, int width,
                                                              PageLook look) {
  if (width < kSmallestPageWidth || width > kLargestPageWidth)
    return "width " + std::to_string(width) + " is outside " + std::to_string(kSmallestPageWidth) +
           " to " + std::to_string(kLargestPageWidth);
  const int height = PageHeight(width);

  std::vector<int> columnOf(static_cast<size_t>(width));
  for (int x = 0; x < width; ++x) columnOf[static_cast<size_t>(x)] = ScreenColumnAt(x, width);
  std::vector<uint8_t> row((static_cast<size_t>(width) + 7) / 8);

  std::vector<uint8_t> bytes;
  std::string message;
  PngOutput output{&bytes};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &message, OnError, OnWarning);
  if (!png) return std::string("cannot start the PNG encoder");
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return std::string("cannot start the PNG encoder");
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return "cannot encode the picture (" + message + ")";
  }
  png_set_write_fn(png, &output, AppendBytes, NoFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 1,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_color background{0, 0, 0}, lit{ui::kLitGrey, ui::kLitGrey, ui::kLitGrey};
  if (look.paper) {
    background = {0xFF, 0xFF, 0xFF};
    lit = {0, 0, 0};
  }
  png_color palette[2] = {background, lit};
  png_set_PLTE(png, info, palette, 2);
  // Rows repeat (each screen row is shown by several picture rows), which the Up
  // filter turns into zeros. One filter only: libpng then does not try each filter on
  // every row, which costs more than the compression itself. A fast level is enough.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
  png_set_compression_level(png, 3);
  png_write_info(png, info);

  int packedRow = -1;
  for (int y = 0; y < height; ++y) {
    int screenRow = ScreenRowAt(y, height);
    if (screenRow != packedRow) {
      PackRow(screen, screenRow, columnOf, look.paper, row);
      packedRow = screenRow;
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

std::string WritePagePng(const ui::Screen& screen, const std::string& path, int width,
                         PageLook look) {
  auto encoded = EncodePagePng(screen, width, look);
  if (auto* why = std::get_if<std::string>(&encoded)) return *why;
  const auto& bytes = std::get<std::vector<uint8_t>>(encoded);
  return ReplaceFileContents(
      path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace platform
