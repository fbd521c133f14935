#pragma once
// The command loop, the dispatcher and the operations it shares with the commands.

#include <string>

#include "core/program_state.h"

namespace shell {

// Start-up, then the command loop until Exit to DOS (which throws ui::EndOfRun).
void RunMainProgram(core::ProgramState& state);
void CommandLoop(core::ProgramState& state);
void DispatchCommand(core::ProgramState& state, int menuCode);

// A new first curve starts a new graph: generated annotations, Normal mode, no labels,
// no file name in the title.
void ResetGraphWords(core::ProgramState& state);

// What the window title names: the file opened, or the first curve's file with the
// memory or frame number for a bank or record file ("SITE.MBK@3").
std::string OpenName(const core::ProgramState& state);

// Redraws the graph page for the present state and waits for a key or a click,
// which it keeps in lastKey. The window title names what is shown.
void ShowGraph(core::ProgramState& state);

// The wait on a graph page: the key (or click) is kept in lastKey, and a key of the
// menu bar is handed on to it.
void WaitOnPage(core::ProgramState& state);
int KeyCode(const std::string& keyText);

// The window's close button: with a graph whose hand-made curves, comments or labels
// are in no graph file yet, "Save the graph before closing?" Yes (Save Plot, then
// the end), No (the end) or Cancel; else the end at once, as Exit to DOS.
void AskBeforeClosing(core::ProgramState& state);

// Shows state.openAtStart ("FILE" or "FILE@N": a memory, a bank memory, a record
// frame or a graph file) as if it had been chosen; a file that cannot be shown is
// reported in a message.
void OpenAtStart(core::ProgramState& state);

}  // namespace shell
