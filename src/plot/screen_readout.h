#pragma once
// The band cursor on the 640 x 200 graph page: while the pointer is over the plot, a
// mark across the plot at the band under it and a read-out on the page's bottom rows.
// Both are drawn over the page as it was painted and taken off again, so the page
// itself (and what Print Plot and the exports make of it) never carries them.

#include <optional>
#include <string>
#include <vector>

#include "plot/figure_view.h"
#include "plot/page_layout.h"
#include "ui/screen.h"

namespace plot {

// The band under screen pixel (x, y) of `page`: the nearest band position across the
// plot (the nearest octave centre for octave data); nullopt off the plot.
std::optional<int> BandAtScreenPixel(const PageLayout& page, int x, int y);

// The read-out as rows of at most 80 columns, a row a curve: the band before the first
// curve, then each curve's name, its level at the band and its overall levels, and on
// the first curve's row the criteria curve's level and the first curve's excess (on a
// row of its own, first, when the row would be longer than the screen).
std::vector<std::string> ScreenReadoutRows(const BandReadout& readout);

// The cursor on a screen that shows a graph page. What it covers is kept when it is
// first shown and given back when it moves or goes, and when the cursor is destroyed.
class ScreenCursor {
 public:
  explicit ScreenCursor(ui::Screen& screen) : screen_(screen) {}
  ~ScreenCursor() { hide(); }
  ScreenCursor(const ScreenCursor&) = delete;
  ScreenCursor& operator=(const ScreenCursor&) = delete;

  // Shows the cursor at `band` (held to the page's bands) on the page `page`.
  void show(const PageLayout& page, int band);
  // Gives back what the cursor covered; nothing when it is not shown.
  void hide();
  bool shown() const { return under_.has_value(); }
  int band() const { return band_; }

 private:
  ui::Screen& screen_;
  std::optional<ui::ScreenArea> under_;
  int band_ = 0;
};

}  // namespace plot
