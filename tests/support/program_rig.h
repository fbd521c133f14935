#pragma once
// The program's state wired to a screen, a console, a toolkit and the fake backend,
// and readable dumps of the screen.

#include <string>

#include "core/program_state.h"
#include "support/fake_backend.h"

namespace core::testing {

struct TestProgram {
  ui::Screen screen;
  ui::Console console{screen};
  ui::testing::FakeBackend backend;
  ui::Toolkit kit{console};
  ProgramState state{kit};
  TestProgram() { console.setBackend(&backend); }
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

}  // namespace core::testing
