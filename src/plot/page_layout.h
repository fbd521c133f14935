#pragma once
// The graph page decided as values: scales, the points of each curve, the criteria
// curves and the texts in their cells. Painters draw a layout and decide nothing; the
// command that shows a page applies what the layout decided to the program's state.

#include <optional>
#include <string>
#include <vector>

#include "core/band_spectrum.h"
#include "core/curve_model.h"
#include "core/labels.h"
#include "criteria/band_spectrum.h"
#include "criteria/nic.h"
#include "criteria/noise_criteria.h"
#include "plot/curve_drawing.h"
#include "plot/page_text.h"

namespace plot {

// What the page shows.
struct PageInput {
  int16_t mode = core::kModeNormal;
  core::CurveSlot first;
  core::CurveSlot second;  // drawn when active, except in NIC mode
  core::GraphInfo info;    // title block, notes and the user's flags
  core::LabelTable labels;
  std::string companyName1, companyName2;
  // The first curve is a difference with negative bands (it changes the scale, and
  // its bands at 0 dB are values).
  bool negativeDifference = false;
  // NIC mode: with a shift, `first` is drawn as the difference against the contour
  // lowered that far; without one, the NIC of `first` and `second` is fitted and its
  // difference drawn.
  std::optional<int> nicContourShift;
  // The first curve's flat band data when it holds bands its slot cannot (a CSV row's
  // 16 Hz octave): the RC rating reads them; without it, the slot's bands.
  std::optional<core::BandSpectrum> firstBands;
  // A family page (NC, PNC, NR) draws a third-octave first curve as its octave sums, each
  // the energy sum of its three thirds, and rates it by them with the family's rule, as
  // the RC page always does: for a report whose method rates octave sums.
  bool octaveSums = false;
  // With `octaveSums` on an NC page: rated by the 2019 NC rule (tangency or NC-(SIL)) on
  // the octave sums, or on the octaves of an octave curve, rather than the classic rule,
  // for a report whose first method rating octave sums is it.
  bool nc2019 = false;
};

// The criterion curve a rating names: its name and its points, band positions and dB
// as a criteria line's.
struct CriterionCurve {
  std::string name;  // "NC-43"
  std::vector<ui::Point> points;
};

// A laid-out curve with the slot it shows (for legends and tables).
struct PageCurve {
  core::CurveSlot slot;
  CurveLayout layout;  // as the screen draws it: within the bands its criteria span
  // Every band the curve has, as the report figure draws it, so that no measured level
  // is left off a figure (the criteria's reference curves span fewer bands).
  CurveLayout figure;
};

struct PageLayout {
  int16_t mode = core::kModeNormal;
  bool octaveData = false;  // the first curve holds octave bands: the sparser grid
  int divisions = 8;        // grid divisions of 10 dB
  // The plot's logical window: band positions 0 .. 31 across, dB up.
  double bandPositions = 31;
  double dbBottom = 0, dbTop = 80;
  int scaleTop = 80, scaleStep = 20;

  std::vector<criteria::CriteriaLine> criteriaLines;
  std::vector<PageCurve> curves;  // the first curve first
  // The criteria title and names, drawn under the measured curves; then every other
  // text, drawn over them in this order (a later text wins a shared cell).
  std::vector<PageText> underTexts;
  std::vector<PageText> texts;

  core::GraphInfo info;  // the annotations as the page shows them
  // The company names as a figure heads the page (code page 437): the parameters' names
  // whole where the title block is filled from them, else the title block's own lines.
  std::string company;
  std::optional<std::string> rating;       // criteria modes: the first curve's new data tag
  std::optional<criteria::NicResult> nic;  // NIC mode, fitted: the result and its warning
  bool negativeDifference = false;         // the page was drawn as a negative difference
  // The first curve is drawn as the octave sums of its thirds (the RC page's, and a
  // family page's when its input asks): a figure draws the thirds lighter behind them.
  bool octaveSums = false;
  // The page is rated by the 2019 NC rule: `nc2019Curve` is the 2019 curve of that whole
  // NC over the octaves 31.5 Hz to 8 kHz (none beyond the table), and the family's drawn
  // curves name no rating.
  bool ratedBy2019 = false;
  std::optional<CriterionCurve> nc2019Curve;
};

PageLayout LayOutPage(const PageInput& input);

// The graph id the page shows (the user's, or one made from the first curve's file name
// and memory), without laying the page out.
std::string GraphIdOf(const PageInput& input);

// The criterion curve of the page's rating: the 2019 curve of a page rated by that rule,
// else the drawn curve its rating names ("NC-40"); none when it names none ("NC----",
// ">NC-70") or in NIC mode.
std::optional<CriterionCurve> RatedCriterion(const PageLayout& page);

// The dB labels of the scale, as the page writes them.
std::vector<PageText> DbScaleTexts(int labels, int top, int step);

// The curve as the RC page draws it: its flat octave levels, a 1/3-octave curve's
// octaves summed from their thirds, since the RC curves and the rating are octave
// levels.
core::CurveSlot OctaveSumCurve(const core::CurveSlot& slot);

// The dB value at the top of the Normal graph.
int NormalScaleTop(float maxLevel, bool negativeDifference);

}  // namespace plot
