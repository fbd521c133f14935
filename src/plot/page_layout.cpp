#include "plot/page_layout.h"

#include <algorithm>

#include "criteria/octave_criteria.h"
#include "criteria/room_noise.h"
#include "plot/title_block.h"

namespace plot {
namespace {

constexpr int kDivisions = 8;  // grid divisions of 10 dB, 20 pixels each
constexpr int kDivisionsNic = 6;
constexpr int kDbPerDivision = 10;
constexpr int kDefaultNicContourShift = 90;

constexpr int kBandScaleColumn = 21;
constexpr int kBandScaleRow = 22;
constexpr int kBandScaleRowNic = 17;
// Each name sits under its octave band's vertical line: three band positions are
// 48 pixels, six columns.
constexpr const char* kBandScale = "31.5   63    125   250   500   1k    2k    4k    8k    16k";

constexpr int kDbLabelLastColumn = 17;
constexpr int kDbLabelWidth = 3;

bool HasFamily(int mode) {
  return mode == core::kModePnc || mode == core::kModeNc || mode == core::kModeNr;
}

constexpr int kRatingColumn = 20, kRatingRow = 20;

core::Parameters ParametersOf(const PageInput& input) {
  core::Parameters parameters;
  parameters.companyName1 = input.companyName1;
  parameters.companyName2 = input.companyName2;
  return parameters;
}

// The 2019 curve of a rating's whole NC over the octaves 31.5 Hz to 8 kHz (octave j at
// band position 3j - 1); none beyond the table. An NC-(SIL) rating's curve is one no
// octave exceeds, and it is the curve its number names.
std::optional<CriterionCurve> Nc2019CurveOf(const criteria::Nc2019Rating& nc) {
  if (!nc.inTable() || nc.nc == 0) return std::nullopt;
  CriterionCurve curve{nc.rating, {}};
  for (int j = 1; j < criteria::kRoomOctaves; ++j)
    curve.points.push_back({static_cast<double>(3 * j - 1), criteria::NcCurveLevel(nc.nc, j)});
  return curve;
}

}  // namespace

std::optional<CriterionCurve> RatedCriterion(const PageLayout& page) {
  if (page.ratedBy2019) return page.nc2019Curve;
  if (!page.rating || page.mode == core::kModeNic) return std::nullopt;
  for (const criteria::CriteriaLine& line : page.criteriaLines)
    if (line.points.size() >= 2 && !line.name.empty() && ui::Trim(line.name) == *page.rating)
      return CriterionCurve{*page.rating, line.points};
  return std::nullopt;
}

core::CurveSlot OctaveSumCurve(const core::CurveSlot& slot) {
  core::CurveSlot octaves = slot;
  octaves.header.octaveData = core::kTrue;
  octaves.header.filterWeighting = "Flat";
  const criteria::OctaveLevels sums = criteria::OctavesOf(criteria::SpectrumOfCurve(slot));
  core::BandSpectrum octaveSpectrum;
  octaveSpectrum.width = core::BandWidth::kOctave;
  for (int j = 0; j < criteria::kOctaveCount; ++j)
    octaveSpectrum.level[static_cast<size_t>(core::ThirdOfOctave(j))] =
        sums[static_cast<size_t>(j)];
  octaves.levels = core::BandLevelsOf(octaveSpectrum);  // the 16 Hz octave has no place there
  return octaves;
}

int NormalScaleTop(float maxLevel, bool negativeDifference) {
  int top = negativeDifference ? 40 : 80;
  // Halves go to the even neighbour (89.5 gives 90).
  if (maxLevel > 65.0f) top = criteria::RoundedScaleTop(maxLevel, 15.0f);
  return top;
}

std::vector<PageText> DbScaleTexts(int labels, int top, int step) {
  std::vector<PageText> texts;
  for (int k = 0; k < labels; ++k) {
    std::string text = std::to_string(top - k * step);
    // Right-aligned in columns 15 .. 17; a wider number grows to the left rather
    // than losing digits.
    int width = std::max(kDbLabelWidth, static_cast<int>(text.size()));
    text.insert(0, static_cast<size_t>(width) - text.size(), ' ');
    texts.push_back({kDbLabelLastColumn - width + 1, 5 * k + 1, text, TextRole::kDbScale});
  }
  return texts;
}

PageLayout LayOutPage(const PageInput& input) {
  PageLayout page;
  const int mode = input.mode;
  const bool nicMode = mode == core::kModeNic;
  page.mode = input.mode;
  page.info = input.info;
  page.info.graphMode = input.mode;
  page.negativeDifference = input.negativeDifference;

  core::CurveSlot first = input.first;
  int nicContourShift = input.nicContourShift.value_or(kDefaultNicContourShift);
  if (nicMode && !input.nicContourShift) {
    page.nic = criteria::ComputeNic(input.first, input.second, input.info.notesSet);
    criteria::ApplyNoteLines(*page.nic, page.info);
    first = page.nic->resultCurve;
    nicContourShift = page.nic->nicContourShift;
  }

  const float maxLevel = first.header.maxLevel;
  page.octaveData = first.header.octaveData != 0;
  page.divisions = nicMode ? kDivisionsNic : kDivisions;
  if (auto criteria = criteria::LayOutCriteria(mode, maxLevel, nicContourShift)) {
    page.scaleTop = criteria->scale.scaleTop;
    page.scaleStep = criteria->scale.scaleStep;
    page.dbBottom = criteria->windowBottom;
    page.dbTop = criteria->windowTop;
    page.criteriaLines = std::move(criteria->lines);
    for (const criteria::CriteriaText& text : criteria->texts) {
      bool title = &text == &criteria->texts.front();
      page.underTexts.push_back({text.column, text.row, std::string(text.text),
                                 title ? TextRole::kCriteriaTitle : TextRole::kCriteriaName});
    }
  } else {
    page.scaleTop = NormalScaleTop(maxLevel, input.negativeDifference);
    page.scaleStep = 20;
    page.dbTop = page.scaleTop;
    page.dbBottom = page.scaleTop - kDbPerDivision * page.divisions;
  }

  // The first curve alone is the difference: the second is always drawn as levels.
  const bool rcMode = mode == core::kModeRc;
  page.octaveSums = rcMode || (HasFamily(mode) && input.octaveSums && first.header.octaveData == 0);
  const core::CurveSlot& drawnFirst = page.octaveSums ? OctaveSumCurve(first) : first;
  CurveLayout firstLayout = LayOutCurve(mode, drawnFirst.header, drawnFirst.levels,
                                        kFirstCurveStyle, input.negativeDifference);
  CurveLayout firstFigure = LayOutCurve(core::kModeNormal, drawnFirst.header, drawnFirst.levels,
                                        kFirstCurveStyle, input.negativeDifference);
  if (HasFamily(mode)) {
    page.rating = criteria::RateCriteria(mode, first.levels);
    const criteria::BandSpectrum spectrum =
        input.firstBands ? *input.firstBands : criteria::SpectrumOfCurve(first);
    const std::optional<criteria::Nc2019Rating> nc2019 =
        input.octaveSums && input.nc2019 && mode == core::kModeNc
            ? std::optional(criteria::RateNc2019(spectrum))
            : std::nullopt;
    if (nc2019 && nc2019->rated()) {
      page.rating = nc2019->rating;
      page.ratedBy2019 = true;
      page.nc2019Curve = Nc2019CurveOf(*nc2019);
    } else if (page.octaveSums) {
      // Rated as drawn: by the octave sums, with the family's classic rule where an
      // octave has no level (and where the 2019 rule lacks a band it needs).
      const criteria::OctaveCriteriaRating octaves =
          criteria::RateCriteriaOnOctaves(mode, spectrum);
      page.rating =
          octaves.rated() ? octaves.rating : criteria::RateCriteria(mode, drawnFirst.levels);
    }
    first.header.dataTag = *page.rating;
  }
  // The RC rating with its quality is longer than a data tag: the tag keeps "RC-35",
  // the rating line shows "RC-35(N)".
  std::string rcRating;
  if (rcMode) {
    criteria::RcRating rc =
        criteria::RateRc(input.firstBands ? *input.firstBands : criteria::SpectrumOfCurve(first));
    rcRating = rc.rated() ? rc.rating : "RC----";
    page.rating = rc.rated() ? "RC-" + std::to_string(rc.rc) : rcRating;
    first.header.dataTag = *page.rating;
  }
  RefreshAnnotations(first.header, page.info, ParametersOf(input));
  // The title block's fields hold 14 characters of a name; a figure has room for more.
  const bool ownNames = page.info.titleLinesSet != core::kTrue;
  const std::string company1(ownNames ? ui::Trim(input.companyName1)
                                      : ui::Trim(page.info.companyTitle1.shown()));
  const std::string company2(ownNames ? ui::Trim(input.companyName2)
                                      : ui::Trim(page.info.companyTitle2.shown()));
  page.company = company1;
  if (!company2.empty()) page.company += company1.empty() ? company2 : "  -  " + company2;
  page.curves.push_back({std::move(first), std::move(firstLayout), std::move(firstFigure)});
  if (!nicMode && input.second.isActive()) {
    const core::CurveSlot& second = page.octaveSums ? OctaveSumCurve(input.second) : input.second;
    page.curves.push_back(
        {input.second, LayOutCurve(mode, second.header, second.levels, kSecondCurveStyle, false),
         LayOutCurve(core::kModeNormal, second.header, second.levels, kSecondCurveStyle, false)});
  }

  page.texts.push_back({kBandScaleColumn, nicMode ? kBandScaleRowNic : kBandScaleRow, kBandScale,
                        TextRole::kBandScale});
  std::vector<PageText> titleBlock = TitleBlockTexts(page.info);
  page.texts.insert(page.texts.end(), titleBlock.begin(), titleBlock.end());
  if (rcMode)
    page.texts.push_back(
        {kRatingColumn, kRatingRow, "This Data is " + rcRating, TextRole::kRating});
  // The title block's 14-column lines end where a dB label of four or more digits
  // begins, and their blank padding would erase its first digit: the labels come
  // after it, so the scale never shows a wrong number.
  std::vector<PageText> dbScale = DbScaleTexts(nicMode ? 4 : 5, page.scaleTop, page.scaleStep);
  page.texts.insert(page.texts.end(), dbScale.begin(), dbScale.end());
  // The count may come from a graph file: never read past the table.
  const int labelCount = std::clamp<int>(page.info.labelCount, 0, core::kMaxLabels);
  for (int i = 1; i <= labelCount; ++i) {
    const core::Label& label = input.labels[static_cast<size_t>(i)];
    page.texts.push_back({label.labelColumn, label.labelRow, label.labelText, TextRole::kLabel});
  }
  return page;
}

std::string GraphIdOf(const PageInput& input) {
  core::GraphInfo info = input.info;
  RefreshAnnotations(input.first.header, info, ParametersOf(input));
  return std::string(info.graphId.shown());
}

}  // namespace plot
