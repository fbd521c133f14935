#pragma once
// Analyzer record files (".REC"): a header record and N frames of 64 bytes.

#include "curves/curve_model.h"
#include "shell/program_state.h"

namespace curves {

// Reads frame slot.header.memoryNumber of record file slot.header.fileName.
void ReadRecordFrame(shell::ProgramState& state, CurveSlot& slot);

// After a frame was shown: sets selectedIndex to the next frame to show, or 0 to stop,
// from lastKey and, when needed, the frame prompt.
void StepRecordFrame(shell::ProgramState& state);

}  // namespace curves
