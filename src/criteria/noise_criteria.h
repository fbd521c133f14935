#pragma once
// The NC, PNC and NR rating curves: rating a curve against a family, and drawing the
// family (or the NIC contour) behind the measured curve on the plot page.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/curve_model.h"
#include "ui/screen.h"

namespace criteria {

// One reference curve: its levels in whole dB for the family's octave bands, and its
// name, which is also the rating text.
struct ReferenceCurve {
  std::array<float, 9> levels;  // NC curves use the first 8
  std::string_view name;
  int value = 0;  // the number of the name: 40 for "NC-40"
};

struct CriteriaFamily {
  int firstBand;  // band index of column 0; column j is band firstBand + 3j
  int columns;
  std::span<const ReferenceCurve> curves;  // lowest first
  std::string_view noMatch;                // the rating when no curve fits
};

// mode 1 PNC, 2 NC, 3 NR; nullopt for any other mode.
std::optional<CriteriaFamily> FamilyOf(int mode);

// The rating of `levels` in the family of `mode`, such as "NC-35", or "PNC---",
// "NC----", "NR---" when no curve fits; empty for a mode without a family. Only the
// octave-centre bands count, each level as held (an empty band counts as 0 dB).
std::string RateCriteria(int mode, const core::BandLevels& levels);

// The reference curve that rating names; nullptr when no curve fits or the mode has
// no family.
const ReferenceCurve* FittedCurve(int mode, const core::BandLevels& levels);

struct CriteriaScale {
  int scaleTop = 80;
  int scaleStep = 20;
};

// A scale top from a maximum level plus a margin: rounded, halves to even, then down
// to a multiple of 10. An absurd level from a damaged file is held to a range that an
// int holds.
int RoundedScaleTop(float maxLevel, float margin);

// The dB value at the top of the scale for `mode` (1 to 4) and the first curve's
// `maxLevel`; nullopt for mode 0.
std::optional<CriteriaScale> CriteriaScaleOf(int mode, float maxLevel);

// One line behind the measured curve: a reference curve with its name, or the NIC
// contour and its mark (no name). Points are band positions (band i at x = i) and dB.
struct CriteriaLine {
  std::vector<ui::Point> points;
  uint16_t pattern = 0xFFFF;  // stepped per pixel on the screen
  std::string_view name;
};

// A text of the criteria page at a 1-based cell: the title, or a curve's name at
// the row where the curve passes the right edge.
struct CriteriaText {
  int column = 1, row = 1;
  std::string_view text;
};

// What the criteria part of a page shows: the scale, the dB window of the plot, the
// lines and the texts. Each text blanks its cells, so it is drawn after the lines.
struct CriteriaLayout {
  CriteriaScale scale;
  double windowBottom = 0, windowTop = 80;
  std::vector<CriteriaLine> lines;
  std::vector<CriteriaText> texts;
};

// The reference family of `mode` 1 to 3, or for mode 4 the NIC contour lowered by
// `nicContourShift` dB with its mark at the NIC value; nullopt for mode 0.
std::optional<CriteriaLayout> LayOutCriteria(int mode, float maxLevel, int nicContourShift);

}  // namespace criteria
