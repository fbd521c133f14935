#pragma once
// The analyzer link: directory and file transfer.

#include "core/program_state.h"

namespace analyzer {

void TransferCommand(core::ProgramState& state);

}  // namespace analyzer
