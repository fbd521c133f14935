#pragma once
// Screen, console, toolkit and program state for graph-page tests, a backend that
// hands over one scripted step per wait, and readable dumps of the screen.

#include <deque>
#include <functional>
#include <string>

#include "shell/program_state.h"
#include "ui/console.h"
#include "ui/screen.h"
#include "ui/toolkit.h"

namespace plot::testing {

class StepBackend : public ui::Backend {
 public:
  using Step = std::function<void(ui::Console&)>;

  void add(Step step) { steps_.push_back(std::move(step)); }
  void key(int code) {
    steps_.push_back([code](ui::Console& c) { c.pushKey(code); });
  }
  void type(const std::string& text) {
    for (char ch : text) key(static_cast<unsigned char>(ch));
  }
  // A click of the left button at the centre of a 1-based screen cell.
  void click(int column, int row) {
    int x = (column - 1) * ui::kCellSize + 4, y = (row - 1) * ui::kCellSize + 4;
    steps_.push_back([x, y](ui::Console& c) {
      c.mouseMovedTo(x, y);
      c.mouseButton(0, true);
      c.mouseButton(0, false);
    });
  }
  bool finished() const { return steps_.empty(); }

  void waitForInput(ui::Console& console) override {
    if (steps_.empty()) throw ui::EndOfRun{3, false};
    Step step = std::move(steps_.front());
    steps_.pop_front();
    step(console);
  }
  void setPointerVisible(bool) override {}
  void warpPointer(int, int) override {}

 private:
  std::deque<Step> steps_;
};

struct TestPage {
  ui::Screen screen;
  ui::Console console{screen};
  StepBackend backend;
  ui::Toolkit kit{console};
  shell::ProgramState state{kit};
  TestPage() { console.setBackend(&backend); }
};

// One screen row as text (the shadow codes of its 80 cells).
inline std::string RowText(const ui::Screen& screen, int row) {
  std::string text;
  for (int column = 1; column <= ui::kScreenColumns; ++column) {
    text += static_cast<char>(screen.code(column, row));
  }
  return text;
}

// All 25 rows, each ended by a line feed.
inline std::string ScreenText(const ui::Screen& screen) {
  std::string text;
  for (int row = 1; row <= ui::kScreenRows; ++row) text += RowText(screen, row) + "\n";
  return text;
}

}  // namespace plot::testing
