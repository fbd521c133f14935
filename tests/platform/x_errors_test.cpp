// The window program and the errors the X display server reports. Run under Xvfb by
// tests/gui/run_under_xvfb.sh; without a display each test is skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <variant>

#include "platform/sdl_backend.h"

// Last: Xlib's macros (None, Bool, Status) would clash with names in the headers above.
#include <X11/Xlib.h>

namespace platform {
namespace {

bool HaveDisplay() {
  const char* display = std::getenv("DISPLAY");
  return display && *display;
}

// What SDL does to wake its own event wait, sent to a window that is already gone:
// over a connection of its own, an event to a window another connection destroyed.
void SendToAClosedWindow() {
  Display* other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  Window window = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 1, 1, 0, 0, 0);
  XDestroyWindow(other, window);
  XClientMessageEvent event{};
  event.type = ClientMessage;
  event.window = window;
  event.format = 8;
  XSendEvent(other, window, False, NoEventMask, reinterpret_cast<XEvent*>(&event));
  // The server's answer, BadWindow, is read here (as SDL reads it when it closes).
  XSync(other, False);
  XCloseDisplay(other);
}

// A wakeup that reaches the server after the window was closed (the user quit) is no
// fault: before, Xlib's own handler ended the program with status 1 as it closed.
TEST(SdlXErrors, AWakeupForAClosedWindowDoesNotEndTheProgram) {
  if (!HaveDisplay()) GTEST_SKIP() << "no X display (tests/gui/run_under_xvfb.sh gives one)";
  auto opened = SdlBackend::Open(nullptr);
  auto* backend = std::get_if<std::unique_ptr<SdlBackend>>(&opened);
  ASSERT_NE(backend, nullptr) << std::get<std::string>(opened);
  SendToAClosedWindow();
  backend->reset();
  SendToAClosedWindow();  // after SDL closed its connections and put the handler back
}

// Any other error still ends the program as Xlib does it.
TEST(SdlXErrorsDeathTest, OtherErrorsStillEndTheProgram) {
  if (!HaveDisplay()) GTEST_SKIP() << "no X display (tests/gui/run_under_xvfb.sh gives one)";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        auto opened = SdlBackend::Open(nullptr);
        Display* other = XOpenDisplay(nullptr);
        XMapWindow(other, 0x7fffffe);  // a window nobody made
        XSync(other, False);
        std::exit(0);
      },
      ::testing::ExitedWithCode(1), "BadWindow");
}

}  // namespace
}  // namespace platform
