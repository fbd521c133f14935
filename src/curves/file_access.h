#pragma once
// Reading analyzer files of the data directory for the commands that talk to the user.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/program_state.h"

namespace curves {

// `length` bytes from `offset` of data-directory file `name`; bytes past the end read
// as zero. When the file cannot be opened or read, the user is told in a message box,
// selectionOk becomes 0, and nullopt comes back: the command ends there.
std::optional<std::vector<uint8_t>> ReadDataFile(core::ProgramState& state, std::string_view name,
                                                 uint64_t offset, size_t length);

// The report of an invalid filter-decay code in the work window, and the wait for Enter.
void ShowDecayError(core::ProgramState& state, uint8_t statusByte);

}  // namespace curves
