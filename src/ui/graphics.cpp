// The graphics primitives of ui::Screen: points, lines, boxes, circles and pen figures,
// all clipped to the clipping region and drawn in the current coordinates.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "ui/screen.h"

namespace ui {
namespace {

// Pixel positions are kept inside this range before they become ints, so that values
// far outside the scale cannot overflow.
constexpr double kPixelLimit = 1 << 30;
// Lines with an end further out than this are cut to the region (plus a margin) in
// fractional pixels first, so that the stepping loop stays short.
constexpr double kFarPixel = 1 << 14;
// A pen move longer than this is shortened; nothing that long can be seen.
constexpr long kLongestMove = 1 << 16;
// Circles wider than this (in pixels) are not drawn: far larger than the screen.
constexpr double kWidestCircle = 1 << 20;
// Each pixel of the screen is 2.4 times as tall as it is wide.
constexpr double kPixelAspect = 2.4;

int Ink(int colour) {
  return colour != 0 ? 1 : 0;
}

int RoundPixel(double v) {
  if (!(v > -kPixelLimit)) return static_cast<int>(-kPixelLimit);  // also NaN
  if (!(v < kPixelLimit)) return static_cast<int>(kPixelLimit);
  return static_cast<int>(std::floor(v + 0.5));
}

// Liang-Barsky: cuts the segment to the rectangle; false when nothing is left.
bool CutSegment(double& x0, double& y0, double& x1, double& y1, double left, double top,
                double right, double bottom) {
  double t0 = 0, t1 = 1;
  double dx = x1 - x0, dy = y1 - y0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - left, right - x0, y0 - top, bottom - y0};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    double t = q[i] / p[i];
    if (p[i] < 0) {
      if (t > t1) return false;
      t0 = std::max(t0, t);
    } else {
      if (t < t0) return false;
      t1 = std::min(t1, t);
    }
  }
  double sx = x0, sy = y0;
  x0 = sx + t0 * dx;
  y0 = sy + t0 * dy;
  x1 = sx + t1 * dx;
  y1 = sy + t1 * dy;
  return true;
}

}  // namespace

double Screen::mapX(double x) const {
  if (!windowSet_) return x;
  return clip_.left + (x - wx0_) * (clip_.right - clip_.left) / (wx1_ - wx0_);
}

double Screen::mapY(double y) const {
  if (!windowSet_) return y;
  return clip_.bottom - (y - wy0_) * (clip_.bottom - clip_.top) / (wy1_ - wy0_);
}

int Screen::toPixelX(double x) const {
  return RoundPixel(mapX(x));
}
int Screen::toPixelY(double y) const {
  return RoundPixel(mapY(y));
}

void Screen::plot(int px, int py, int colour) {
  if (px < clip_.left || px > clip_.right || py < clip_.top || py > clip_.bottom) return;
  pixels_[py * kScreenWidth + px] = static_cast<uint8_t>(colour);
}

void Screen::setPixel(Point p, int colour) {
  current_ = p;
  plot(toPixelX(p.x), toPixelY(p.y), Ink(colour));
  changed();
}

