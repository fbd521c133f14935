#pragma once
// The graph page as the report figure in the window: drawn at the window's own size,
// in colour, with up to eight curves and a band cursor whose read-out stands on the
// page under the plot.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/curve_model.h"
#include "plot/figure_layout.h"
#include "plot/page_layout.h"
#include "plot/report_painter.h"
#include "ui/figure.h"

namespace plot {

// Curves the figure view shows together: the page's one or two and those added to it.
inline constexpr int kMaxViewCurves = 8;

// What the band cursor reads at one band.
struct CurveReading {
  std::string name;              // the curve's file (and memory or frame)
  std::optional<double> level;   // dB at the band; none when the band has no value
  std::optional<double> lz, la;  // overall levels: flat and A-weighted energy sums
};

struct BandReadout {
  int band = 1;          // 1 (25 Hz) to 30 (20 kHz)
  std::string bandName;  // "1000 Hz"
  std::vector<CurveReading> curves;
  // NC, PNC and NR pages: the rating curve of the first curve, its level at the band
  // (along its line between octave centres) and how far the first curve lies above it.
  std::string criteriaName;
  std::optional<double> criteriaLevel, excess;
};

// The readout of `page` at `band` (held to 1 .. 30).
BandReadout ReadBand(const PageLayout& page, int band);

// The readout in words, a line each: the band with the criteria curve, then a line a
// curve ("OFFICE.MEM   36.4 dB   overall 48.2 dB, 45.1 dB(A)").
std::vector<std::string> ReadoutLines(const BandReadout& readout);

// The cursor stops at the octave centres only: the first curve holds octave bands, or
// the page draws the curves as octave sums (RC).
bool CursorOnOctaves(const PageLayout& page);

// The band `steps` bands on from `band`: every third, or the octave centres where the
// cursor stops at them; held to the ends.
int StepBand(const PageLayout& page, int band, int steps);

// The band under the point `fractionX` (0 left edge .. 1 right edge) across a figure
// drawn at `size`; nullopt off the plot.
std::optional<int> BandAtFraction(const PageLayout& page, FigureSize size, double fractionX);

// Adds `slot` to the layout as one more curve, laid out as the second curve is.
void AddViewCurve(PageLayout& page, const core::CurveSlot& slot);

// The figure with its cursor. Painting at one size keeps the figure without the
// cursor, so a cursor that moves repaints the cursor and the read-out alone.
class FigureView : public ui::Figure {
 public:
  FigureView(PageLayout page, int band);

  void paint(uint32_t* pixels, int width, int height, int stride) const override;
  std::string encodePng(int width, int height) const override;
  std::string text() const override;

  const PageLayout& page() const { return *page_; }
  int band() const { return band_; }
  // The same figure with the cursor at another band; the kept picture goes along.
  std::shared_ptr<FigureView> withBand(int band) const;

 private:
  struct Kept {
    std::mutex lock;
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // the figure without cursor, rows of `width`
  };
  void paintCursor(uint32_t* pixels, int width, int height, int stride) const;

  std::shared_ptr<const PageLayout> page_;
  int band_;
  std::shared_ptr<Kept> kept_;
};

}  // namespace plot
