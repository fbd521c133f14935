#pragma once
// The analyzer link: directory and file transfer.

#include "shell/program_state.h"

namespace analyzer {

void TransferCommand(shell::ProgramState& state);

}  // namespace analyzer
