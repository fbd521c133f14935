#pragma once
// The 640 x 200 one-bit screen, its 80 x 25 text cells and the graphics primitives.
//
// Pixels hold 0 (background) or 1 (foreground). Each text cell also keeps the
// character code last written to it (the shadow) and whether it was written in
// reverse video, so that tests and trace dumps can read the screen as text.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace ui {

class Font;

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 200;
inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;
inline constexpr int kCellSize = 8;
// A lit pixel as the display shows it: light grey, as a grey level.
inline constexpr uint8_t kLitGrey = 0xC0;

// A rectangle of pixels, edges included.
struct PixelRect {
  int left = 0, top = 0, right = kScreenWidth - 1, bottom = kScreenHeight - 1;
};

// A rectangle of text cells, 1-based, edges included.
struct CellRect {
  int left = 1, top = 1, right = kScreenColumns, bottom = kScreenRows;
};

// A text cell counted from 0 (column 0 to 79, row 0 to 24), as the pointer and a
// window being moved use it.
struct CellPlace {
  int column = 0, row = 0;
  bool operator==(const CellPlace&) const = default;
};

// A point in the current coordinates: pixels, or the logical window while one is set.
struct Point {
  double x = 0, y = 0;
  bool operator==(const Point&) const = default;
};

// Dim text (an item that is not available now) shows every other pixel of each glyph,
// the low intensity a two-colour screen can give.
enum class TextStyle : uint8_t { kNormal = 0, kReverse = 1, kDim = 2, kDimReverse = 3 };

// Cells saved from the screen: pixels, shadow codes and styles together.
struct ScreenArea {
  CellRect rect;
  std::vector<uint8_t> pixels;  // row by row, one byte per pixel
  std::vector<uint8_t> codes;
  std::vector<TextStyle> styles;
};

// The text cursor, drawn over the screen when it is shown (never into the pixels).
struct TextCursor {
  bool visible = false;
  int column = 1, row = 1;  // 1-based cell
  bool insert = false;      // insert mode shows a taller block
};

class Screen {
 public:
  explicit Screen(const Font* font = nullptr);

  void setFont(const Font* font) { font_ = font; }
  const Font* font() const { return font_; }

  // --- State ---
  uint8_t pixel(int x, int y) const;        // 0 outside the screen
  uint8_t code(int column, int row) const;  // shadow code of a 1-based cell; 0 outside
  TextStyle style(int column, int row) const;
  const std::array<uint8_t, kScreenWidth * kScreenHeight>& pixels() const { return pixels_; }
  // The pixel as shown, with the text cursor drawn over the screen.
  uint8_t shownPixel(int x, int y) const;
  // Counts every change of the screen's contents (pixels, shadow or cursor).
  uint64_t version() const { return version_; }

  // --- Whole screen ---
  // Background everywhere, every cell a blank, the clipping region and window reset.
  void clear();

  // --- Clipping region and logical window ---
  // All lines, points, boxes, circles and figures are clipped to the region. With a
  // logical window set, coordinates map onto the region with y growing upwards:
  // px = region.left + (x - x0) * width / (x1 - x0), py = region.bottom - (y - y0) * ...
  void setClip(PixelRect region);
  void setWindow(double x0, double y0, double x1, double y1);  // (x0, y0) is bottom-left
  void resetClip();  // whole screen, plain pixel coordinates
  PixelRect clip() const { return clip_; }

  // --- Primitives (colour 0 or 1) ---
  void setPixel(Point p, int colour);  // also makes p the current point
  void drawLine(Point from, Point to, int colour, uint16_t pattern = 0xFFFF);
  void drawLineTo(Point to, int colour, uint16_t pattern = 0xFFFF);  // from the current point
  void drawBox(Point corner1, Point corner2, int colour);
  void fillBox(Point corner1, Point corner2, int colour);
  // A circle of `radius` in x units; its height is corrected for the screen's tall
  // pixels (each 2.4 times as tall as wide) so that it looks round.
  void drawCircle(Point centre, double radius, int colour);
  // The pen-move figure language from the current point, in pixels: "u1 r1 d2 l2".
  // u/d/l/r move up, down, left, right while drawing; the pen ends where it stops.
  void drawFigure(std::string_view moves, int colour);
  Point currentPoint() const { return current_; }

  // --- Text cells (never clipped by the region, always cut at the screen edge) ---
  // Writes codes from the 1-based cell (column, row) rightwards; each replaces its
  // whole 8 x 8 cell and its shadow code.
  void drawText(int column, int row, std::string_view text, TextStyle style = TextStyle::kNormal);
  void fillCells(CellRect rect, uint8_t code, TextStyle style = TextStyle::kNormal);

  ScreenArea saveArea(CellRect rect) const;
  void restoreArea(const ScreenArea& area);

  void setCursor(TextCursor cursor);
  TextCursor cursor() const { return cursor_; }

 private:
  void blitCell(int column, int row, uint8_t code, TextStyle style);
  void plot(int px, int py, int colour);  // clipped to the region
  void changed() { ++version_; }
  // Maps a point of the current coordinates to a pixel.
  int toPixelX(double x) const;
  int toPixelY(double y) const;
  // The pixel rectangle between two corners of the current coordinates, edges ordered.
  PixelRect boxPixels(Point corner1, Point corner2) const;
  // The same mapping before rounding, for primitives that clip in fractional pixels.
  double mapX(double x) const;
  double mapY(double y) const;
  // A line between pixel positions, clipped to the region, pattern stepped per pixel.
  void drawPixelLine(double x0, double y0, double x1, double y1, int colour, uint16_t pattern);

  const Font* font_ = nullptr;
  std::array<uint8_t, kScreenWidth * kScreenHeight> pixels_{};
  std::array<uint8_t, kScreenColumns * kScreenRows> codes_{};
  std::array<TextStyle, kScreenColumns * kScreenRows> styles_{};
  PixelRect clip_;
  bool windowSet_ = false;
  double wx0_ = 0, wy0_ = 0, wx1_ = 1, wy1_ = 1;
  Point current_;
  TextCursor cursor_;
  uint64_t version_ = 0;
};

}  // namespace ui
