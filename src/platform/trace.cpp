#include "platform/trace.h"

#include <cstdio>

#include "platform/image_files.h"

namespace platform {
namespace {

std::array<uint8_t, ui::kScreenColumns * ui::kScreenRows> Codes(const ui::Screen& screen) {
  std::array<uint8_t, ui::kScreenColumns * ui::kScreenRows> codes{};
  for (int row = 1; row <= ui::kScreenRows; ++row)
    for (int column = 1; column <= ui::kScreenColumns; ++column)
      codes[(row - 1) * ui::kScreenColumns + (column - 1)] = screen.code(column, row);
  return codes;
}

}  // namespace

bool ScreenTrace::sameAsLast(const ui::Screen& screen) const {
  if (!haveLast_) return false;
  if (screen.version() == lastVersion_) return true;
  // The version counts every write, also one that puts back what was there. What is
  // shown follows from the pixels, the cursor and the shadow codes.
  ui::TextCursor cursor = screen.cursor();
  bool sameCursor =
      cursor.visible == lastCursor_.visible &&
      (!cursor.visible || (cursor.column == lastCursor_.column && cursor.row == lastCursor_.row &&
                           cursor.insert == lastCursor_.insert));
  return sameCursor && screen.pixels() == lastPixels_ && Codes(screen) == lastCodes_;
}

void ScreenTrace::remember(const ui::Screen& screen) {
  haveLast_ = true;
  lastVersion_ = screen.version();
  lastCursor_ = screen.cursor();
  lastPixels_ = screen.pixels();
  lastCodes_ = Codes(screen);
}

void ScreenTrace::atWait(const ui::Screen& screen) {
  if (failed_) return;
  if (sameAsLast(screen)) {
    lastVersion_ = screen.version();
    return;
  }
  char name[16];
  std::snprintf(name, sizeof name, "%04d", written_ + 1);
  if (base::Status written = WriteScreenShot(screen, dir_, name); !written) {
    std::fprintf(stderr, "rk77: trace stopped: %s\n", written.message().c_str());
    failed_ = true;
    return;
  }
  ++written_;
  remember(screen);
}

}  // namespace platform