void Screen::drawPixelLine(double x0, double y0, double x1, double y1, int colour,
                           uint16_t pattern) {
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return;
  double far = std::max({std::abs(x0), std::abs(y0), std::abs(x1), std::abs(y1)});
  if (far > kFarPixel && !CutSegment(x0, y0, x1, y1, clip_.left - 2.0, clip_.top - 2.0,
                                     clip_.right + 2.0, clip_.bottom + 2.0))
    return;
  int ax = RoundPixel(x0), ay = RoundPixel(y0), bx = RoundPixel(x1), by = RoundPixel(y1);
  if (std::max(ax, bx) < clip_.left || std::min(ax, bx) > clip_.right ||
      std::max(ay, by) < clip_.top || std::min(ay, by) > clip_.bottom)
    return;

  // Bresenham over the whole line; pixels outside the region still step the pattern,
  // so a dotted line keeps its phase from its own start whatever the clip cuts off.
  int ink = Ink(colour);
  if (ay == by || ax == bx) {
    // A level or upright line (the grid, boxes) walks only the pixels inside the
    // region, with the pattern bit its place along the line gives: the same pixels.
    const bool level = ay == by;
    const int from = level ? ax : ay, to = level ? bx : by;
    const int step = from <= to ? 1 : -1;
    const int low = level ? clip_.left : clip_.top, high = level ? clip_.right : clip_.bottom;
    const int fixed = level ? ay : ax;
    if (fixed < (level ? clip_.top : clip_.left) || fixed > (level ? clip_.bottom : clip_.right))
      return;
    const int length = std::abs(to - from);
    int first = step > 0 ? std::max(0, low - from) : std::max(0, from - high);
    int last = step > 0 ? std::min(length, high - from) : std::min(length, from - low);
    if (first > last) return;
    if (pattern == 0xFFFF) {
      // Solid: every pixel from `first` to `last` along the line.
      const int lowEnd = std::min(from + step * first, from + step * last);
      const int highEnd = std::max(from + step * first, from + step * last);
      uint8_t* out =
          &pixels_[level ? fixed * kScreenWidth + lowEnd : lowEnd * kScreenWidth + fixed];
      if (level) {
        std::fill(out, out + (highEnd - lowEnd + 1), static_cast<uint8_t>(ink));
      } else {
        for (int along = lowEnd; along <= highEnd; ++along, out += kScreenWidth)
          *out = static_cast<uint8_t>(ink);
      }
      return;
    }
    // Pixel k of the line takes pattern bit k mod 16: each set bit is every 16th pixel.
    for (int bit = 0; bit < 16; ++bit) {
      if (!(pattern & (0x8000 >> bit))) continue;
      for (int k = first + (bit - first % 16 + 16) % 16; k <= last; k += 16) {
        int along = from + step * k;
        pixels_[(level ? fixed : along) * kScreenWidth + (level ? along : fixed)] =
            static_cast<uint8_t>(ink);
      }
    }
    return;
  }
  int dx = std::abs(bx - ax), dy = -std::abs(by - ay);
  int sx = ax < bx ? 1 : -1, sy = ay < by ? 1 : -1;
  int err = dx + dy;
  uint16_t bit = 0x8000;
  // The walk from a to b, each pixel of the pattern set by put(x, y).
  auto walk = [&](auto put) {
    for (int x = ax, y = ay;;) {
      if (pattern & bit) put(x, y);
      bit = bit == 1 ? uint16_t{0x8000} : static_cast<uint16_t>(bit >> 1);
      if (x == bx && y == by) break;
      int e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        x += sx;
      }
      if (e2 <= dx) {
        err += dx;
        y += sy;
      }
    }
  };
  // A line wholly inside the region (a curve's segment) needs no clip at each pixel.
  const bool inside = std::min(ax, bx) >= clip_.left && std::max(ax, bx) <= clip_.right &&
                      std::min(ay, by) >= clip_.top && std::max(ay, by) <= clip_.bottom;
  if (inside) {
    walk([&](int x, int y) { pixels_[y * kScreenWidth + x] = static_cast<uint8_t>(ink); });
  } else {
    walk([&](int x, int y) { plot(x, y, ink); });
  }
}

void Screen::drawLine(Point from, Point to, int colour, uint16_t pattern) {
  current_ = to;
  drawPixelLine(mapX(from.x), mapY(from.y), mapX(to.x), mapY(to.y), colour, pattern);
  changed();
}

void Screen::drawLineTo(Point to, int colour, uint16_t pattern) {
  drawLine(current_, to, colour, pattern);
}

PixelRect Screen::boxPixels(Point corner1, Point corner2) const {
  int left = toPixelX(corner1.x), right = toPixelX(corner2.x);
  int top = toPixelY(corner1.y), bottom = toPixelY(corner2.y);
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  return {left, top, right, bottom};
}

void Screen::drawBox(Point corner1, Point corner2, int colour) {
  current_ = corner2;
  auto [left, top, right, bottom] = boxPixels(corner1, corner2);
  if (right < clip_.left || left > clip_.right || bottom < clip_.top || top > clip_.bottom) return;

  // Only the parts of the four edges inside the region are drawn; the region's own
  // edge never stands in for a cut-off side.
  int ink = Ink(colour);
  int x0 = std::max(left, clip_.left), x1 = std::min(right, clip_.right);
  int y0 = std::max(top, clip_.top), y1 = std::min(bottom, clip_.bottom);
  for (int x = x0; x <= x1; ++x) {
    plot(x, top, ink);
    plot(x, bottom, ink);
  }
  for (int y = y0; y <= y1; ++y) {
    plot(left, y, ink);
    plot(right, y, ink);
  }
  changed();
}

void Screen::fillBox(Point corner1, Point corner2, int colour) {
  current_ = corner2;
  auto [left, top, right, bottom] = boxPixels(corner1, corner2);
  left = std::max(left, clip_.left);
  right = std::min(right, clip_.right);
  top = std::max(top, clip_.top);
  bottom = std::min(bottom, clip_.bottom);
  if (left > right || top > bottom) return;

  uint8_t ink = static_cast<uint8_t>(Ink(colour));
  for (int y = top; y <= bottom; ++y)
    std::fill(&pixels_[y * kScreenWidth + left], &pixels_[y * kScreenWidth + right] + 1, ink);
  changed();
}

