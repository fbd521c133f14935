#include "platform/trace.h"

#include <cstdio>

#include "platform/screen_image.h"

namespace platform {

bool ScreenTrace::sameAsLast(const ui::Screen& screen) const {
  if (!haveLast_) return false;
  if (screen.version() == lastVersion_) return true;
  // The version counts every write, also one that puts back what was there.
  for (int row = 1; row <= ui::kScreenRows; ++row)
    for (int column = 1; column <= ui::kScreenColumns; ++column)
      if (lastCodes_[(row - 1) * ui::kScreenColumns + (column - 1)] != screen.code(column, row))
        return false;
  for (int y = 0; y < ui::kScreenHeight; ++y)
    for (int x = 0; x < ui::kScreenWidth; ++x)
      if (lastPixels_[y * ui::kScreenWidth + x] != screen.shownPixel(x, y)) return false;
  return true;
}

void ScreenTrace::remember(const ui::Screen& screen) {
  haveLast_ = true;
  lastVersion_ = screen.version();
  for (int row = 1; row <= ui::kScreenRows; ++row)
    for (int column = 1; column <= ui::kScreenColumns; ++column)
      lastCodes_[(row - 1) * ui::kScreenColumns + (column - 1)] = screen.code(column, row);
  for (int y = 0; y < ui::kScreenHeight; ++y)
    for (int x = 0; x < ui::kScreenWidth; ++x)
      lastPixels_[y * ui::kScreenWidth + x] = screen.shownPixel(x, y);
}

void ScreenTrace::atWait(const ui::Screen& screen) {
  if (failed_) return;
  if (sameAsLast(screen)) {
    lastVersion_ = screen.version();
    return;
  }
  char name[16];
  std::snprintf(name, sizeof name, "%04d", written_ + 1);
  std::string error = WriteScreenShot(screen, dir_, name);
  if (!error.empty()) {
    std::fprintf(stderr, "rk77: trace stopped: %s\n", error.c_str());
    failed_ = true;
    return;
  }
  ++written_;
  remember(screen);
}

}  // namespace platform
