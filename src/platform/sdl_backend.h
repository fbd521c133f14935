#pragma once
// The window backend: the 640 x 200 screen in an SDL2 window at the 4:3 shape of the
// original display, with the keyboard and mouse of the desktop.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "ui/console.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;
union SDL_Event;

namespace platform {

class ScreenTrace;

// Where the screen's picture lies inside the window's drawable area.
struct Viewport {
  int x = 0, y = 0, width = 0, height = 0;
};

// True for an SDL video driver that draws into memory only (offscreen, dummy): a
// program on it runs where nobody can see it, so it counts as no display.
bool ShowsNothing(const char* videoDriver);

// The largest 4:3 picture that fits, at any size; centred, with black bars beside or
// above and below it when the window has another shape.
Viewport FitScreen(int outputWidth, int outputHeight);

// The screen's pixels as the window shows them (0xFFRRGGBB, `pitch` bytes a row):
// one straight pass over Screen::pixels(), then the text cursor's one cell.
void CopyScreenPixels(const ui::Screen& screen, uint32_t* pixels, int pitch);

// The screen pixel (clamped to 640 x 200) under a point of the drawable area.
void OutputToScreen(const Viewport& view, double outputX, double outputY, int& x, int& y);

// The window's size in points, which mouse events and pointer warps use, and its
// drawable area in pixels, which is drawn: on a high-density display the drawable has
// more pixels than the window has points (twice as many each way at 200 %).
struct WindowGeometry {
  int windowWidth = 1, windowHeight = 1;
  int drawableWidth = 1, drawableHeight = 1;
};

// The screen pixel under a window point.
void WindowToScreen(const WindowGeometry& geometry, int windowX, int windowY, int& x, int& y);

// The window point over the centre of screen pixel (x, y).
void ScreenToWindow(const WindowGeometry& geometry, int x, int y, int& windowX, int& windowY);

// The PC keyboard code of a key press, or 0 when the key gives its code through a
// text event (printable characters) or has none. `combination` tells whether the
// key was taken as an Alt or Ctrl combination, whose text event is to be dropped.
// `key` is an SDL_Keycode, `modifiers` an SDL_Keymod.
int PcKeyCode(int32_t key, uint16_t modifiers, bool& combination);

class SdlBackend : public ui::Backend {
 public:
  // Opens the window, or says why there is none (no display, SDL failure).
  static std::variant<std::unique_ptr<SdlBackend>, std::string> Open(ScreenTrace* trace);
  ~SdlBackend() override;

  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  // Presents a changed screen, sleeps until the window has events (or the limit
  // passes) and feeds them into the console. Closing the window ends the run as
  // Exit to DOS does.
  void waitForInput(ui::Console& console, std::optional<std::chrono::milliseconds> limit) override;
  static constexpr uint64_t kBusyPresentMs = 300;
  // Shows a changed screen (at most a few times a second) and feeds the events
  // already there, without waiting.
  void pollInput(ui::Console& console) override;
  void setPointerVisible(bool visible) override;
  void warpPointer(int x, int y) override;
  void setTitle(const std::string& title) override;

  // Where the window's sizes come from: SDL's window and renderer by default. A test
  // stands in for a high-density display with a drawable larger than the window.
  void measureWith(std::function<WindowGeometry()> measure) { measure_ = std::move(measure); }
  // The size the figure was last painted at (0 x 0 before any).
  int figureWidth() const { return figureWidth_; }
  int figureHeight() const { return figureHeight_; }

 private:
  explicit SdlBackend(ScreenTrace* trace) : trace_(trace) {}
  void present(const ui::Console& console);
  void presentScreen(const SDL_Rect& target);
  void presentFigure(const ui::Figure& figure, uint64_t version, const SDL_Rect& target);
  void handle(const SDL_Event& event, ui::Console& console);
  WindowGeometry geometry() const;
  Viewport viewport() const;

  ScreenTrace* trace_;
  std::function<WindowGeometry()> measure_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  SDL_Texture* blownUp_ = nullptr;  // the screen at whole multiples, for other sizes
  int blownUpWidth_ = 0, blownUpHeight_ = 0;
  SDL_Texture* figureTexture_ = nullptr;
  int figureWidth_ = 0, figureHeight_ = 0;
  uint64_t paintedFigure_ = 0;  // the figure version in figureTexture_
  uint64_t shownFigure_ = 0;
  bool presented_ = false;
  bool exposed_ = true;
  uint64_t shownVersion_ = 0;
  uint64_t busyShownAt_ = 0;  // SDL ticks of the last picture shown by pollInput
  bool dropText_ = false;
};

}  // namespace platform
