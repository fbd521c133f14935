#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <utility>

#include "ui/screen.h"

namespace ui {
namespace {

using Pixels = std::set<std::pair<int, int>>;

// Every set pixel of the screen, as (x, y).
Pixels SetPixels(const Screen& screen) {
  Pixels out;
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      if (screen.pixel(x, y)) out.insert({x, y});
  return out;
}

std::string Show(const Pixels& pixels) {
  std::string out;
  for (auto [x, y] : pixels) out += "(" + std::to_string(x) + "," + std::to_string(y) + ") ";
  return out;
}

Pixels Row(int y, int fromX, int toX, int step = 1) {
  Pixels out;
  for (int x = fromX; x <= toX; x += step) out.insert({x, y});
  return out;
}

TEST(GraphicsTest, PatternedLinesSetOnePixelPerBitFromTheTop) {
  struct Case {
    const char* name;
    Point from, to;
    uint16_t pattern;
    Pixels expected;
  };
  const Case cases[] = {
      {"0x8888 horizontal", {10, 5}, {25, 5}, 0x8888, Row(5, 10, 25, 4)},
      {"0xAAAA vertical", {3, 0}, {3, 6}, 0xAAAA, {{3, 0}, {3, 2}, {3, 4}, {3, 6}}},
      {"0x8888 diagonal", {0, 0}, {8, 8}, 0x8888, {{0, 0}, {4, 4}, {8, 8}}},
      {"0x8888 right to left starts at the start", {25, 5}, {10, 5}, 0x8888, Row(5, 13, 25, 4)},
      {"0xFF00 repeats after 16 pixels",
       {0, 1},
       {39, 1},
       0xFF00,
       [] {
         Pixels p = Row(1, 0, 7);
         p.merge(Row(1, 16, 23));
         p.merge(Row(1, 32, 39));
         return p;
       }()},
      // A steep line: the pattern steps along y, one bit per plotted pixel.
      {"0xAAAA steep", {0, 0}, {2, 6}, 0xAAAA, {{0, 0}, {1, 2}, {1, 4}, {2, 6}}},
  };
  for (const Case& c : cases) {
    Screen screen;
    screen.drawLine(c.from, c.to, 1, c.pattern);
    EXPECT_EQ(SetPixels(screen), c.expected) << c.name << ": got " << Show(SetPixels(screen));
  }
}

// A dotted line cut by the region keeps the phase of its own start, whichever way it
// runs and whether it is level, upright or slanted.
TEST(GraphicsTest, PatternKeepsItsPhaseWhereTheRegionCutsTheLine) {
  struct Case {
    const char* name;
    Point from, to;
    Pixels expected;
  };
  const Case cases[] = {
      {"level, left to right", {0, 15}, {30, 15}, {{12, 15}, {16, 15}, {20, 15}}},
      {"level, right to left", {30, 15}, {0, 15}, {{10, 15}, {14, 15}, {18, 15}}},
      {"upright, downwards", {15, 1}, {15, 40}, {{15, 13}, {15, 17}}},
      {"upright, upwards", {15, 40}, {15, 1}, {{15, 12}, {15, 16}, {15, 20}}},
      {"slanted", {0, 0}, {30, 30}, {{12, 12}, {16, 16}, {20, 20}}},
  };
  for (const Case& c : cases) {
    Screen screen;
    screen.setClip({10, 10, 20, 20});
    screen.drawLine(c.from, c.to, 1, 0x8888);
    EXPECT_EQ(SetPixels(screen), c.expected) << c.name << ": got " << Show(SetPixels(screen));
  }
}

TEST(GraphicsTest, PatternZeroBitsLeaveThePixelAlone) {
  Screen screen;
  screen.fillBox({0, 0}, {15, 0}, 1);
  screen.drawLine({0, 0}, {15, 0}, 0, 0x8888);
  Pixels expected = Row(0, 0, 15);
  for (int x : {0, 4, 8, 12}) expected.erase({x, 0});
  EXPECT_EQ(SetPixels(screen), expected) << Show(SetPixels(screen));
}

TEST(GraphicsTest, LinesAreCutAtTheRegionEdge) {
  Screen screen;
  screen.setClip({10, 10, 20, 20});
  screen.drawLine({0, 15}, {30, 15}, 1);  // both ends outside: the middle is drawn
  screen.drawLine({15, 0}, {15, 12}, 1);  // enters from above
  screen.drawLine({0, 0}, {9, 30}, 1);    // wholly outside
  Pixels expected = Row(15, 10, 20);
  expected.insert({{15, 10}, {15, 11}, {15, 12}});
  EXPECT_EQ(SetPixels(screen), expected) << Show(SetPixels(screen));
}

TEST(GraphicsTest, FarOutsideAndNotANumberDoNotBreakLines) {
  Screen screen;
  screen.setClip({0, 0, 99, 99});
  screen.drawLine({-1e15, 50}, {1e15, 50}, 1);
  screen.drawLine({std::nan(""), 1}, {5, 5}, 1);
  screen.drawLine({0, 0}, {std::numeric_limits<double>::infinity(), 0}, 1);
  screen.setPixel({1e300, -1e300}, 1);
  EXPECT_EQ(SetPixels(screen), Row(50, 0, 99));
}

TEST(GraphicsTest, LineToStartsAtTheCurrentPointAndEveryPrimitiveMovesIt) {
  Screen screen;
  screen.setPixel({2, 2}, 1);
  screen.drawLineTo({5, 2}, 1);
  screen.drawLineTo({5, 4}, 1);
  EXPECT_EQ(SetPixels(screen), Pixels({{2, 2}, {3, 2}, {4, 2}, {5, 2}, {5, 3}, {5, 4}}));

  screen.drawBox({10, 10}, {12, 14}, 1);
  EXPECT_EQ(screen.currentPoint().x, 12);
  EXPECT_EQ(screen.currentPoint().y, 14);
  screen.drawCircle({30, 30}, 5, 1);
  EXPECT_EQ(screen.currentPoint().x, 30);
  EXPECT_EQ(screen.currentPoint().y, 30);
}

TEST(GraphicsTest, BoxesDrawOnlyTheirVisibleEdges) {
  Screen screen;
  screen.setClip({10, 10, 20, 20});
  screen.drawBox({5, 12}, {15, 30}, 1);  // left and bottom sides are outside
  Pixels expected = Row(12, 10, 15);
  for (int y = 12; y <= 20; ++y) expected.insert({15, y});
  EXPECT_EQ(SetPixels(screen), expected) << Show(SetPixels(screen));

  Screen filled;
  filled.setClip({10, 10, 20, 20});
  filled.fillBox({18, 25}, {30, 19}, 1);  // corners in any order
  EXPECT_EQ(SetPixels(filled),
            Pixels({{18, 19}, {19, 19}, {20, 19}, {18, 20}, {19, 20}, {20, 20}}));
}

// A figure string drawn from the current point: the pixels it sets and where it ends.
TEST(GraphicsTest, FiguresDrawFromTheCurrentPoint) {
  struct Case {
    const char* what;
    bool window;  // the plot's clip region 143..639 x 4..164 and window 0..31 x 0..80
    Point start;
    const char* figure;
    Pixels expected;
    Point end;
  };
  const Case cases[] = {
      // The outline, and the centre where the pen leaves and comes back.
      {"a marker outlines the square and ends on the point",
       false,
       {50, 50},
       "u1 r1 d2 l2 u2 r1 d1",
       {{49, 49}, {50, 49}, {51, 49}, {49, 50}, {50, 50}, {51, 50}, {49, 51}, {50, 51}, {51, 51}},
       {50, 50}},
      {"counts default to one and unknown letters are skipped",
       false,
       {10, 10},
       "x7 U R3 q",
       {{10, 10}, {10, 9}, {11, 9}, {12, 9}, {13, 9}},
       {13, 9}},
      // Pixel (143, 84) is on the region's left edge: the figure is clipped there and
      // the current point stays logical.
      {"clipped, and the point stays logical in a window",
       true,
       {0, 40},
       "u1 r1 d2 l2 u2 r1 d1",
       {{143, 83}, {143, 84}, {144, 83}, {144, 84}, {144, 85}, {143, 85}},
       {0, 40}},
  };
  for (const Case& c : cases) {
    Screen screen;
    if (c.window) {
      screen.setClip({143, 4, 639, 164});
      screen.setWindow(0, 0, 31, 80);
    }
    screen.setPixel(c.start, 0);  // the current point, without setting it
    screen.drawFigure(c.figure, 1);
    EXPECT_EQ(SetPixels(screen), c.expected) << c.what << ": " << Show(SetPixels(screen));
    EXPECT_EQ(screen.currentPoint(), c.end) << c.what;
  }
}

TEST(GraphicsTest, TinyCircleMarkerIsARingRoundTheCentre) {
  Screen screen;
  screen.setClip({143, 4, 639, 164});
  screen.setWindow(0, 0, 31, 80);
  screen.drawCircle({5, 40}, 0.1, 1);  // 1.6 pixels wide, centre (223, 84)
  Pixels expected = {{221, 84}, {225, 84}, {222, 83}, {223, 83},
                     {224, 83}, {222, 85}, {223, 85}, {224, 85}};
  EXPECT_EQ(SetPixels(screen), expected) << Show(SetPixels(screen));
}

TEST(GraphicsTest, CircleIsCorrectedForTallPixels) {
  Screen screen;
  screen.drawCircle({100, 100}, 24, 1);  // 24 pixels wide, 10 high
  Pixels got = SetPixels(screen);
  for (auto p : {std::pair{124, 100}, {76, 100}, {100, 90}, {100, 110}})
    EXPECT_TRUE(got.count(p)) << p.first << "," << p.second;
  EXPECT_FALSE(got.count({100, 100}));
  for (auto [x, y] : got) {
    EXPECT_LE(std::abs(x - 100), 24);
    EXPECT_LE(std::abs(y - 100), 10);
    EXPECT_TRUE(got.count({200 - x, y}) && got.count({x, 200 - y})) << "not symmetric";
    double r = std::pow((x - 100) / 24.0, 2) + std::pow((y - 100) / 10.0, 2);
    EXPECT_NEAR(r, 1.0, 0.25) << x << "," << y;
  }
}

TEST(GraphicsTest, GraphWindowMapsBandsAndDivisionsOntoThePlotRectangle) {
  struct Case {
    int bottom;  // of the plot rectangle: 164, or 124 on the NIC page
    double y0, y1;
    Point p;
    int px, py;
  };
  const Case cases[] = {
      {164, 0, 8, {0, 0}, 143, 164},     {164, 0, 8, {31, 8}, 639, 4},
      {164, 0, 8, {1, 1}, 159, 144},     {164, 0, 8, {30, 4}, 623, 84},
      {164, 0, 8, {2, 0.2}, 175, 160},   {164, 0, 80, {5, 40}, 223, 84},
      {164, 10, 90, {3, 72.4}, 191, 39}, {164, 10, 90, {3, 90}, 191, 4},
      {124, 0, 6, {1, 3}, 159, 64},      {124, 0, 6, {31, 0}, 639, 124},
  };
  for (const Case& c : cases) {
    Screen screen;
    screen.setClip({143, 4, 639, c.bottom});
    screen.setWindow(0, c.y0, 31, c.y1);
    screen.setPixel(c.p, 1);
    EXPECT_EQ(SetPixels(screen), Pixels({{c.px, c.py}}))
        << "window y " << c.y0 << ".." << c.y1 << " point " << c.p.x << "," << c.p.y;
  }

  // A fine grid line of the page: every fourth pixel along the row of division 0.2.
  Screen screen;
  screen.setClip({143, 4, 639, 164});
  screen.setWindow(0, 0, 31, 8);
  screen.drawLine({0, 0.2f}, {31, 0.2f}, 1, 0x8888);
  EXPECT_EQ(SetPixels(screen), Row(160, 143, 639, 4));
}

}  // namespace
}  // namespace ui
