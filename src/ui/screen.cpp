#include "ui/screen.h"

#include <algorithm>
#include <cstring>

#include "ui/font.h"

namespace ui {
namespace {

int CellIndex(int column, int row) {
  return (row - 1) * kScreenColumns + (column - 1);
}

bool CellInside(int column, int row) {
  return column >= 1 && column <= kScreenColumns && row >= 1 && row <= kScreenRows;
}

// The eight pixel bytes (0 or 1) of a glyph line's bits, leftmost pixel first.
constexpr std::array<std::array<uint8_t, kCellSize>, 256> kLinePixels = [] {
  std::array<std::array<uint8_t, kCellSize>, 256> table{};
  for (unsigned bits = 0; bits < 256; ++bits)
    for (int bit = 0; bit < kCellSize; ++bit)
      table[bits][static_cast<size_t>(bit)] = static_cast<uint8_t>((bits >> (7 - bit)) & 1u);
  return table;
}();

CellRect ClampCells(CellRect r) {
  r.left = std::max(r.left, 1);
  r.top = std::max(r.top, 1);
  r.right = std::min(r.right, kScreenColumns);
  r.bottom = std::min(r.bottom, kScreenRows);
  return r;
}

}  // namespace

Screen::Screen(const Font* font) : font_(font) {
  clear();
}

uint8_t Screen::pixel(int x, int y) const {
  if (x < 0 || x >= kScreenWidth || y < 0 || y >= kScreenHeight) return 0;
  return pixels_[y * kScreenWidth + x];
}

uint8_t Screen::code(int column, int row) const {
  return CellInside(column, row) ? codes_[CellIndex(column, row)] : 0;
}

TextStyle Screen::style(int column, int row) const {
  return CellInside(column, row) ? styles_[CellIndex(column, row)] : TextStyle::kNormal;
}

uint8_t Screen::shownPixel(int x, int y) const {
  uint8_t p = pixel(x, y);
  if (!cursor_.visible) return p;
  int column = x / kCellSize + 1, row = y / kCellSize + 1;
  if (column != cursor_.column || row != cursor_.row) return p;
  // Underline cursor in overtype mode, lower half block in insert mode.
  int line = y % kCellSize;
  bool covered = cursor_.insert ? line >= 4 : line >= 6;
  return covered ? static_cast<uint8_t>(p ^ 1) : p;
}

void Screen::clear() {
  pixels_.fill(0);
  codes_.fill(' ');
  styles_.fill(TextStyle::kNormal);
  resetClip();
  current_ = {};
  changed();
}

void Screen::resetClip() {
  clip_ = PixelRect{};
  windowSet_ = false;
}

void Screen::setClip(PixelRect region) {
  region.left = std::clamp(region.left, 0, kScreenWidth - 1);
  region.right = std::clamp(region.right, 0, kScreenWidth - 1);
  region.top = std::clamp(region.top, 0, kScreenHeight - 1);
  region.bottom = std::clamp(region.bottom, 0, kScreenHeight - 1);
  clip_ = region;
  windowSet_ = false;
}

void Screen::setWindow(double x0, double y0, double x1, double y1) {
  if (x0 == x1 || y0 == y1) return;
  wx0_ = x0;
  wy0_ = y0;
  wx1_ = x1;
  wy1_ = y1;
  windowSet_ = true;
}

void Screen::blitCell(int column, int row, uint8_t code, TextStyle style) {
  int index = CellIndex(column, row);
  codes_[index] = code;
  styles_[index] = style;
  const Font::Glyph* glyph = font_ ? &font_->glyph(code) : nullptr;
  const auto styleBits = static_cast<uint8_t>(style);
  // Reverse video flips the glyph's bits, which flips each pixel byte between 0 and 1.
  const uint8_t invert = (styleBits & 1) ? 0xFF : 0x00;
  const bool dim = (styleBits & 2) != 0;
  int x0 = (column - 1) * kCellSize, y0 = (row - 1) * kCellSize;
  for (int line = 0; line < kCellSize; ++line) {
    uint8_t bits = glyph ? (*glyph)[line] : 0;
    // A checkerboard over the glyph: alternate pixels of each line, shifted a line down.
    if (dim) bits = static_cast<uint8_t>(bits & (line % 2 == 0 ? 0xAA : 0x55));
    std::memcpy(&pixels_[(y0 + line) * kScreenWidth + x0], kLinePixels[bits ^ invert].data(),
                kCellSize);
  }
}

void Screen::drawText(int column, int row, std::string_view text, TextStyle style) {
  if (row < 1 || row > kScreenRows) return;
  for (char ch : text) {
    if (column > kScreenColumns) break;
    if (column >= 1) blitCell(column, row, static_cast<uint8_t>(ch), style);
    ++column;
  }
  changed();
}

void Screen::fillCells(CellRect rect, uint8_t code, TextStyle style) {
  rect = ClampCells(rect);
  for (int row = rect.top; row <= rect.bottom; ++row)
    for (int column = rect.left; column <= rect.right; ++column) blitCell(column, row, code, style);
  changed();
}

ScreenArea Screen::saveArea(CellRect rect) const {
  ScreenArea area;
  area.rect = ClampCells(rect);
  const CellRect& r = area.rect;
  if (r.left > r.right || r.top > r.bottom) return area;
  for (int row = r.top; row <= r.bottom; ++row) {
    for (int column = r.left; column <= r.right; ++column) {
      area.codes.push_back(codes_[CellIndex(column, row)]);
      area.styles.push_back(styles_[CellIndex(column, row)]);
    }
  }
  for (int y = (r.top - 1) * kCellSize; y < r.bottom * kCellSize; ++y) {
    const uint8_t* line = &pixels_[y * kScreenWidth];
    area.pixels.insert(area.pixels.end(), line + (r.left - 1) * kCellSize,
                       line + r.right * kCellSize);
  }
  return area;
}

void Screen::restoreArea(const ScreenArea& area) {
  const CellRect& r = area.rect;
  if (r.left > r.right || r.top > r.bottom || area.codes.empty()) return;
  size_t i = 0;
  for (int row = r.top; row <= r.bottom; ++row) {
    for (int column = r.left; column <= r.right; ++column, ++i) {
      codes_[CellIndex(column, row)] = area.codes[i];
      styles_[CellIndex(column, row)] = area.styles[i];
    }
  }
  size_t width = static_cast<size_t>(r.right - r.left + 1) * kCellSize;
  const uint8_t* in = area.pixels.data();
  for (int y = (r.top - 1) * kCellSize; y < r.bottom * kCellSize; ++y, in += width) {
    std::copy(in, in + width, &pixels_[y * kScreenWidth + (r.left - 1) * kCellSize]);
  }
  changed();
}

void Screen::setCursor(TextCursor cursor) {
  if (cursor.visible == cursor_.visible && cursor.column == cursor_.column &&
      cursor.row == cursor_.row && cursor.insert == cursor_.insert)
    return;
  cursor_ = cursor;
  changed();
}

}  // namespace ui
