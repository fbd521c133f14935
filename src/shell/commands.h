#pragma once
// The command loop, the dispatcher and the operations it shares with the commands.

#include "shell/program_state.h"

namespace shell {

// Start-up, then the command loop until Exit to DOS (which throws ui::EndOfRun).
void RunMainProgram(ProgramState& state);
void CommandLoop(ProgramState& state);
void DispatchCommand(ProgramState& state, int menuCode);

// Redraws the graph page for the present state and waits for a key or a click,
// which it keeps in lastKey.
void ShowGraph(ProgramState& state);

}  // namespace shell
