#pragma once
// Analyzer record files (".REC"): a header record and N frames of 64 bytes.

#include <string_view>

#include "core/curve_model.h"
#include "core/program_state.h"

namespace curves {

// The frame prompt after a record file was chosen in SelectDataFile: shows the frame
// count and asks for the first frame; selectionOk 0 when the file has no usable frames.
void AskFirstRecordFrame(core::ProgramState& state);

// Reads frame slot.header.memoryNumber of record file slot.header.fileName.
void ReadRecordFrame(core::ProgramState& state, core::CurveSlot& slot);

// After a frame was shown: sets selectedIndex to the next frame to show, or 0 to stop,
// from lastKey and, when needed, the frame prompt.
void StepRecordFrame(core::ProgramState& state);

// A typed frame number: leading blanks, a sign and a decimal number, rounded to the
// nearest integer; a text that holds no number gives 0, one too large -1.
int ParseFrameNumber(std::string_view text);

}  // namespace curves
