#pragma once
// Analyzer memory files: single memories (".MEM") and banks of 20 (".MBK").

#include <span>
#include <string>
#include <string_view>

#include "core/curve_model.h"
#include "core/outcome.h"
#include "core/program_state.h"

namespace curves {

// Why a file of the data directory a chooser offered cannot be read as the file its
// name says (a README.MD, a memory file of the wrong size, a folder): a failure says
// why. A file that is not there is left to the reader, which says why.
core::Status CheckChosenDataFile(const core::ProgramState& state, const std::string& name);

// Lets the user choose a file of the data directory matching the DOS mask ("*.m*",
// "*.rec") and, for a bank, a memory; for a record file, a frame. Sets selectionOk,
// selectedFileName and selectedIndex.
void SelectDataFile(core::ProgramState& state, std::string_view mask,
                    std::span<const std::string_view> after = {});

// Reads memory slot.header.memoryNumber of file slot.header.fileName (in the data
// directory) into the slot; reports a memory that is not active.
void ReadMemory(core::ProgramState& state, core::CurveSlot& slot);

}  // namespace curves
