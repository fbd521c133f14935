#pragma once
// A backend for tests: hands over one scripted step each time the program waits and
// ends the run (EndOfRun, status 3) when the steps are used up.

#include <deque>
#include <functional>
#include <vector>

#include "ui/console.h"
#include "ui/keys.h"
#include "ui/toolkit.h"

namespace shell::testing {

class ScriptedBackend : public ui::Backend {
 public:
  using Step = std::function<void(ui::Console&)>;

  void add(Step step) { steps_.push_back(std::move(step)); }
  void key(int code) {
    add([code](ui::Console& c) { c.pushKey(code); });
  }
  void press(int x, int y) {
    add([x, y](ui::Console& c) {
      c.mouseMovedTo(x, y);
      c.mouseButton(0, true);
    });
  }
  void release() {
    add([](ui::Console& c) { c.mouseButton(0, false); });
  }
  void nothing() {
    add([](ui::Console&) {});
  }

  void waitForInput(ui::Console& console) override {
    ++waits_;
    if (steps_.empty()) throw ui::EndOfRun{3, false};
    Step step = std::move(steps_.front());
    steps_.pop_front();
    step(console);
  }
  void setPointerVisible(bool) override {}
  void warpPointer(int, int) override {}
  int waits() const { return waits_; }

 private:
  std::deque<Step> steps_;
  int waits_ = 0;
};

// Screen, console, toolkit and program state wired together for a test.
struct TestProgram {
  ui::Screen screen;
  ui::Console console{screen};
  ScriptedBackend backend;
  ui::Toolkit kit{console};
  ProgramState state{kit};
  TestProgram() { console.setBackend(&backend); }
};

}  // namespace shell::testing
