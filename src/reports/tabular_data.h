#pragma once
// Tabular data: the header and the 30 band levels of a curve, or the NIC table of a
// send and a receive curve, as lines for the printer and as text for work window 1.
//
// The line builders are pure (values in, lines out) so that other tools print the
// same tables; the Show and Print commands below them talk to the window and the
// printer.

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/curve_model.h"
#include "core/program_state.h"
#include "ui/toolkit.h"

namespace reports {

// One band of a curve table, 16 characters: the band label right-justified in 5, " = ",
// the level by "###.#" and " dB". A level too wide for its mask makes it longer.
std::string BandEntry(int band, float level);

// The printed lines of one curve table, without line ends.
std::vector<std::string> CurveTableLines(const core::MemoryHeader& header,
                                         const core::BandLevels& levels);

// The same table as one text for work window 1, "~" starting each new row. The file,
// memory and capture texts share the first row.
std::string CurveTableScreenText(const core::MemoryHeader& header, const core::BandLevels& levels);

// A 13-character row label and the 8 values from index `first` on, "  ###.#" each.
std::string BandRowText(std::string_view label, std::span<const float> values, int first);

// The labels of bands `firstBand` to `firstBand` + 7, each right-justified in 7.
std::string BandLabelRow(int firstBand);

// What a NIC table shows: the send, receive and result curves, the graph's job title
// and notes, and the deltas of the fitted contour (index 1 to 16).
struct NicTableData {
  const core::CurveSlot& first;
  const core::CurveSlot& second;
  const core::CurveSlot& result;
  const core::GraphInfo& graphInfo;
  const std::array<float, 17>& nicDelta;
};

// The printed lines of the NIC table, without line ends.
std::vector<std::string> NicTableLines(const NicTableData& data);

// Rows 0 to 6 of the NIC table on the screen as one text, "~" starting each new row;
// the band rows below them are placed by ShowNicTable.
std::string NicTableScreenHead(const NicTableData& data);

// The ratings of a curve's flat levels as one line of at most 75 characters for levels
// below 100 dB, and never wider than the work window: LZ, LA and LC, the NC of today with
// its SIL, and RC Mark II with its LMF, in dB ("n/a" and the first band it lacks where a
// method cannot rate).
std::string CurveRatingLine(const core::CurveSlot& slot);

// The ratings of a NIC pair's difference, send - receive: Dw (C; Ctr) and OITC.
std::string NicRatingText(const core::CurveSlot& send, const core::CurveSlot& receive);

// --- Commands ---

// Clears work window 1 and writes one curve table into it.
void ShowCurveTable(core::ProgramState& state, const core::CurveSlot& slot);
// Writes the NIC table into work window 1, which the caller has cleared.
void ShowNicTable(core::ProgramState& state);
// Writes a band row at a place of work window 1.
void ShowBandRow(core::ProgramState& state, ui::WindowPlace at, std::string_view label,
                 std::span<const float> values, int first);

// The lines Print Tabular sends: the NIC table in NIC mode; otherwise the first curve's
// table and, when the second curve is active, three empty lines and its table.
std::vector<std::string> TabularPrintLines(const core::ProgramState& state);

}  // namespace reports
