/*
 * Turns curve headers and band levels into fixed-width text, as separate lines for the printer and
 * as one string with "~" between rows for the work window. Both outputs share the same helpers for
 * entries, rows and ratings, so changing a mask or a width moves both. A curve table is a head
 * followed by a body, joined differently for print and screen. The NIC table reads the send,
 * receive and result curves through a struct of references and lays its bands out in two halves.
 * Its ratings are worked out from the send and receive curves, not read from the result curve.
 */
#include "reports/tabular_data.h"

#include <algorithm>

#include "core/file_kind.h"
#include "core/format_number.h"
#include "core/shared_screens.h"
#include "criteria/insulation.h"
#include "criteria/overall_levels.h"
#include "criteria/rating_methods.h"
#include "criteria/room_noise.h"
#include "ui/text.h"
#include "ui/toolkit.h"

namespace reports {
namespace {

constexpr ui::Window kWorkWindow = ui::Window::Work;
constexpr size_t kWorkWindowTextWidth = 78;
// With the 16-character entries this label width gives, three entries and two gaps take 3 * 16 + 2
// * 10 = 68 characters, which fits the 78 of the window.
constexpr int kBandLabelWidth = 5;
// The labels in NicRows are padded by hand to exactly this many characters; one of another length
// would push its values out from under the band labels.
constexpr int kRowLabelWidth = 13;
constexpr int kRowValues = 8;
constexpr std::string_view kEntryGap = "          ";  // 10 blanks between entries
constexpr std::string_view kLevelMask = "###.#";
// Its length, 7, is also the width of a band label in BandLabelRow, which keeps each label
// right-aligned with the values below it. A full row takes 13 + 8 * 7 = 69 characters.
constexpr std::string_view kRowMask = "  ###.#";

// NIC table: band rows start at window column 2, value columns at 15.
constexpr int kNicRowColumn = 2;
constexpr int kNicValueColumn = kNicRowColumn + kRowLabelWidth;
constexpr int kNicLowBand = 8;    // 125 Hz
constexpr int kNicHighBand = 16;  // 800 Hz
constexpr int kThirdOctaveLines = 10;

std::string RightJustified(std::string_view text, size_t width) {
  // The comparison comes before the subtraction because the sizes are unsigned: text longer than
  // the width gets no padding and is kept whole, not cut.
  std::string out(width > text.size() ? width - text.size() : 0, ' ');
  return out.append(text);
}

std::string Level(float value) {
  return core::FormatNumber(kLevelMask, value);
}

// The texts of a curve table's head that the printer puts on lines of their own and
// the screen writes on its first row.
std::vector<std::string> CurveHeadTexts(const core::MemoryHeader& header) {
  std::vector<std::string> texts{"Tabular Data for - " + header.fileName.shown()};
  // The kind is decided on the trimmed name, and only a bank file gets the memory number. The
  // later texts begin with a blank because the screen joins them to the first without a separator.
  if (core::KindOfName(header.fileName.trimmed()) == core::FileKind::kBank) {
    texts.push_back(" Memory -" + core::NumberText(header.memoryNumber));
  }
  texts.push_back(" Captured - " + header.captured.shown());
  return texts;
}

// The lines of a curve table after its head.
std::vector<std::string> CurveBodyLines(const core::MemoryHeader& header,
                                        const core::BandLevels& levels) {
  // One element more than there are bands, so that an entry is found by its band number; element 0
  // stays empty and is never joined.
  std::vector<std::string> entries(core::kBandCount + 1);
  for (int band = 1; band <= core::kBandCount; ++band)
    entries[band] = BandEntry(band, levels[band]);

  std::vector<std::string> lines{
      "  Note: " + header.note.shown(),
      "",
      " dB SPL. . . " + Level(header.splLevel) + " dB",
      " SPL Weight. . . " + header.splWeighting.shown(),
      " SPL Response. . " + header.splResponse.shown(),
      " Filter Weight . " + header.filterWeighting.shown(),
      " Filter Decay. . " + header.filterDecay.shown(),
      "",
  };
  auto join = [&](std::initializer_list<int> bands) {
    // The gap goes in only once the line holds something, so no line begins or ends with it.
    std::string line;
    for (int band : bands) {
      if (!line.empty()) line += kEntryGap;
      line += entries[band];
    }
    return line;
  };
  if (header.octaveData == 0) {
    for (int k = 1; k <= kThirdOctaveLines; ++k) lines.push_back(join({k, k + 10, k + 20}));
  } else {
    // 31.5 .. 500 Hz on the left, 1000 Hz .. 16 kHz on the right.
    for (int i = 2; i <= 14; i += 3) lines.push_back(join({i, i + 15}));
  }
  return lines;
}

std::string SplComparison(const NicTableData& data) {
  // The level after the equals sign is the one stored in the result header; it is not subtracted
  // here, so it follows whatever was put there.
  return " SPL Comparison - Send SPL " + Level(data.first.header.splLevel) + " dB " +
         data.first.header.splWeighting.shown() + " - Rec SPL " +
         Level(data.second.header.splLevel) + " dB " + data.second.header.splWeighting.shown() +
         " = " + Level(data.result.header.splLevel) + " dB";
}

// A view, not a copy: `values` points into the curves or deltas of the NicTableData it was built
// from and must not outlive them. `first` is an index into `values`, which need not be a band
// number.
struct NicRow {
  std::string_view label;
  std::span<const float> values;
  int first;
};

// The four rows of one half of the NIC table: bands from `firstBand`, deltas from
// `firstBand` - 7.
std::array<NicRow, 4> NicRows(const NicTableData& data, int firstBand) {
  // Levels are indexed by band but deltas from 1, hence the shift: band 8 goes with delta 1, and
  // band 16, where the second half starts, with delta 9.
  return {{{"      Send - ", data.first.levels, firstBand},
           {"   Receive - ", data.second.levels, firstBand},
           {"Difference - ", data.result.levels, firstBand},
           {" NIC Delta - ", data.nicDelta, firstBand - kNicLowBand + 1}}};
}

// A level as the rating lines show it, "48.2".
std::string Decibels(double value) {
  return criteria::DecibelText(value);
}

// "n/a 16 Hz": a method that lacks bands, named by the first of them.
std::string NotRated(const criteria::MissingBands& missing) {
  // Reads the first missing band without a check, so it is for ratings that have just reported
  // themselves not rated.
  return "n/a " + criteria::HertzText(missing.hz[0]) + " Hz";
}

std::string Signed(int value) {
  // Only the plus is added by hand: 3 gives "+3", 0 gives "0" and -2 gives "-2".
  return (value > 0 ? "+" : "") + std::to_string(value);
}

// The NIC table's "This Data is" line, with the ratings of the difference after it.
std::string NicRatedLine(const NicTableData& data) {
  // Starts with the same text as the plain line, so it can replace that line in print or be
  // written over it on the screen.
  return " This Data is " + data.result.header.dataTag.shown() + "   " +
         NicRatingText(data.first, data.second);
}

// The result refers into `state` and is meant for use within one call, while the state stays alive
// and unchanged.
NicTableData StateNicData(const core::ProgramState& state) {
  return {state.firstCurve, state.secondCurve, state.resultCurve, state.graphInfo, state.nicDelta};
}

}  // namespace

std::string BandEntry(int band, float level) {
  return RightJustified(core::bandFrequencies[band], kBandLabelWidth) + " = " + Level(level) +
         " dB";
}

std::string CurveRatingLine(const core::CurveSlot& slot) {
  // One spectrum feeds all three ratings, and each falls back to its own "n/a" text, so bands
  // missing for one method do not hide the others.
  const core::BandSpectrum spectrum = criteria::SpectrumOfCurve(slot);
  std::string line = " ";
  criteria::OverallLevels levels = criteria::LevelsOf(spectrum);
  if (levels.rated())
    line +=
        "LZ " + Decibels(levels.lz) + " LA " + Decibels(levels.la) + " LC " + Decibels(levels.lc);
  else
    line += "LZ LA LC " + NotRated(levels.missing);
  criteria::Nc2019Rating nc = criteria::RateNc2019(spectrum);
  line += "  NC(2019) " + (nc.rated() ? nc.rating : NotRated(nc.missing));
  // Tested apart from the rating, so the SIL can still follow an NC that is "n/a".
  if (nc.silKnown) line += " SIL " + Decibels(nc.sil);
  criteria::RcRating rc = criteria::RateRc(spectrum);
  line +=
      "  " + (rc.rated() ? rc.rating + " LMF " + Decibels(rc.lmf) : "RC " + NotRated(rc.missing));
  // Levels of 100 dB and more make the line longer than the work window is wide: the
  // groups are then set apart by one blank, so the line never wraps.
  if (line.size() > kWorkWindowTextWidth) {
    // The search resumes at the same position after each erase, so a run of three or more blanks
    // also shrinks to one.
    for (size_t at = line.find("  "); at != std::string::npos; at = line.find("  ", at))
      line.erase(at, 1);
  }
  return line;
}

std::string NicRatingText(const core::CurveSlot& send, const core::CurveSlot& receive) {
  const core::BandSpectrum difference =
      criteria::DifferenceOf(criteria::SpectrumOfCurve(send), criteria::SpectrumOfCurve(receive));
  criteria::WeightedRating dw = criteria::RateWeighted(difference);
  std::string text = "Dw (C; Ctr) ";
  // With a rating of 52 and adaptation terms of -1 and -5 the text reads "Dw (C; Ctr) 52 (-1;
  // -5)".
  text += dw.rated() ? std::to_string(dw.xw) + " (" + Signed(dw.c) + "; " + Signed(dw.ctr) + ")"
                     : NotRated(dw.missing);
  criteria::OutdoorIndoorClass oitc = criteria::RateOitc(difference);
  text += "   OITC " + (oitc.rated() ? std::to_string(oitc.oitc) : NotRated(oitc.missing));
  return text;
}

std::vector<std::string> CurveTableLines(const core::MemoryHeader& header,
                                         const core::BandLevels& levels) {
  // The table ends with the band entries; TabularPrintLines adds the ratings itself.
  std::vector<std::string> lines = CurveHeadTexts(header);
  std::vector<std::string> body = CurveBodyLines(header, levels);
  lines.insert(lines.end(), body.begin(), body.end());
  return lines;
}

std::string CurveTableScreenText(const core::MemoryHeader& header, const core::BandLevels& levels) {
  std::string text;
  for (const std::string& part : CurveHeadTexts(header)) text += part;
  // The "~" goes before each body line, so the head stays on row 0 and an empty body line becomes
  // an empty row.
  for (const std::string& line : CurveBodyLines(header, levels)) text += "~" + line;
  return text;
}

std::string BandRowText(std::string_view label, std::span<const float> values, int first) {
  std::string text(label);
  // Stops at the end of `values`, giving a shorter row, and a negative `first` gives the label
  // alone. The sign is tested before the cast to an unsigned index.
  for (int i = first; i < first + kRowValues && i >= 0 && static_cast<size_t>(i) < values.size();
       ++i) {
    text += core::FormatNumber(kRowMask, values[i]);
  }
  return text;
}

std::string BandLabelRow(int firstBand) {
  std::string text;
  // Stops after the last band, but `firstBand` itself has to be a valid band index. The two halves
  // of the NIC table ask for bands 8 to 15 and 16 to 23.
  for (int band = firstBand; band < firstBand + kRowValues && band <= core::kBandCount; ++band) {
    text += RightJustified(core::bandFrequencies[band], kRowMask.size());
  }
  return text;
}

std::vector<std::string> NicTableLines(const NicTableData& data) {
  const core::MemoryHeader& result = data.result.header;
  // TabularPrintLines replaces the element at index 2 with the rated line, so "This Data is" has
  // to stay third.
  std::vector<std::string> lines{
      "NIC Tabular Data for Job - " + result.fileName.shown(),
      " Captured - " + result.captured.shown(),
      " This Data is " + result.dataTag.shown(),
      SplComparison(data),
      "",
      data.graphInfo.notes[0].shown(),
      data.graphInfo.notes[1].shown(),
  };
  // As wide as a row label, so the band labels start where the values do.
  const std::string indent(kRowLabelWidth, ' ');
  for (int firstBand : {kNicLowBand, kNicHighBand}) {
    lines.insert(lines.end(), {"", "", indent + BandLabelRow(firstBand), ""});
    for (const NicRow& row : NicRows(data, firstBand))
      lines.push_back(BandRowText(row.label, row.values, row.first));
  }
  return lines;
}

std::string NicTableScreenHead(const NicTableData& data) {
  const core::MemoryHeader& result = data.result.header;
  // The heading takes the job title, where the printed table takes the result's file name. Row 4
  // is left empty by the "~~", and the notes land on rows 5 and 6, clear of the band labels on row
  // 8.
  return "NIC Tabular Data for Job - " + data.graphInfo.jobTitle[0].shown() + "~ Captured - " +
         result.captured.shown() + "~ This Data is " + result.dataTag.shown() + "~" +
         SplComparison(data) + "~~ " + data.graphInfo.notes[0].shown() + "~ " +
         data.graphInfo.notes[1].shown();
}

void ShowCurveTable(core::ProgramState& state, const core::CurveSlot& slot) {
  state.kit.ClearWindow(kWorkWindow);
  // The "~~" leaves one empty row before the ratings: a third-octave table fills rows 0 to 18 and
  // its ratings stand on row 20.
  state.kit.WriteWindow(
      kWorkWindow, CurveTableScreenText(slot.header, slot.levels) + "~~" + CurveRatingLine(slot));
}

void ShowBandRow(core::ProgramState& state, ui::WindowPlace at, std::string_view label,
                 std::span<const float> values, int first) {
  state.kit.SetWindowCursor(kWorkWindow, at);
  state.kit.WriteWindow(kWorkWindow, BandRowText(label, values, first));
}

void ShowNicTable(core::ProgramState& state) {
  const NicTableData data = StateNicData(state);
  // The head goes first because its row 2 is then overwritten by the longer line that carries the
  // ratings.
  state.kit.WriteWindow(kWorkWindow, NicTableScreenHead(data));
  // The ratings of the difference after the NIC on its row.
  state.kit.SetWindowCursor(kWorkWindow, {0, 2});
  state.kit.WriteWindow(kWorkWindow, NicRatedLine(data));
  // Each half: the band labels on row `top`, the four rows from `top` + 2.
  for (auto [firstBand, top] : {std::pair{kNicLowBand, 8}, std::pair{kNicHighBand, 16}}) {
    // Places are column, then row. The first half takes rows 8 and 10 to 13, the second 16 and 18
    // to 21, so neither overwrites the other.
    state.kit.SetWindowCursor(kWorkWindow, {kNicValueColumn, top});
    state.kit.WriteWindow(kWorkWindow, BandLabelRow(firstBand));
    int row = top + 2;
    for (const NicRow& r : NicRows(data, firstBand))
      ShowBandRow(state, {kNicRowColumn, row++}, r.label, r.values, r.first);
  }
}

std::vector<std::string> TabularPrintLines(const core::ProgramState& state) {
  if (state.graphInfo.graphMode == core::kModeNic) {
    const NicTableData data = StateNicData(state);
    std::vector<std::string> lines = NicTableLines(data);
    lines[2] = NicRatedLine(data);  // " This Data is ..." with the ratings after it
    return lines;
  }
  // Each curve table is followed by an empty line and the line of its ratings.
  std::vector<std::string> lines =
      CurveTableLines(state.firstCurve.header, state.firstCurve.levels);
  lines.insert(lines.end(), {"", CurveRatingLine(state.firstCurve)});
  if (state.secondCurve.isActive()) {
    // These separate the first curve's ratings from the second table; an inactive second curve
    // adds nothing, not even the gap.
    lines.insert(lines.end(), 3, "");
    std::vector<std::string> second =
        CurveTableLines(state.secondCurve.header, state.secondCurve.levels);
    lines.insert(lines.end(), second.begin(), second.end());
    lines.insert(lines.end(), {"", CurveRatingLine(state.secondCurve)});
  }
  return lines;
}

}  // namespace reports
