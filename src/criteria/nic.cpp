#include "criteria/nic.h"

#include <cmath>
#include <string>
#include <string_view>

#include "core/format_number.h"
#include "ui/text.h"

namespace criteria {
namespace {

constexpr float kMaxDeficiency = 8;  // dB below the contour in any one band
constexpr float kMaxDeficiencySum = 32;
constexpr size_t kNoteNameLength = 6;

// The part of a file name before its first "." (the whole name when it has none), at
// most 6 characters, without trailing blanks.
std::string NoteName(const core::FixedText<14>& fileName) {
  std::string_view name = fileName.view();
  name = name.substr(0, std::min(name.find('.'), kNoteNameLength));
  return std::string(ui::TrimRight(name, ui::kBlankOrZero));
}

core::FixedText<75> NoteLine(std::string_view role, const core::MemoryHeader& header) {
  std::string line(role);
  line += NoteName(header.fileName) + " Memory " + core::NumberText(header.memoryNumber) + " - ";
  line += header.note.shown();
  return core::FixedText<75>(line);
}

}  // namespace

const std::array<int, kNicBands + 1> nicContour = {0,  74, 77, 80, 83, 86, 89, 90, 91,
                                                   92, 93, 94, 94, 94, 94, 94, 94};

NicResult ComputeNic(const core::CurveSlot& first, const core::CurveSlot& second,
                     int16_t notesSet) {
  NicResult result;
  result.octaveWarning = first.header.octaveData != 0 || second.header.octaveData != 0;

  core::CurveSlot& out = result.resultCurve;
  core::ResetToUserCurve(out.header);
  out.levels.fill(0.0f);
  out.header.maxLevel = -1.0f;
  std::array<float, kNicBands + 1> difference{};
  for (int k = 1; k <= kNicBands; ++k) {
    int band = k + kNicFirstBand - 1;
    float d = std::fabs(first.levels[band] - second.levels[band]);
    difference[k] = d;
    out.levels[band] = d;
    if (d > out.header.maxLevel) out.header.maxLevel = d;
  }

  // Lower the contour from 90 until no band lies more than 8 dB below it and the
  // deficiencies add up to at most 32 dB; a level that is not a number counts as no
  // deficiency, as the comparisons leave it.
  int n = kNicTopPosition;
  for (; n >= 1; --n) {
    const float lowered = static_cast<float>(kNicTopPosition - n);
    float sum = 0;
    float deficiency = 0;
    for (int k = 1; k <= kNicBands; ++k) {
      float d = difference[k] - (static_cast<float>(nicContour[k]) - lowered);
      result.nicDelta[k] = d;
      deficiency = -d;
      if (deficiency > kMaxDeficiency) break;
      if (deficiency > 0) sum += deficiency;
      if (sum > kMaxDeficiencySum) break;
    }
    if (!(deficiency > kMaxDeficiency) && !(sum > kMaxDeficiencySum)) break;
  }
  // When no position from 90 down to 1 fits, the loop ends with n = 0: NIC 0.
  result.nic = n;
  result.nicContourShift = kNicTopPosition - n;

  if (notesSet != core::kTrue) {
    result.noteLines = std::array<core::FixedText<75>, 2>{NoteLine("   Send - ", first.header),
                                                          NoteLine("Receive - ", second.header)};
  }

  out.header.fileName = first.header.fileName;
  out.header.splLevel = first.header.splLevel - second.header.splLevel;
  out.header.dataTag = "NIC" + core::NumberText(n);
  out.header.captured = first.header.captured;
  return result;
}

void ApplyNoteLines(const NicResult& nic, core::GraphInfo& info) {
  if (!nic.noteLines) return;
  info.notes[0] = (*nic.noteLines)[0];
  info.notes[1] = (*nic.noteLines)[1];
  info.notesSet = core::kTrue;
}

}  // namespace criteria
