#pragma once
// The 640 x 200 screen as a picture of any size at the screen's 4:3 shape, crisp:
// every picture column shows one screen column and every picture row one screen
// row, spread evenly (at 3200 x 2400 each screen pixel is 5 x 12).

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "base/outcome.h"
#include "ui/screen.h"

namespace encode {

inline constexpr int kDefaultPageWidth = 3200;
inline constexpr int kSmallestPageWidth = 64;
inline constexpr int kLargestPageWidth = 20000;

// The height of a picture `width` wide: 3/4 of it, rounded.
int PageHeight(int width);

// The screen column that picture column `x` shows (and the same for rows).
inline int ScreenColumnAt(int x, int width) {
  return static_cast<int>(static_cast<int64_t>(x) * ui::kScreenWidth / width);
}
inline int ScreenRowAt(int y, int height) {
  return static_cast<int>(static_cast<int64_t>(y) * ui::kScreenHeight / height);
}

// How lit pixels look: the window's light grey on black, or, with `paper`, black ink
// on white as a printout shows the page.
struct PageLook {
  bool paper = false;
};

// Writes the page's PNG files (1 bit a pixel, two colours) and keeps its compressor and
// buffers from page to page: one encoder a thread.
class PagePngEncoder {
 public:
  PagePngEncoder();
  ~PagePngEncoder();
  PagePngEncoder(const PagePngEncoder&) = delete;
  PagePngEncoder& operator=(const PagePngEncoder&) = delete;

  // The file's bytes into `png`, or what went wrong.
  base::Status encode(const ui::Screen& screen, int width, PageLook look,
                      std::vector<uint8_t>& png);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The PNG file's bytes, or what went wrong.
base::Outcome<std::vector<uint8_t>> EncodePagePng(const ui::Screen& screen, int width,
                                                  PageLook look);

}  // namespace encode
