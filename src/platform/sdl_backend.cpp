#include "platform/sdl_backend.h"

#include <SDL.h>
#ifndef _WIN32
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/trace.h"
#include "ui/cp437.h"
#include "ui/keys.h"

namespace platform {
namespace {

// The picture is 640 x 480: each of the 200 rows 2.4 times as tall as a pixel is wide.
constexpr int kPictureWidth = 640;
constexpr int kPictureHeight = 480;
constexpr uint32_t kForeground = 0xFF000000u | ui::kLitGrey * 0x010101u;
constexpr uint32_t kBackground = 0xFF000000;

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// Appends the code page 437 codes of UTF-8 `text` as keys; characters the code page
// lacks are dropped.
void PushText(const char* text, ui::Console& console) {
  std::string_view rest(text);
  while (!rest.empty()) {
    std::optional<char32_t> cp = ui::TakeUtf8(rest);
    if (!cp) {
      rest.remove_prefix(1);  // a broken sequence
      continue;
    }
    if (*cp >= 0x20 && *cp < 0x7F) {
      console.pushKey(static_cast<int>(*cp));
    } else if (*cp >= 0x80) {
      if (auto code = ui::UnicodeToCp437(*cp)) console.pushKey(*code);
    }
  }
}

}  // namespace

bool ShowsNothing(const char* videoDriver) {
  if (!videoDriver) return true;
  std::string_view name(videoDriver);
  return name == "offscreen" || name == "dummy";
}

Viewport FitScreen(int outputWidth, int outputHeight) {
  // The largest 4:3 picture the drawable area holds, at any size: a 900 x 675 window
  // shows a 900 x 675 picture.
  Viewport view;
  if (outputWidth <= 0 || outputHeight <= 0) return view;
  if (static_cast<int64_t>(outputWidth) * kPictureHeight <=
      static_cast<int64_t>(outputHeight) * kPictureWidth) {
    view.width = outputWidth;
    view.height = std::max(1, outputWidth * kPictureHeight / kPictureWidth);
  } else {
    view.height = outputHeight;
    view.width = std::max(1, outputHeight * kPictureWidth / kPictureHeight);
  }
  view.x = (outputWidth - view.width) / 2;
  view.y = (outputHeight - view.height) / 2;
  return view;
}

// One row of screen pixels (0 or 1) as colours. The pointers do not overlap, which
// lets the compiler do many pixels a step.
void CopyRow(const uint8_t* __restrict from, uint32_t* __restrict to) {
  constexpr uint32_t kLit = kForeground & 0xFFFFFFu;
  for (int x = 0; x < ui::kScreenWidth; ++x) to[x] = kBackground | ((0u - (from[x] & 1u)) & kLit);
}

void CopyScreenPixels(const ui::Screen& screen, uint32_t* pixels, int pitch) {
  static constexpr uint32_t kColours[2] = {kBackground, kForeground};
  const uint8_t* from = screen.pixels().data();
  for (int y = 0; y < ui::kScreenHeight; ++y) {
    CopyRow(from + y * ui::kScreenWidth,
            reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels) + y * pitch));
  }
  // The text cursor is drawn over its one cell afterwards.
  const ui::TextCursor cursor = screen.cursor();
  if (!cursor.visible || cursor.column < 1 || cursor.column > ui::kScreenColumns ||
      cursor.row < 1 || cursor.row > ui::kScreenRows)
    return;
  const int left = (cursor.column - 1) * ui::kCellSize, top = (cursor.row - 1) * ui::kCellSize;
  for (int y = top; y < top + ui::kCellSize; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels) + y * pitch);
    for (int x = left; x < left + ui::kCellSize; ++x) row[x] = kColours[screen.shownPixel(x, y)];
  }
}

void OutputToScreen(const Viewport& view, double outputX, double outputY, int& x, int& y) {
  if (view.width <= 0 || view.height <= 0) {
    x = y = 0;
    return;
  }
  x = static_cast<int>(std::floor((outputX - view.x) * ui::kScreenWidth / view.width));
  y = static_cast<int>(std::floor((outputY - view.y) * ui::kScreenHeight / view.height));
  x = std::clamp(x, 0, ui::kScreenWidth - 1);
  y = std::clamp(y, 0, ui::kScreenHeight - 1);
}

