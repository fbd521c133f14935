// The window backend's pure parts: key translation and the picture's place.

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/sdl_backend.h"
#include "ui/keys.h"

namespace platform {
namespace {

TEST(PcKeyCodeTest, KeysGiveTheirPcCodes) {
  struct Case {
    SDL_Keycode key;
    uint16_t mod;
    int code;
    bool combination;
  };
  const Case cases[] = {
      {SDLK_RETURN, KMOD_NONE, 13, false},     {SDLK_KP_ENTER, KMOD_NUM, 13, false},
      {SDLK_ESCAPE, KMOD_NONE, 27, false},     {SDLK_TAB, KMOD_NONE, 9, false},
      {SDLK_TAB, KMOD_LSHIFT, 0x0F00, false},  {SDLK_BACKSPACE, KMOD_NONE, 8, false},
      {SDLK_F1, KMOD_NONE, 0x3B00, false},     {SDLK_F10, KMOD_NONE, 0x4400, false},
      {SDLK_F11, KMOD_NONE, 0, false},         {SDLK_HOME, KMOD_NONE, 0x4700, false},
      {SDLK_UP, KMOD_NONE, 0x4800, false},     {SDLK_PAGEUP, KMOD_NONE, 0x4900, false},
      {SDLK_LEFT, KMOD_NONE, 0x4B00, false},   {SDLK_RIGHT, KMOD_NONE, 0x4D00, false},
      {SDLK_END, KMOD_NONE, 0x4F00, false},    {SDLK_END, KMOD_RCTRL, 0x7500, false},
      {SDLK_DOWN, KMOD_NONE, 0x5000, false},   {SDLK_PAGEDOWN, KMOD_NONE, 0x5100, false},
      {SDLK_INSERT, KMOD_NONE, 0x5200, false}, {SDLK_DELETE, KMOD_NONE, 0x5300, false},
      {SDLK_KP_8, KMOD_NONE, 0x4800, false},  // keypad without Num Lock
      {SDLK_KP_8, KMOD_NUM, 0, false},        // with it: the digit comes as text
      {SDLK_f, KMOD_LALT, 0x2100, true},       {SDLK_q, KMOD_RALT, 0x1000, true},
      {SDLK_a, KMOD_LCTRL, 1, true},           {SDLK_z, KMOD_RCTRL, 26, true},
      {SDLK_a, KMOD_NONE, 0, false},  // printable: comes as text
      {SDLK_a, KMOD_LSHIFT, 0, false},         {SDLK_1, KMOD_NONE, 0, false},
  };
  for (const Case& c : cases) {
    bool combination = !c.combination;
    EXPECT_EQ(PcKeyCode(c.key, c.mod, combination), c.code) << SDL_GetKeyName(c.key);
    EXPECT_EQ(combination, c.combination) << SDL_GetKeyName(c.key);
  }
}

TEST(FitScreenTest, FillsTheWindowAt4To3AtAnySize) {
  struct Case {
    int width, height;
    Viewport view;
  };
  const Case cases[] = {
      {640, 480, {0, 0, 640, 480}},
      {900, 675, {0, 0, 900, 675}},  // not 640 x 480 in a black frame
      {1280, 960, {0, 0, 1280, 960}},
      {1300, 1000, {0, 12, 1300, 975}},
      {1920, 1080, {240, 0, 1440, 1080}},
      {2000, 900, {400, 0, 1200, 900}},
      {320, 480, {0, 120, 320, 240}},
  };
  for (const Case& c : cases) {
    Viewport v = FitScreen(c.width, c.height);
    EXPECT_EQ(v.x, c.view.x) << c.width << "x" << c.height;
    EXPECT_EQ(v.y, c.view.y) << c.width << "x" << c.height;
    EXPECT_EQ(v.width, c.view.width) << c.width << "x" << c.height;
    EXPECT_EQ(v.height, c.view.height) << c.width << "x" << c.height;
  }
}

TEST(FitScreenTest, MapsWindowPointsBackToScreenPixels) {
  struct Case {
    double ox, oy;
    int x, y;
  };
  Viewport view{10, 20, 1280, 960};
  const Case cases[] = {
      {10, 20, 0, 0},
      {11.9, 24.7, 0, 0},
      {12, 24.8, 1, 1},  // each screen row is 4.8 output rows
      {1289.9, 979.9, 639, 199},
      {0, 0, 0, 0},  // on the black bar: the nearest edge
      {1299, 999, 639, 199},
      {650, 500, 320, 100},
  };
  for (const Case& c : cases) {
    int x = -1, y = -1;
    OutputToScreen(view, c.ox, c.oy, x, y);
    EXPECT_EQ(x, c.x) << c.ox << "," << c.oy;
    EXPECT_EQ(y, c.y) << c.ox << "," << c.oy;
  }
}

// Window points map to screen pixels through the drawable area, which a high-density
// display gives more pixels than the window has points: every screen pixel's centre
// goes to a window point that maps back to that pixel, at 100 % and at 200 %, with and
// without black bars.
TEST(WindowGeometryTest, PointsAndScreenPixelsMapBothWaysAtAnyDensity) {
  const WindowGeometry geometries[] = {
      {640, 480, 640, 480},
      {640, 480, 1280, 960},    // 200 %
      {1000, 600, 2000, 1200},  // 200 %, bars left and right
      {900, 675, 1350, 1013},   // 150 %, rounded up
  };
  for (const WindowGeometry& g : geometries) {
    for (int y = 0; y < ui::kScreenHeight; ++y) {
      for (int x = 0; x < ui::kScreenWidth; ++x) {
        int wx = -1, wy = -1, sx = -1, sy = -1;
        ScreenToWindow(g, x, y, wx, wy);
        WindowToScreen(g, wx, wy, sx, sy);
        ASSERT_EQ(sx, x) << g.windowWidth << "x" << g.windowHeight << " (" << x << "," << y << ")";
        ASSERT_EQ(sy, y) << g.windowWidth << "x" << g.windowHeight << " (" << x << "," << y << ")";
      }
    }
  }
  // The window's middle is the screen's middle whatever the density.
  int x = -1, y = -1;
  WindowToScreen({640, 480, 1280, 960}, 320, 240, x, y);
  EXPECT_EQ(x, 320);
  EXPECT_EQ(y, 100);
  // Points on a bar go to the nearest edge.
  WindowToScreen({1000, 600, 2000, 1200}, 10, 300, x, y);
  EXPECT_EQ(x, 0);
}

}  // namespace
}  // namespace platform
