#include "curves/record_file.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "core/format_number.h"
#include "core/shared_screens.h"
#include "curves/analyzer_files.h"
#include "curves/curve_arithmetic.h"
#include "curves/file_access.h"
#include "curves/memory_record.h"
#include "ui/keys.h"
#include "ui/text.h"
#include "ui/toolkit.h"

namespace curves {
namespace {

constexpr ui::Window kWorkWindow = ui::Window::Work;
// Keep the text, edit keys, end on move keys and on clicks.
constexpr ui::InputOptions kFrameInputOptions = ui::kFieldOptions;
constexpr size_t kFrameFieldWidth = 5;

// The frame count of the record file, or nullopt when it cannot be read (already
// reported to the user).
std::optional<int16_t> FrameCount(core::ProgramState& state, const std::string& name) {
  std::optional<std::vector<uint8_t>> header =
      ReadDataFile(state, name, kRecordFileHeader.offset, kRecordFileHeader.size);
  if (!header) return std::nullopt;
  return FrameCountOfRecordFile(*header);
}

std::string FieldText(int frame) {
  std::string text = std::to_string(frame);
  text.resize(std::max(text.size(), kFrameFieldWidth), ' ');
  return text;
}

}  // namespace

int ParseFrameNumber(std::string_view text) {
  double value = LeadingNumber(ui::TrimLeft(text));
  double rounded = std::round(value);
  // No frame number is this large: read it as one that the prompt refuses.
  if (rounded > 32767.0 || rounded < -32768.0) return -1;
  return static_cast<int>(rounded);
}

void AskFirstRecordFrame(core::ProgramState& state) {
  ui::Toolkit& kit = state.kit;
  const std::string& name = state.selectedFileName;
  std::optional<int16_t> count = FrameCount(state, name);
  if (!count) return;
  const int frames = *count;
  kit.WriteWindow(kWorkWindow, "~Record File Selected - " + name);
  for (;;) {
    kit.WriteWindow(kWorkWindow, "~ Total Number of Frames in File = " + core::NumberText(frames));
    if (core::Status usable = CheckFrameCount(*count); !usable) {
      kit.WriteWindow(kWorkWindow, usable.message());
      state.selectionOk = core::kFalse;
      return;
    }
    kit.WriteWindow(kWorkWindow,
                    "~ Enter Frame Number to View (1 to " + core::NumberText(frames) + ") :");
    std::string field = FieldText(1);
    kit.WINPUT(kWorkWindow, field, 0, kFrameInputOptions);
    int frame = ParseFrameNumber(field);
    if (frame >= 1 && frame <= frames) {
      state.selectedIndex = static_cast<int16_t>(frame);
      state.selectionOk = core::kTrue;
      return;
    }
  }
}

void ReadRecordFrame(core::ProgramState& state, core::CurveSlot& slot) {
  core::MemoryHeader& h = slot.header;
  h.active = core::kFalse;
  const int frameNumber = h.memoryNumber;
  std::vector<uint8_t> bytes;
  // A number below 1 names no frame and reads as inactive.
  if (frameNumber >= 1) {
    const RecordPlace place = RecordFramePlace(frameNumber);
    std::optional<std::vector<uint8_t>> record =
        ReadDataFile(state, h.fileName.trimmed(), place.offset, place.size);
    if (!record) {
      // The walk through the file cannot go on.
      state.selectedIndex = 0;
      return;
    }
    bytes = std::move(*record);
  }
  FrameRecord frame = FrameOfRecordBytes(bytes);
  ui::Toolkit& kit = state.kit;
  if (!frame.isActive()) {
    core::EnsureWorkWindow(state);
    kit.ClearWindow(kWorkWindow);
    kit.WriteWindow(kWorkWindow, "Sorry - Error Processing Record File");
    kit.WriteWindow(kWorkWindow, "~~Please select another File/Memory.");
    core::ShowOkMessage(state, "");
    return;
  }
  DecodeResult result = ApplyFrameRecord(frame, frameNumber, slot);
  if (result.decayError) ShowDecayError(state, *result.decayError);
}

void StepRecordFrame(core::ProgramState& state) {
  const std::string& key = state.lastKey;
  int k = 0;
  if (!key.empty()) k |= static_cast<uint8_t>(key[0]);
  if (key.size() > 1) k |= static_cast<uint8_t>(key[1]) << 8;
  int frame = state.selectedIndex;

  if (k == ui::kKeyDown) {
    if (frame > 1) state.selectedIndex = static_cast<int16_t>(frame - 1);
    return;
  }
  ++frame;
  std::optional<int16_t> count = FrameCount(state, state.selectedFileName);
  if (!count) {
    state.selectedIndex = 0;
    return;
  }
  const int frames = *count;
  if (!CheckFrameCount(*count)) {
    // No frame number would satisfy the prompt: end the walk instead of trapping the
    // user in it.
    core::ShowOkMessage(state, " Invalid Record file " + state.selectedFileName + ".");
    state.selectedIndex = 0;
    return;
  }
  if (k == ui::kKeyUp && frame <= frames) {
    state.selectedIndex = static_cast<int16_t>(frame);
    return;
  }

  ui::Toolkit& kit = state.kit;
  kit.OpenWindow({6, 17, 74, 22}, 10, ui::kColourNormal, "", kWorkWindow);
  do {
    // The window holds the whole prompt and no more: a number it refused is answered
    // by the same prompt written again from the top, not by lines written over it.
    kit.ClearWindow(kWorkWindow);
    kit.WriteWindow(kWorkWindow, "Record File Selected - " + state.selectedFileName);
    kit.WriteWindow(kWorkWindow, "~ Total Number of Frames in File = " + core::NumberText(frames));
    kit.WriteWindow(kWorkWindow, "~ Enter Frame Number to View (1 to " + core::NumberText(frames) +
                                     ") or <esc> to Exit :");
    ui::WindowPlace place = kit.GetWindowCursor(kWorkWindow);
    kit.WriteWindow(kWorkWindow, "~  Or Press Up/Down Key for Next/Previous Frame.");
    kit.SetWindowCursor(kWorkWindow, place);

    std::string field = FieldText(frame);
    ui::InputResult input = kit.WINPUT(kWorkWindow, field, 0, kFrameInputOptions, ui::EndOn::Esc);
    using enum ui::InputStatus;
    if (input.status == EndKey && input.key == ui::kKeyDown) frame = std::max(frame - 2, 1);
    if (input.status == Enter || input.status == ClickInWindow) frame = ParseFrameNumber(field);
    if ((input.status == EndKey && input.key == ui::kKeyEsc) || input.status == ClickFrame ||
        input.status == ClickOutside) {
      frame = 0;
    }
  } while (frame < 0 || frame > frames);
  kit.CloseWindow(kWorkWindow);
  state.selectedIndex = static_cast<int16_t>(frame);
}

}  // namespace curves
