#include "reports/lotus_export.h"

#include <optional>
#include <vector>

#include "core/confirm_new_file.h"
#include "core/file_kind.h"
#include "core/format_number.h"
#include "core/outcome.h"
#include "core/shared_screens.h"
#include "curves/analyzer_files.h"
#include "curves/file_access.h"
#include "curves/memory_file.h"
#include "curves/memory_record.h"
#include "platform/dos_files.h"
#include "ui/text.h"
#include "ui/toolkit.h"

namespace reports {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr ui::Window kWorkWindow = ui::Window::Work;

std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

// The memory number with its sign position, left-aligned in 9 characters.
std::string MemoryNumberField(int memoryNumber) {
  return ui::PadRight(core::NumberText(memoryNumber), 9);
}

std::string_view OverallWeightingCode(std::string_view weighting) {
  if (weighting == "A-wt") return "dBA";
  if (weighting == "C-wt") return "dBC";
  if (weighting == "Flat") return "dBF";
  return "";
}

std::string_view FilterWeightingCode(std::string_view weighting) {
  if (weighting == "A-wt") return "A";
  if (weighting == "C-wt") return "C";
  if (weighting == "Flat") return "F";
  return "";
}

// Characters `from` .. `from` + 1 (1-based) of the captured text, for each start given.
template <size_t N>
std::string Digits(const core::FixedText<17>& captured, const int (&starts)[N]) {
  std::string digits;
  for (int start : starts) digits += captured.view().substr(static_cast<size_t>(start - 1), 2);
  return digits;
}

}  // namespace

std::string WriteMemoryLines(const core::MemoryHeader& header, const core::BandLevels& levels) {
  std::string line = MemoryNumberField(header.memoryNumber);
  for (int band = 1; band <= core::kBandCount; ++band) {
    line += "," + core::FormatNumber("###.#", levels[band]);
  }
  line += "," + core::FormatNumber("###.#", header.splLevel);
  line += "," + Quoted(OverallWeightingCode(header.splWeighting.view()));
  line += "," + Quoted(header.splResponse.view());
  line += "," + Quoted(FilterWeightingCode(header.filterWeighting.view()));
  line += "," + Quoted(header.filterDecay.view());
  line += kLineEnd;

  constexpr int kDate[] = {7, 1, 4};     // year, month, day of MM/DD/YY
  constexpr int kTime[] = {10, 13, 16};  // hour, minute, second of HH:MM:SS
  line += Quoted("    Date:") + "," + Digits(header.captured, kDate) + ",";
  line += Quoted("    Time:") + "," + Digits(header.captured, kTime) + ",";
  line += Quoted(header.note.view());
  line += kLineEnd;
  return line;
}

std::string WriteInactiveLines(int memoryNumber) {
  std::string lines = MemoryNumberField(memoryNumber);
  for (int i = 0; i < core::kBandCount + 1; ++i) lines += ",0";
  lines += ",\" \",\" \",\" \",\" \"";
  lines += kLineEnd;
  lines += Quoted("    Date:") + ",000000," + Quoted("    Time:") + ",000000," +
           Quoted("This Memory NOT Active");
  lines += kLineEnd;
  return lines;
}

std::string LotusFileName(std::string_view memoryFileName) {
  std::string_view base = memoryFileName.substr(0, memoryFileName.find('.'));
  return std::string(base.substr(0, 8)) + ".PRN";
}

void TranslateToLotus(core::ProgramState& state) {
  ui::Toolkit& kit = state.kit;
  core::OpenWorkWindow(state);
  kit.WriteWindow(kWorkWindow, "Select .MEM or .MBK File to Convert to LOTUS Format:");
  std::string name = core::ChooseFile(state, "Select File", "*.m*");
  if (name.empty()) return;
  if (core::Status usable = curves::CheckChosenDataFile(state, name); !usable) {
    core::ShowOkMessage(state, " " + usable.message() + ".~");
    return;
  }
  std::optional<core::FileKind> kind = core::KindOfName(name);
  state.selectionOk = core::kTrue;
  kit.ClearWindow(kWorkWindow);
  kit.WriteWindow(kWorkWindow, "Processing File - " + name + " to LOTUS Format");

  std::string output = LotusFileName(name);
  if (!core::ConfirmNewFile(state, output, "Lotus")) return;

  // The memories are read into a slot of the command's own: the graph, its curves and
  // its annotations stay as they were.
  core::CurveSlot scratch;
  std::string text;
  if (kind == core::FileKind::kMemory) {
    scratch.header.fileName = name;
    scratch.header.memoryNumber = 0;
    curves::ReadMemory(state, scratch);
    if (!scratch.isActive()) return;  // already reported
    text = WriteMemoryLines(scratch.header, scratch.levels);
  } else if (kind == core::FileKind::kBank) {
    scratch.header.fileName = name;
    std::optional<std::vector<uint8_t>> bank =
        curves::ReadDataFile(state, name, 0, curves::kBankSize);
    if (!bank) return;
    for (int m = 0; m < curves::kBankMemoryCount; ++m) {
      scratch.header.memoryNumber = static_cast<int16_t>(m);
      if (!curves::MemoryOfBank(*bank, m)->measurement.isActive()) {
        text += WriteInactiveLines(m);
        continue;
      }
      curves::ReadMemory(state, scratch);
      // A bank that cannot be read any more leaves no half-written file.
      if (state.selectionOk != core::kTrue) return;
      if (!scratch.isActive()) continue;
      text += WriteMemoryLines(scratch.header, scratch.levels);
    }
  } else {
    return;  // matches "*.m*" without being a memory or a bank file
  }

  const std::string path = state.parameters.dataPrefix() + output;
  if (core::Status written = platform::WriteFileAtomically(path, text); !written) {
    core::ShowOkMessage(state, " LOTUS File NOT written.~ " + written.message() + ".~");
    return;
  }
  core::FileOnDisk written = core::WhereOnDisk(path);
  core::ShowOkMessage(state, " LOTUS File " + written.name + " written in " + written.folder + ".");
}

}  // namespace reports
