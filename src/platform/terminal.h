#pragma once
// What the batch tool asks of the terminal and the user's locale.

#include <cstddef>
#include <cstdio>

namespace platform {

// Whether the stream goes to a terminal (a console on Windows).
bool IsTerminal(std::FILE* stream);
// The width of the terminal the stream goes to, in columns; 80 when it cannot be told.
size_t TerminalColumns(std::FILE* stream);
// Whether the user's locale (LC_PAPER or LANG; on Windows the regional settings)
// prints on Letter paper rather than A4.
bool LocalePaperIsLetter();

}  // namespace platform