void Screen::drawCircle(Point centre, double radius, int colour) {
  current_ = centre;
  double cxf = mapX(centre.x), cyf = mapY(centre.y);
  double scale = windowSet_ ? std::abs((clip_.right - clip_.left) / (wx1_ - wx0_)) : 1.0;
  double rx = std::abs(radius) * scale, ry = rx / kPixelAspect;
  if (!std::isfinite(cxf) || !std::isfinite(cyf) || !std::isfinite(rx) || rx > kWidestCircle)
    return;
  if (cxf + rx < clip_.left - 1 || cxf - rx > clip_.right + 1 || cyf + ry < clip_.top - 1 ||
      cyf - ry > clip_.bottom + 1)
    return;

  int ink = Ink(colour);
  int cx = RoundPixel(cxf), cy = RoundPixel(cyf);
  if (rx == 0) {
    plot(cx, cy, ink);
    changed();
    return;
  }
  // Any radius above zero gives at least a one-pixel ring round the centre, so a tiny
  // marker never shrinks into a dot.
  long a = std::max(1L, std::lround(rx)), b = std::max(1L, std::lround(ry));
  auto plot4 = [&](long x, long y) {
    plot(static_cast<int>(cx + x), static_cast<int>(cy + y), ink);
    plot(static_cast<int>(cx - x), static_cast<int>(cy + y), ink);
    plot(static_cast<int>(cx + x), static_cast<int>(cy - y), ink);
    plot(static_cast<int>(cx - x), static_cast<int>(cy - y), ink);
  };

  // Midpoint ellipse, in doubles so that wide circles cannot overflow.
  double a2 = static_cast<double>(a) * static_cast<double>(a);
  double b2 = static_cast<double>(b) * static_cast<double>(b);
  long x = 0, y = b;
  double stepX = 0, stepY = 2 * a2 * static_cast<double>(y);
  double d = b2 - a2 * static_cast<double>(b) + a2 / 4;
  while (stepX < stepY) {  // the flat part, stepping x
    plot4(x, y);
    ++x;
    stepX += 2 * b2;
    if (d < 0) {
      d += stepX + b2;
    } else {
      --y;
      stepY -= 2 * a2;
      d += stepX - stepY + b2;
    }
  }
  double xh = static_cast<double>(x) + 0.5, ym = static_cast<double>(y - 1);
  d = b2 * xh * xh + a2 * ym * ym - a2 * b2;
  while (y >= 0) {  // the steep part, stepping y
    plot4(x, y);
    --y;
    stepY -= 2 * a2;
    if (d > 0) {
      d += a2 - stepY;
    } else {
      ++x;
      stepX += 2 * b2;
      d += stepX - stepY + a2;
    }
  }
  changed();
}

void Screen::drawFigure(std::string_view moves, int colour) {
  // The pen works in whole pixels from the current point's pixel; the current point
  // ends at the pen's last position, exactly the old point when the pen came back.
  double startX = mapX(current_.x), startY = mapY(current_.y);
  if (!std::isfinite(startX) || !std::isfinite(startY)) return;
  double penX = std::floor(startX + 0.5), penY = std::floor(startY + 0.5);
  long netX = 0, netY = 0;
  size_t i = 0;
  while (i < moves.size()) {
    char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(moves[i++])));
    long count = 0;
    bool hasCount = false;
    while (i < moves.size() && std::isdigit(static_cast<unsigned char>(moves[i]))) {
      count = std::min(count * 10 + (moves[i++] - '0'), kLongestMove);
      hasCount = true;
    }
    if (!hasCount) count = 1;
    long mx = 0, my = 0;
    switch (letter) {
      case 'u':
        my = -count;
        break;
      case 'd':
        my = count;
        break;
      case 'l':
        mx = -count;
        break;
      case 'r':
        mx = count;
        break;
      default:
        continue;  // blanks and letters the pen does not know
    }
    double nextX = penX + static_cast<double>(mx), nextY = penY + static_cast<double>(my);
    drawPixelLine(penX, penY, nextX, nextY, colour, 0xFFFF);
    penX = nextX;
    penY = nextY;
    netX += mx;
    netY += my;
  }
  if (netX != 0 || netY != 0) {
    if (windowSet_ && clip_.right != clip_.left && clip_.bottom != clip_.top) {
      current_.x += static_cast<double>(netX) * (wx1_ - wx0_) / (clip_.right - clip_.left);
      current_.y -= static_cast<double>(netY) * (wy1_ - wy0_) / (clip_.bottom - clip_.top);
    } else if (!windowSet_) {
      current_ = {penX, penY};
    }
  }
  changed();
}

}  // namespace ui
