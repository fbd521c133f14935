#include "criteria/noise_criteria.h"

#include <algorithm>
#include <cmath>

#include "criteria/nic.h"
#include "criteria/room_noise.h"

namespace criteria {
namespace {

// Octave bands 31.5 Hz .. 8 kHz (band indices 2, 5, .. 26).
constexpr ReferenceCurve pncCurves[] = {
    {{58, 43, 35, 28, 21, 15, 10, 8, 8}, "PNC-15", 15},
    {{59, 46, 39, 32, 26, 20, 15, 13, 13}, "PNC-20", 20},
    {{60, 49, 43, 37, 31, 25, 20, 18, 18}, "PNC-25", 25},
    {{61, 52, 46, 41, 35, 30, 25, 23, 23}, "PNC-30", 30},
    {{62, 55, 50, 45, 40, 35, 30, 28, 28}, "PNC-35", 35},
    {{64, 59, 54, 50, 45, 40, 35, 33, 33}, "PNC-40", 40},
    {{67, 63, 58, 54, 50, 45, 41, 38, 38}, "PNC-45", 45},
    {{70, 66, 62, 58, 54, 50, 46, 43, 43}, "PNC-50", 50},
    {{73, 70, 66, 62, 59, 55, 51, 48, 48}, "PNC-55", 55},
    {{76, 73, 69, 66, 63, 59, 56, 53, 53}, "PNC-60", 60},
    {{79, 76, 73, 70, 67, 64, 61, 58, 58}, "PNC-65", 65},
};

// Octave bands 63 Hz .. 8 kHz (band indices 5, 8, .. 26).
constexpr ReferenceCurve ncCurves[] = {
    {{47, 36, 29, 22, 17, 14, 12, 11}, "NC-15", 15},
    {{50, 41, 33, 26, 22, 19, 17, 16}, "NC-20", 20},
    {{54, 44, 37, 31, 27, 24, 22, 21}, "NC-25", 25},
    {{57, 48, 41, 36, 31, 29, 28, 27}, "NC-30", 30},
    {{60, 52, 45, 40, 36, 34, 33, 32}, "NC-35", 35},
    {{64, 57, 50, 45, 41, 39, 38, 37}, "NC-40", 40},
    {{67, 60, 54, 49, 46, 44, 43, 42}, "NC-45", 45},
    {{71, 64, 58, 54, 51, 49, 48, 47}, "NC-50", 50},
    {{74, 67, 62, 58, 56, 54, 53, 52}, "NC-55", 55},
    {{77, 71, 67, 63, 61, 59, 58, 57}, "NC-60", 60},
    {{80, 75, 71, 68, 66, 64, 63, 62}, "NC-65", 65},
    {{83, 79, 75, 72, 71, 70, 69, 68}, "NC-70", 70},
};

// Octave bands 31.5 Hz .. 8 kHz (band indices 2, 5, .. 26).
constexpr ReferenceCurve nrCurves[] = {
    {{62, 43, 31, 21, 15, 10, 7, 4, 2}, "NR-10", 10},
    {{66, 47, 35, 26, 19, 15, 12, 9, 7}, "NR-15", 15},
    {{69, 51, 39, 31, 24, 20, 17, 14, 13}, "NR-20", 20},
    {{72, 55, 44, 35, 29, 25, 22, 20, 18}, "NR-25", 25},
    {{76, 59, 48, 40, 34, 30, 27, 25, 23}, "NR-30", 30},
    {{79, 63, 52, 45, 39, 35, 32, 30, 28}, "NR-35", 35},
    {{83, 67, 57, 49, 44, 40, 37, 35, 33}, "NR-40", 40},
    {{86, 71, 61, 54, 48, 45, 42, 40, 38}, "NR-45", 45},
    {{89, 75, 65, 59, 53, 50, 47, 45, 43}, "NR-50", 50},
    {{93, 79, 70, 63, 58, 55, 52, 50, 49}, "NR-55", 55},
    {{96, 83, 74, 68, 63, 60, 57, 55, 54}, "NR-60", 60},
    {{100, 87, 78, 72, 68, 65, 62, 61, 59}, "NR-65", 65},
    {{103, 91, 83, 77, 73, 70, 68, 66, 64}, "NR-70", 70},
    {{106, 95, 87, 82, 78, 75, 73, 71, 69}, "NR-75", 75},
    {{110, 99, 91, 86, 82, 80, 78, 76, 74}, "NR-80", 80},
    {{113, 103, 96, 91, 87, 85, 83, 81, 80}, "NR-85", 85},
    {{117, 107, 100, 96, 92, 90, 88, 86, 85}, "NR-90", 90},
    {{120, 111, 105, 100, 97, 95, 93, 91, 90}, "NR-95", 95},
    {{123, 115, 109, 105, 102, 100, 98, 96, 95}, "NR-100", 100},
};

constexpr int kPncFirstBand = 2;
constexpr int kNcFirstBand = 5;
constexpr int kLastOctaveBand = 26;  // 8 kHz

constexpr int kScaleStep = 20;
constexpr int kTitleRow = 1;
constexpr int kNameColumn = 71;

// The NR family up to NR-80 on the 0 .. 80 scale; all of it on 40 .. 120.
constexpr float kNrLowScaleLimit = 80;
constexpr size_t kNrLowScaleCurves = 15;

constexpr int kNicDivisions = 6;  // 10 dB each
constexpr int kNicScaleTop = 60;
constexpr float kNicScaleLimit = 60;
constexpr uint16_t kNicMarkPattern = 0xFF00;
constexpr int kNicMarkIndex = 7;  // 500 Hz, band 14

struct CurveName {
  int row;
  std::string_view text;
};

struct FamilyPage {
  int titleColumn;
  std::string_view title;
  size_t curvesDrawn;
  std::span<const CurveName> names;
};

constexpr CurveName kPncNames[] = {
    {8, " PNC-60 "}, {10, " PNC-50 "}, {13, " PNC-40 "}, {15, " PNC-30 "}, {18, " PNC-20 "}};
constexpr CurveName kNcNames[] = {{6, " NC-70 "},  {9, " NC-60 "},  {12, " NC-50 "},
                                  {14, " NC-40 "}, {17, " NC-30 "}, {19, " NC-20 "}};
constexpr CurveName kNrLowNames[] = {{3, " NR-80 "},  {5, " NR-70 "},  {8, " NR-60 "},
                                     {10, " NR-50 "}, {13, " NR-40 "}, {15, " NR-30 "},
                                     {18, " NR-20 "}, {21, " NR-10 "}};
constexpr CurveName kNrHighNames[] = {{7, " NR-100 "}, {10, " NR-90 "}, {13, " NR-80 "},
                                      {15, " NR-70 "}, {18, " NR-60 "}, {21, " NR-50 "}};

FamilyPage PageOf(int mode, float maxLevel) {
  switch (mode) {
    case core::kModePnc:
      return {55, " Prefered Noise Criteria ", std::size(pncCurves), kPncNames};
    case core::kModeNc:
      return {58, " Noise Criteria Graph ", std::size(ncCurves), kNcNames};
    default:
      if (maxLevel > kNrLowScaleLimit)
        return {55, " Noise Rating Criteria ", std::size(nrCurves), kNrHighNames};
      return {55, " Noise Rating Criteria ", kNrLowScaleCurves, kNrLowNames};
  }
}

bool FitsPnc(const ReferenceCurve& curve, const core::BandLevels& levels) {
  int count = 0;
  for (int j = 0; j < 9; ++j) {
    int band = 3 * j + kPncFirstBand;
    float k = curve.levels[j];
    float level = levels[band];
    if (level > k + 2) return false;
    if (level > k) {
      // At the two ends the band is its own neighbour.
      int lo = std::max(band - 3, kPncFirstBand);
      int hi = std::min(band + 3, kLastOctaveBand);
      if (levels[lo] > k - 1 && levels[hi] > k - 1) ++count;
    }
  }
  return count < 2;
}

bool FitsNc(const ReferenceCurve& curve, const core::BandLevels& levels) {
  int count = 0, below = 0;
  for (int j = 0; j < 8; ++j) {
    float k = curve.levels[j];
    float level = levels[3 * j + kNcFirstBand];
    if (level < k - 3) {
      ++below;
    } else if (level > k + 3) {
      return false;
    } else if (level > k) {
      ++count;
    }
  }
  return count == 0 || (count < 2 && below > 4);
}

bool FitsNr(const ReferenceCurve& curve, const core::BandLevels& levels) {
  for (int j = 0; j < 9; ++j) {
    if (!(levels[3 * j + kPncFirstBand] <= curve.levels[j])) return false;
  }
  return true;
}

void LayOutFamily(std::vector<CriteriaLine>& lines, const CriteriaFamily& family, size_t count) {
  for (size_t i = 0; i < count && i < family.curves.size(); ++i) {
    const ReferenceCurve& curve = family.curves[i];
    CriteriaLine line;
    line.name = curve.name;
    for (int j = 0; j < family.columns; ++j) {
      line.points.push_back({static_cast<double>(family.firstBand + 3 * j), curve.levels[j]});
    }
    lines.push_back(std::move(line));
  }
}

// The RC Mark II page: the curves RC-25 to RC-50 over the octaves 31.5 Hz to 8 kHz,
// each named at the right edge like the NC page's; the dB window is the NC page's.
constexpr int kRcScaleTop = 90;
constexpr int kRcFirstCurve = 25, kRcLastCurve = 50, kRcCurveStep = 5;
constexpr int kRcNamedStep = 10;
constexpr int kRcTitleColumn = 54;
constexpr std::string_view kRcNames[] = {" RC-50 ", " RC-40 ", " RC-30 "};
// Every curve's own name, for the report figure, which labels each line.
constexpr std::string_view kRcLineNames[] = {"RC-25", "RC-30", "RC-35", "RC-40", "RC-45", "RC-50"};

void LayOutRcFamily(CriteriaLayout& layout) {
  for (int n = kRcFirstCurve; n <= kRcLastCurve; n += kRcCurveStep) {
    CriteriaLine line;
    line.name = kRcLineNames[(n - kRcFirstCurve) / kRcCurveStep];
    for (int j = 1; j <= 9; ++j)  // 31.5 Hz .. 8 kHz at band positions 2 .. 26
      line.points.push_back({static_cast<double>(3 * j - 1), RcCurveLevel(n, j)});
    layout.lines.push_back(std::move(line));
  }
  layout.texts.push_back({kRcTitleColumn, kTitleRow, " RC Mark II Room Criteria "});
  // Two pixels a dB and eight a text row: the name sits in the row of its curve's end.
  int k = 0;
  for (int n = kRcLastCurve; n > kRcFirstCurve; n -= kRcNamedStep) {
    const double end = RcCurveLevel(n, 9);
    const int row = static_cast<int>(std::ceil(0.5 + (kRcScaleTop - end) / 4));
    layout.texts.push_back({kNameColumn, row, kRcNames[k++]});
  }
}

void LayOutNicContour(std::vector<CriteriaLine>& lines, int shift) {
  auto level = [shift](int k) { return static_cast<double>(nicContour[k] - shift); };
  CriteriaLine contour;
  for (int k = 1; k <= kNicBands; ++k) {
    contour.points.push_back({static_cast<double>(kNicFirstBand + k - 1), level(k)});
  }
  lines.push_back(std::move(contour));
  const int markBand = kNicMarkIndex + kNicFirstBand - 1;
  CriteriaLine mark;
  mark.points = {{0, level(kNicMarkIndex)}, {static_cast<double>(markBand), level(kNicMarkIndex)}};
  mark.pattern = kNicMarkPattern;
  lines.push_back(std::move(mark));
}

}  // namespace

std::optional<CriteriaFamily> FamilyOf(int mode) {
  switch (mode) {
    case core::kModePnc:
      return CriteriaFamily{kPncFirstBand, 9, pncCurves, "PNC---"};
    case core::kModeNc:
      return CriteriaFamily{kNcFirstBand, 8, ncCurves, "NC----"};
    case core::kModeNr:
      return CriteriaFamily{kPncFirstBand, 9, nrCurves, "NR---"};
    default:
      return std::nullopt;
  }
}

int RoundedScaleTop(float maxLevel, float margin) {
  double rounded = std::nearbyint(std::min(maxLevel + margin, 1.0e6f));
  return 10 * (static_cast<int>(rounded) / 10);
}

const ReferenceCurve* FittedCurve(int mode, const core::BandLevels& levels) {
  std::optional<CriteriaFamily> family = FamilyOf(mode);
  if (!family) return nullptr;
  auto fits = mode == core::kModePnc ? FitsPnc : mode == core::kModeNc ? FitsNc : FitsNr;
  for (const ReferenceCurve& curve : family->curves) {
    if (fits(curve, levels)) return &curve;
  }
  return nullptr;
}

std::string RateCriteria(int mode, const core::BandLevels& levels) {
  std::optional<CriteriaFamily> family = FamilyOf(mode);
  if (!family) return {};
  const ReferenceCurve* curve = FittedCurve(mode, levels);
  return std::string(curve ? curve->name : family->noMatch);
}

std::optional<CriteriaScale> CriteriaScaleOf(int mode, float maxLevel) {
  switch (mode) {
    case core::kModePnc:
      return CriteriaScale{80, kScaleStep};
    case core::kModeNc:
      return CriteriaScale{90, kScaleStep};
    case core::kModeNr:
      return CriteriaScale{maxLevel > kNrLowScaleLimit ? 120 : 80, kScaleStep};
    case core::kModeNic:
      return CriteriaScale{maxLevel > kNicScaleLimit ? RoundedScaleTop(maxLevel, 10) : kNicScaleTop,
                           kScaleStep};
    case core::kModeRc:
      return CriteriaScale{kRcScaleTop, kScaleStep};
    default:
      return std::nullopt;
  }
}

std::optional<CriteriaLayout> LayOutCriteria(int mode, float maxLevel, int nicContourShift) {
  std::optional<CriteriaScale> scale = CriteriaScaleOf(mode, maxLevel);
  if (!scale) return std::nullopt;
  CriteriaLayout layout;
  layout.scale = *scale;
  // Eight divisions of 10 dB, six in NIC mode.
  const int span = mode == core::kModeNic ? 10 * kNicDivisions : 80;
  layout.windowBottom = scale->scaleTop - span;
  layout.windowTop = scale->scaleTop;
  if (mode == core::kModeNic) {
    layout.texts.push_back({55, kTitleRow, " NIC Calculation "});
    LayOutNicContour(layout.lines, nicContourShift);
    return layout;
  }
  if (mode == core::kModeRc) {
    LayOutRcFamily(layout);
    return layout;
  }
  FamilyPage page = PageOf(mode, maxLevel);
  LayOutFamily(layout.lines, *FamilyOf(mode), page.curvesDrawn);
  layout.texts.push_back({page.titleColumn, kTitleRow, page.title});
  for (const CurveName& name : page.names)
    layout.texts.push_back({kNameColumn, name.row, name.text});
  return layout;
}

}  // namespace criteria