void WindowToScreen(const WindowGeometry& geometry, int windowX, int windowY, int& x, int& y) {
  // The centre of the window point, in drawable pixels.
  double outputX = (windowX + 0.5) * geometry.drawableWidth / std::max(1, geometry.windowWidth);
  double outputY = (windowY + 0.5) * geometry.drawableHeight / std::max(1, geometry.windowHeight);
  OutputToScreen(FitScreen(geometry.drawableWidth, geometry.drawableHeight), outputX, outputY, x,
                 y);
}

void ScreenToWindow(const WindowGeometry& geometry, int x, int y, int& windowX, int& windowY) {
  Viewport view = FitScreen(geometry.drawableWidth, geometry.drawableHeight);
  double outputX = view.x + (x + 0.5) * view.width / ui::kScreenWidth;
  double outputY = view.y + (y + 0.5) * view.height / ui::kScreenHeight;
  windowX = static_cast<int>(outputX * geometry.windowWidth / std::max(1, geometry.drawableWidth));
  windowY =
      static_cast<int>(outputY * geometry.windowHeight / std::max(1, geometry.drawableHeight));
}

int PcKeyCode(int32_t key, uint16_t modifiers, bool& combination) {
  combination = false;
  bool ctrl = modifiers & KMOD_CTRL;
  bool alt = modifiers & KMOD_ALT;
  bool shift = modifiers & KMOD_SHIFT;
  bool numLock = modifiers & KMOD_NUM;
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return ui::kKeyEnter;
    case SDLK_ESCAPE:
      return ui::kKeyEsc;
    case SDLK_TAB:
      return shift ? ui::kKeyShiftTab : ui::kKeyTab;
    case SDLK_BACKSPACE:
      return ui::kKeyBackspace;
    case SDLK_HOME:
      return ui::kKeyHome;
    case SDLK_UP:
      return ui::kKeyUp;
    case SDLK_PAGEUP:
      return ui::kKeyPgUp;
    case SDLK_LEFT:
      return ui::kKeyLeft;
    case SDLK_RIGHT:
      return ui::kKeyRight;
    case SDLK_END:
      return ctrl ? ui::kKeyCtrlEnd : ui::kKeyEnd;
    case SDLK_DOWN:
      return ui::kKeyDown;
    case SDLK_PAGEDOWN:
      return ui::kKeyPgDn;
    case SDLK_INSERT:
      return ui::kKeyIns;
    case SDLK_DELETE:
      return ui::kKeyDel;
    default:
      break;
  }
  if (key >= SDLK_F1 && key <= SDLK_F10) return ui::FunctionKey(key - SDLK_F1 + 1);
  if (!numLock) {
    // The keypad's second meanings, as the PC keyboard has them without Num Lock.
    switch (key) {
      case SDLK_KP_7:
        return ui::kKeyHome;
      case SDLK_KP_8:
        return ui::kKeyUp;
      case SDLK_KP_9:
        return ui::kKeyPgUp;
      case SDLK_KP_4:
        return ui::kKeyLeft;
      case SDLK_KP_6:
        return ui::kKeyRight;
      case SDLK_KP_1:
        return ctrl ? ui::kKeyCtrlEnd : ui::kKeyEnd;
      case SDLK_KP_2:
        return ui::kKeyDown;
      case SDLK_KP_3:
        return ui::kKeyPgDn;
      case SDLK_KP_0:
        return ui::kKeyIns;
      case SDLK_KP_PERIOD:
        return ui::kKeyDel;
      default:
        break;
    }
  }
  if (key >= SDLK_a && key <= SDLK_z && (alt || ctrl)) {
    combination = true;
    if (alt) return ui::AltKeyCode(static_cast<char>(key));
    return key - SDLK_a + 1;
  }
  return 0;
}

