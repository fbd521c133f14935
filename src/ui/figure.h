#pragma once
// A picture the window shows instead of the 640 x 200 screen, drawn at the window's
// own size in colour: the graph page as the report figure. The program hands one to
// the console; the backend paints it whenever its size or its version changes.

#include <cstdint>
#include <string>

namespace ui {

class Figure {
 public:
  virtual ~Figure() = default;
  // Paints the whole picture, `width` x `height` pixels of 0xFFRRGGBB, `stride` bytes
  // from one row to the next.
  virtual void paint(uint32_t* pixels, int width, int height, int stride) const = 0;
  // The picture as a PNG of `width` x `height` pixels.
  virtual std::string encodePng(int width, int height) const = 0;
  // What the picture says in words, a line each (the band cursor's read-out), for
  // text dumps of a run.
  virtual std::string text() const = 0;
};

}  // namespace ui
