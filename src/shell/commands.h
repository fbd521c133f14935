#pragma once
// The command loop, the dispatcher and the operations it shares with the commands.

#include "core/program_state.h"

namespace shell {

// Start-up, then the command loop until Exit to DOS (which throws ui::EndOfRun).
void RunMainProgram(core::ProgramState& state);
void CommandLoop(core::ProgramState& state);
void DispatchCommand(core::ProgramState& state, int menuCode);

// Redraws the graph page for the present state and waits for a key or a click,
// which it keeps in lastKey.
void ShowGraph(core::ProgramState& state);

}  // namespace shell