// A GPU is there to draw with: the kernel offers a render node. Without one (a
// virtual machine, a server under Xvfb) SDL's first choice would be Mesa's software
// OpenGL, which takes twice the start-up time and five times the memory of SDL's own
// software renderer for the same picture.
namespace {

bool HardwareRendering() {
  if (Set("LIBGL_ALWAYS_SOFTWARE")) return false;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
    if (entry.path().filename().string().starts_with("renderD")) return true;
  }
  return false;
}

// The renderer to ask for: the user's (SDL_RENDER_DRIVER), a hardware one where the
// machine has a GPU, else SDL's software renderer.
uint32_t RendererFlags() {
  if (Set("SDL_RENDER_DRIVER")) return 0;
  if (HardwareRendering()) return 0;
  // The software renderer draws into the window's own surface. SDL would otherwise
  // open an OpenGL context to see whether the surface is better kept as a texture,
  // which loads Mesa (some 80 MB) for nothing.
  if (!Set("SDL_FRAMEBUFFER_ACCELERATION")) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return SDL_RENDERER_SOFTWARE;
}

#ifndef _WIN32
// Xlib's own handler, which prints the error and ends the program with status 1.
XErrorHandler xlibHandler = nullptr;

// SDL wakes its event wait by sending an event to the window over a second connection
// to the display server. A wakeup sent just before the window is closed can reach the
// server after the close (the server serves its connections in an order of its own),
// and the server then reports the window as gone; Xlib's handler would end the program
// with status 1 as it closes, after the user quit it. That one error is of no
// consequence and is ignored; every other error goes to Xlib's handler as before.
int IgnoreLateWakeups(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return xlibHandler ? xlibHandler(display, error) : 0;
}

// Installed before SDL starts: SDL keeps the handler it finds and puts it back as it
// closes its connections, which is when a late wakeup's error is reported.
void InstallXErrorHandler() {
  if (xlibHandler) return;
  xlibHandler = XSetErrorHandler(IgnoreLateWakeups);
}
#endif

}  // namespace

std::variant<std::unique_ptr<SdlBackend>, std::string> SdlBackend::Open(ScreenTrace* trace) {
  // An explicit SDL video driver may need no display server at all.
  if (!Set("SDL_VIDEODRIVER") && !Set("DISPLAY") && !Set("WAYLAND_DISPLAY"))
    return std::string("no display (neither DISPLAY nor WAYLAND_DISPLAY is set)");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetMainReady();
#ifndef _WIN32
  InstallXErrorHandler();
#endif
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return std::string("no display (") + SDL_GetError() + ")";
  // When the display server cannot be reached SDL falls back to a driver that draws
  // into memory only: the program would run where nobody can see it.
  if (ShowsNothing(SDL_GetCurrentVideoDriver())) {
    std::string driver = SDL_GetCurrentVideoDriver();
    SDL_Quit();
    return "no display (SDL's video driver \"" + driver + "\" shows no window)";
  }

  std::unique_ptr<SdlBackend> backend(new SdlBackend(trace));
  // The largest whole multiple of the 640 x 480 picture that leaves some of the
  // desktop free, so the text is easy to read on a modern screen.
  int scale = 1;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    scale = std::max(
        1, std::min(usable.w * 9 / 10 / kPictureWidth, usable.h * 9 / 10 / kPictureHeight));
  }
  backend->window_ = SDL_CreateWindow("RK77-PC", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      kPictureWidth * scale, kPictureHeight * scale,
                                      SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!backend->window_) return std::string("cannot open a window (") + SDL_GetError() + ")";
  backend->renderer_ = SDL_CreateRenderer(backend->window_, -1, RendererFlags());
  if (!backend->renderer_)
    backend->renderer_ = SDL_CreateRenderer(backend->window_, -1, SDL_RENDERER_SOFTWARE);
  if (!backend->renderer_) return std::string("cannot draw in the window (") + SDL_GetError() + ")";
  backend->texture_ =
      SDL_CreateTexture(backend->renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                        ui::kScreenWidth, ui::kScreenHeight);
  if (!backend->texture_) return std::string("cannot draw in the window (") + SDL_GetError() + ")";
  SDL_StartTextInput();
  return backend;
}

