#pragma once
// --trace DIR: a numbered text dump and image (DIR/0001.txt, DIR/0001.png, ...) each
// time the program starts to wait for input with a screen that changed since the
// last one traced.

#include <array>
#include <cstdint>
#include <string>

#include "ui/screen.h"

namespace platform {

class ScreenTrace {
 public:
  explicit ScreenTrace(std::string dir) : dir_(std::move(dir)) {}

  // Called as each wait for input starts. Writes the next pair when the screen as
  // shown (pixels, text cursor and shadow codes) differs from the last one
  // written. A write failure is reported once on standard error and ends tracing.
  void atWait(const ui::Screen& screen);

  int written() const { return written_; }

 private:
  bool sameAsLast(const ui::Screen& screen) const;
  void remember(const ui::Screen& screen);

  std::string dir_;
  int written_ = 0;
  bool failed_ = false;
  bool haveLast_ = false;
  uint64_t lastVersion_ = 0;
  ui::TextCursor lastCursor_;
  std::array<uint8_t, ui::kScreenWidth * ui::kScreenHeight> lastPixels_{};
  std::array<uint8_t, ui::kScreenColumns * ui::kScreenRows> lastCodes_{};
};

}  // namespace platform
