// The window backend on a display: run under Xvfb by tests/gui/run_under_xvfb.sh;
// without a display each test is skipped.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <variant>
#include <vector>

#include "platform/sdl_backend.h"
#include "ui/console.h"

namespace platform {
namespace {

bool HaveDisplay() {
  const char* display = std::getenv("DISPLAY");
  return display && *display;
}

// A figure that notes the sizes it is painted at.
class SizeNotingFigure : public ui::Figure {
 public:
  void paint(uint32_t* pixels, int width, int height, int stride) const override {
    sizes.push_back({width, height});
    for (int y = 0; y < height; ++y)
      std::fill_n(reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels) + y * stride),
                  width, 0xFFFFFFFFu);
  }
  std::string encodePng(int, int) const override { return {}; }
  std::string text() const override { return {}; }
  mutable std::vector<std::pair<int, int>> sizes;
};

std::unique_ptr<SdlBackend> OpenWindow() {
  auto opened = SdlBackend::Open(nullptr);
  auto* backend = std::get_if<std::unique_ptr<SdlBackend>>(&opened);
  if (!backend) {
    ADD_FAILURE() << std::get<std::string>(opened);
    return nullptr;
  }
  return std::move(*backend);
}

// A high-density display: the drawable has twice the window's points each way. The
// figure is painted at the drawable's pixel size, not the window's, and pointer points
// land on the screen pixel under them.
TEST(SdlWindow, FigureAtTheDrawablesPixelSizeAndPointerPointsToPixels) {
  if (!HaveDisplay()) GTEST_SKIP() << "no X display (tests/gui/run_under_xvfb.sh gives one)";
  std::unique_ptr<SdlBackend> backend = OpenWindow();
  ASSERT_TRUE(backend);
  ui::Screen screen;
  ui::Console console(screen);
  auto figure = std::make_shared<SizeNotingFigure>();

  // As the display gives it (Xvfb: a pixel a point), the drawable's size.
  int windowWidth = 0, windowHeight = 0;
  console.showFigure(figure);
  backend->waitForInput(console, std::chrono::milliseconds(0));
  ASSERT_EQ(figure->sizes.size(), 1u);
  EXPECT_EQ(figure->sizes[0].first, backend->figureWidth());
  EXPECT_EQ(figure->sizes[0].first * 3, figure->sizes[0].second * 4);  // 4:3
  windowWidth = figure->sizes[0].first;
  windowHeight = figure->sizes[0].second;

  backend->measureWith([&] {
    return WindowGeometry{windowWidth, windowHeight, 2 * windowWidth, 2 * windowHeight};
  });
  console.showFigure(figure);
  backend->waitForInput(console, std::chrono::milliseconds(0));
  ASSERT_EQ(figure->sizes.size(), 2u);
  EXPECT_EQ(figure->sizes[1], std::make_pair(2 * windowWidth, 2 * windowHeight));

  // The pointer put over a screen pixel (a window point, through the display server)
  // comes back as that pixel. The server's events come when they come: a minute at most.
  const int x = ui::kScreenWidth / 2 + 7, y = ui::kScreenHeight / 4 + 3;
  backend->warpPointer(x, y);
  for (int i = 0; i < 6000; ++i) {
    if (console.mouseState().x == x && console.mouseState().y == y) break;
    backend->waitForInput(console, std::chrono::milliseconds(10));
  }
  EXPECT_EQ(console.mouseState().x, x);
  EXPECT_EQ(console.mouseState().y, y);
}

}  // namespace
}  // namespace platform