SdlBackend::~SdlBackend() {
  if (figureTexture_) SDL_DestroyTexture(figureTexture_);
  if (blownUp_) SDL_DestroyTexture(blownUp_);
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) {
    // A wait of SDL's that ended early can leave the window as the one to wake; an
    // event queued while the window is destroyed would then send that wake-up to a
    // window that is gone, and the X error ends the process with status 1. Window
    // events are no longer queued, and one more short wait clears the wake-up.
    SDL_EventState(SDL_WINDOWEVENT, SDL_IGNORE);
    SDL_Event event;
    SDL_WaitEventTimeout(&event, 1);
    SDL_DestroyWindow(window_);
  }
  SDL_Quit();
}

WindowGeometry SdlBackend::geometry() const {
  if (measure_) return measure_();
  WindowGeometry geometry;
  SDL_GetWindowSize(window_, &geometry.windowWidth, &geometry.windowHeight);
  // The renderer's output is the drawable area in pixels (more than the window's points
  // on a high-density display).
  SDL_GetRendererOutputSize(renderer_, &geometry.drawableWidth, &geometry.drawableHeight);
  return geometry;
}

Viewport SdlBackend::viewport() const {
  WindowGeometry sizes = geometry();
  return FitScreen(sizes.drawableWidth, sizes.drawableHeight);
}

void SdlBackend::present(const ui::Console& console) {
  const ui::Screen& screen = console.screen();
  Viewport view = viewport();
  SDL_Rect target{view.x, view.y, view.width, view.height};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (const ui::Figure* figure = console.figure()) {
    presentFigure(*figure, console.figureVersion(), target);
  } else {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) == 0) {
      CopyScreenPixels(screen, static_cast<uint32_t*>(pixels), pitch);
      SDL_UnlockTexture(texture_);
    }
    presentScreen(target);
  }
  SDL_RenderPresent(renderer_);
  presented_ = true;
  exposed_ = false;
  shownVersion_ = screen.version();
  shownFigure_ = console.figureVersion();
}

void SdlBackend::presentScreen(const SDL_Rect& target) {
  // Whole multiples are drawn crisp as they are. At other sizes the screen is first
  // blown up by whole multiples to at least the picture's size, pixels kept square
  // edged, and then brought to the picture's size smoothly: every screen pixel comes
  // out the same size give or take a blended edge, where nearest-neighbour scaling
  // alone would make some rows and columns a pixel wider than others.
  const bool whole = target.w % ui::kScreenWidth == 0 && target.h % ui::kScreenHeight == 0;
  if (whole) {
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    return;
  }
  const int kx = (target.w + ui::kScreenWidth - 1) / ui::kScreenWidth;
  const int ky = (target.h + ui::kScreenHeight - 1) / ui::kScreenHeight;
  const int width = ui::kScreenWidth * kx, height = ui::kScreenHeight * ky;
  if (!blownUp_ || blownUpWidth_ != width || blownUpHeight_ != height) {
    if (blownUp_) SDL_DestroyTexture(blownUp_);
    blownUp_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                 width, height);
    blownUpWidth_ = width;
    blownUpHeight_ = height;
    if (blownUp_) SDL_SetTextureScaleMode(blownUp_, SDL_ScaleModeLinear);
  }
  if (!blownUp_ || SDL_SetRenderTarget(renderer_, blownUp_) != 0) {
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);  // no render targets: plain
    return;
  }
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_RenderCopy(renderer_, blownUp_, nullptr, &target);
}

void SdlBackend::presentFigure(const ui::Figure& figure, uint64_t version, const SDL_Rect& target) {
  // The figure is painted at the picture's own size in pixels of the drawable area
  // (on a high-density display, its pixel size), and only when it or the size changed.
  if (!figureTexture_ || figureWidth_ != target.w || figureHeight_ != target.h) {
    if (figureTexture_) SDL_DestroyTexture(figureTexture_);
    figureTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_STREAMING, target.w, target.h);
    figureWidth_ = target.w;
    figureHeight_ = target.h;
    paintedFigure_ = 0;
  }
  if (!figureTexture_) return;
  if (paintedFigure_ != version) {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(figureTexture_, nullptr, &pixels, &pitch) == 0) {
      figure.paint(static_cast<uint32_t*>(pixels), target.w, target.h, pitch);
      SDL_UnlockTexture(figureTexture_);
      paintedFigure_ = version;
    }
  }
  SDL_RenderCopy(renderer_, figureTexture_, nullptr, &target);
}

