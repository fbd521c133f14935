#include "history/history_commands.h"

#include <algorithm>

#include "core/file_kind.h"
#include "core/format_number.h"
#include "core/shared_screens.h"
#include "curves/analyzer_files.h"
#include "curves/record_file.h"
#include "history/time_history_page.h"
#include "platform/dos_files.h"
#include "ui/keys.h"
#include "ui/toolkit.h"

namespace history {
namespace {

constexpr ui::Window kWorkWindow = ui::Window::Work;
constexpr size_t kFrameFieldWidth = 5;
constexpr size_t kLargestRecordFile = curves::kLargestRecordFileSize;

void Refuse(core::ProgramState& state, const std::string& name, const std::string& problem) {
  core::ShowOkMessage(state, " " + name + ": " + problem + ".");
}

std::string FieldText(int frame) {
  std::string text = std::to_string(frame);
  text.resize(std::max(text.size(), kFrameFieldWidth), ' ');
  return text;
}

// A frame number field as the frame prompt's; nullopt when the user left it.
std::optional<int> AskFrame(ui::Toolkit& kit, const std::string& prompt, int start) {
  kit.WriteWindow(kWorkWindow, prompt);
  std::string field = FieldText(start);
  ui::InputResult input = kit.WINPUT(kWorkWindow, field, 0, ui::kFieldOptions, ui::EndOn::Esc);
  using enum ui::InputStatus;
  if (input.status != Enter && input.status != ClickInWindow) return std::nullopt;
  return curves::ParseFrameNumber(field);
}

}  // namespace

std::string RecordFileToUse(core::ProgramState& state) {
  const core::MemoryHeader& first = state.firstCurve.header;
  if (first.active != 0 && core::KindOfName(first.fileName.trimmed()) == core::FileKind::kRecord &&
      !state.selectedFileName.empty())
    return state.selectedFileName;
  state.kit.ResetWindows();
  core::OpenWorkWindow(state, 24);
  return core::ChooseFile(state, "Select File", "*.rec");
}

std::optional<RecordSeries> LoadRecordSeries(core::ProgramState& state, const std::string& name) {
  Outcome<std::vector<uint8_t>> bytes =
      platform::ReadFilePrefix(state.parameters.dataDirectory + name, kLargestRecordFile + 1);
  if (!bytes) {
    Refuse(state, name, "cannot be read (" + bytes.message() + ")");
    return std::nullopt;
  }
  if (bytes.value().size() > kLargestRecordFile) {
    Refuse(state, name, "not a record file: larger than a record file can be");
    return std::nullopt;
  }
  Outcome<RecordSeries> series = ReadRecordSeries(bytes.value());
  if (!series.ok()) {
    Refuse(state, name, series.message());
    return std::nullopt;
  }
  return std::move(series).value();
}

int RunTimeHistory(core::ProgramState& state, const std::string& name, const RecordSeries& series) {
  const FrameRange range = WholeSeries(series);
  Outcome<LevelStatistics> statistics = Statistics(series, range, 0);
  if (!statistics.ok()) {
    Refuse(state, name, statistics.message());
    return 0;
  }
  const TimeHistoryLayout page = LayOutTimeHistory(series, range, 0, statistics.value(), name);
  // The cursor starts on the frame shown as the first curve when it is one of this file.
  int cursor = range.first;
  const core::MemoryHeader& first = state.firstCurve.header;
  if (first.active != 0 && first.fileName.trimmed() == name)
    cursor = std::clamp<int>(first.memoryNumber, range.first, range.last);

  ui::Toolkit& kit = state.kit;
  kit.MouseHide();
  kit.ResetWindows();
  kit.console().setTitle("RK77-PC - " + name + " Time History");
  ui::Console& console = kit.console();
  for (;;) {
    PaintTimeHistory(page, cursor, kit.screen());
    // A click on the plot puts the cursor on the frame under it; the wheel moves it a
    // frame a notch (towards the user: on to later frames).
    console.pressInfo(0);
    console.takeWheel();
    int key = 0;
    for (;;) {
      if ((key = console.takeKey()) != 0) break;
      if (ui::ButtonInfo press = console.pressInfo(0); press.count > 0) {
        if (OnTimeHistoryPlot(press.x, press.y)) cursor = page.frameAt(press.x);
        break;
      }
      if (int steps = console.takeWheel(); steps != 0) {
        cursor -= steps;
        break;
      }
      console.idle();
    }
    switch (key) {
      case ui::kKeyLeft:
        cursor -= 1;
        break;
      case ui::kKeyRight:
        cursor += 1;
        break;
      case ui::kKeyPgUp:
        cursor -= 10;
        break;
      case ui::kKeyPgDn:
        cursor += 10;
        break;
      case ui::kKeyHome:
        cursor = range.first;
        break;
      case ui::kKeyEnd:
        cursor = range.last;
        break;
      case ui::kKeyEnter:
        return cursor;
      case ui::kKeyEsc:
        return 0;
      default:
        break;
    }
    cursor = std::clamp(cursor, range.first, range.last);
  }
}

std::optional<AveragedFrames> AskAverageFrames(core::ProgramState& state, const std::string& name,
                                               const RecordSeries& series) {
  ui::Toolkit& kit = state.kit;
  kit.ResetWindows();
  core::OpenWorkWindow(state, 24);
  const std::string count = core::NumberText(series.frameCount);
  for (;;) {
    kit.ClearWindow(kWorkWindow);
    kit.WriteWindow(kWorkWindow, "~Record File Selected - " + name);
    kit.WriteWindow(kWorkWindow, "~ Total Number of Frames in File = " + count);
    std::optional<int> first =
        AskFrame(kit, "~ Enter First Frame to Average (1 to " + count + ") :", 1);
    if (!first) return std::nullopt;
    std::optional<int> last =
        AskFrame(kit, "~ Enter Last Frame to Average (1 to " + count + ") :", series.frameCount);
    if (!last) return std::nullopt;
    const FrameRange range{*first, *last};
    Outcome<AverageSpectra> spectra = AverageSpectraOf(series, range, name);
    if (!spectra.ok()) {
      Refuse(state, name, spectra.message());
      // A stretch that cannot be used is asked for again; one that holds nothing to
      // average ends the command.
      if (UsableRange(series, range)) return std::nullopt;
      continue;
    }
    return AveragedFrames{spectra.value().leq, range};
  }
}

}  // namespace history
