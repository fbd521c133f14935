#pragma once
// The console the program talks to: the screen, the keyboard buffer and the mouse.
//
// The program's logic polls: it takes a key without waiting, reads the mouse, and
// when it found nothing it calls idle(). idle() hands the wait to the backend (an
// SDL window, or a headless script), which shows the screen, lets the process sleep
// until input arrives and feeds it into the console. A loop that also watches
// something else (the serial port, a time-out) calls idleFor() instead, which
// returns when input arrived or the time is up, whichever comes first. A backend
// may end the run from either by throwing EndOfRun.

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ui/figure.h"
#include "ui/screen.h"

namespace ui {

// Thrown by a backend (or by Exit to DOS) to end the run with an exit status.
struct EndOfRun {
  int status = 0;
  bool exitToDos = false;  // print "end of program" as the program's own exit does
};

struct MouseStatus {
  int buttons = 0;   // bit 0 left, bit 1 right, bit 2 middle
  int x = 0, y = 0;  // pixels of the 640 x 200 screen
};

// What MousePressInfo and MouseReleaseInfo report: how many presses (or releases) of
// one button since the last call, and where the last one was.
struct ButtonInfo {
  int count = 0;
  int x = 0, y = 0;
};

class Console;

// The display and input backend behind a console.
class Backend {
 public:
  virtual ~Backend() = default;
  // The program waits: show the screen, sleep until input arrives (or, with a
  // `limit`, until that much time has passed) and deliver the input into the
  // console. May return without input (a window was uncovered, the limit passed);
  // may throw EndOfRun.
  virtual void waitForInput(Console& console, std::optional<std::chrono::milliseconds> limit) = 0;
  // The program is busy (the serial link waits on its port): show a changed screen
  // and deliver input that is already there, without waiting. A scripted backend
  // hands over here only what a running wait line has let through.
  virtual void pollInput(Console&) {}
  // True when no input can ever come again (a script used up but for its shots).
  virtual bool inputEnded() const { return false; }
  virtual void setPointerVisible(bool visible) = 0;
  virtual void warpPointer(int x, int y) = 0;
  // The window's title; a backend without a window has none.
  virtual void setTitle(const std::string&) {}
};

class Console {
 public:
  explicit Console(Screen& screen) : screen_(screen) {}

  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }
  void setBackend(Backend* backend) { backend_ = backend; }

  // The window title names what is open.
  void setTitle(const std::string& title) {
    title_ = title;
    if (backend_) backend_->setTitle(title_);
  }
  const std::string& title() const { return title_; }

  // --- Fed by the backend ---
  void pushKey(int code) { keys_.push_back(code); }
  // A figure shown instead of the screen (nullptr: the screen). Each call counts as a
  // change of what is shown, so the backend paints it again.
  void showFigure(std::shared_ptr<const Figure> figure) {
    figure_ = std::move(figure);
    ++figureVersion_;
  }
  const Figure* figure() const { return figure_.get(); }
  uint64_t figureVersion() const { return figureVersion_; }

  // The user asked to close the window (its close button). The request is handled at
  // the program's next wait, by the close handler: it may end the run (EndOfRun) or
  // return, and the wait goes on. Without a handler the run ends as Exit to DOS does.
  void requestClose() { closeRequested_ = true; }
  void setCloseHandler(std::function<void()> handler) { onClose_ = std::move(handler); }

  // Puts a key back in front of those waiting: a page that ended on a key meant for
  // the menu bar hands it on.
  void unreadKey(int code) { keys_.push_front(code); }
  void mouseMovedTo(int x, int y);
  void mouseButton(int button, bool down);  // button 0 left, 1 right, 2 middle
  // The wheel turned by `steps` notches: positive away from the user (up), negative
  // towards the user (down).
  void wheelTurned(int steps) { wheel_ += steps; }

  // --- Read by the program ---
  int takeKey();  // the next key, or 0 when none is waiting (never waits)
  bool keyWaiting() const { return !keys_.empty(); }
  MouseStatus mouseState() const { return mouse_; }
  ButtonInfo pressInfo(int button);    // resets that button's press counter
  ButtonInfo releaseInfo(int button);  // resets that button's release counter
  // The notches the wheel turned since the last call (see wheelTurned), and resets them.
  int takeWheel() {
    int steps = wheel_;
    wheel_ = 0;
    return steps;
  }
  void moveMouseTo(int x, int y);
  void showMouse();
  void hideMouse();

  // The program found nothing to do and waits until input arrives.
  void idle();
  // The program waits for input, or for `limit` at most (the serial link watching
  // its port and its time-out between looks).
  void idleFor(std::chrono::milliseconds limit);
  // The program is busy but looks at the input now and then (see Backend::pollInput).
  void pollInput() {
    if (backend_) backend_->pollInput(*this);
  }
  // A loop that only the user can end (the link starting again and again with an
  // analyzer that never acknowledges) calls this at each turn: when no input can come
  // any more, the run ends here as at a wait for input.
  void endIfInputEnded() {
    if (!backend_ || backend_->inputEnded()) idle();
  }
  // Takes the waiting keys up to and including the first `code`; false (and the keys
  // kept) when `code` is not among them.
  bool takeKeysThrough(int code);
  // How many times idle() was called (tests use it to see that a loop waited).
  uint64_t idleCount() const { return idleCount_; }

 private:
  Screen& screen_;
  Backend* backend_ = nullptr;
  std::string title_ = "RK77-PC";
  std::deque<int> keys_;
  MouseStatus mouse_;
  ButtonInfo presses_[3], releases_[3];
  int wheel_ = 0;
  std::shared_ptr<const Figure> figure_;
  uint64_t figureVersion_ = 0;
  bool closeRequested_ = false;
  bool inCloseHandler_ = false;  // a second request while the handler asks is dropped
  std::function<void()> onClose_;
  void handleClose();
  uint64_t idleCount_ = 0;
};

}  // namespace ui