void SdlBackend::handle(const SDL_Event& event, ui::Console& console) {
  switch (event.type) {
    case SDL_QUIT:
      // The program asks about unsaved work before it ends (see Console::requestClose).
      console.requestClose();
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        console.requestClose();
        break;
      }
      exposed_ = true;  // resized, shown or uncovered: draw again
      break;
    case SDL_KEYDOWN: {
      bool combination = false;
      int code = PcKeyCode(event.key.keysym.sym, event.key.keysym.mod, combination);
      dropText_ = combination;
      if (code != 0) console.pushKey(code);
      break;
    }
    case SDL_TEXTINPUT:
      // The letter of an Alt or Ctrl combination is not typed as well.
      if (dropText_) {
        dropText_ = false;
        break;
      }
      PushText(event.text.text, console);
      break;
    case SDL_MOUSEMOTION: {
      int x = 0, y = 0;
      WindowToScreen(geometry(), event.motion.x, event.motion.y, x, y);
      console.mouseMovedTo(x, y);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      int button = event.button.button == SDL_BUTTON_LEFT     ? 0
                   : event.button.button == SDL_BUTTON_RIGHT  ? 1
                   : event.button.button == SDL_BUTTON_MIDDLE ? 2
                                                              : -1;
      int x = 0, y = 0;
      WindowToScreen(geometry(), event.button.x, event.button.y, x, y);
      console.mouseMovedTo(x, y);
      if (button >= 0) console.mouseButton(button, event.type == SDL_MOUSEBUTTONDOWN);
      break;
    }
    case SDL_MOUSEWHEEL: {
      int steps = event.wheel.y;
      if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
      if (steps != 0) console.wheelTurned(steps);
      break;
    }
    default:
      break;
  }
}

void SdlBackend::waitForInput(ui::Console& console,
                              std::optional<std::chrono::milliseconds> limit) {
  const ui::Screen& screen = console.screen();
  if (trace_) trace_->atWait(screen);
  if (!presented_ || exposed_ || screen.version() != shownVersion_ ||
      console.figureVersion() != shownFigure_)
    present(console);
  SDL_Event event;
  // Without a limit the process sleeps until the window has an event for it.
  int timeout = -1;
  if (limit) timeout = static_cast<int>(std::clamp<int64_t>(limit->count(), 0, INT32_MAX));
  int got = timeout == 0 ? SDL_PollEvent(&event) : SDL_WaitEventTimeout(&event, timeout);
  if (!got) return;
  handle(event, console);
  while (SDL_PollEvent(&event)) handle(event, console);
}

void SdlBackend::pollInput(ui::Console& console) {
  const ui::Screen& screen = console.screen();
  // A busy program (a transfer rewriting its progress line for every block) is shown
  // a few times a second, not at every change: each picture costs a scaled copy of
  // the whole window.
  uint64_t now = SDL_GetTicks64();
  bool due = (screen.version() != shownVersion_ || console.figureVersion() != shownFigure_) &&
             now - busyShownAt_ >= kBusyPresentMs;
  if (!presented_ || exposed_ || due) {
    present(console);
    busyShownAt_ = now;
  }
  SDL_Event event;
  while (SDL_PollEvent(&event)) handle(event, console);
}

void SdlBackend::setPointerVisible(bool visible) {
  SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void SdlBackend::setTitle(const std::string& title) {
  SDL_SetWindowTitle(window_, title.c_str());
}

void SdlBackend::warpPointer(int x, int y) {
  int windowX = 0, windowY = 0;
  ScreenToWindow(geometry(), x, y, windowX, windowY);
  SDL_WarpMouseInWindow(window_, windowX, windowY);
}

}  // namespace platform
