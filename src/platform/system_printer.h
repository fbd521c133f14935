#pragma once
// The operating system's side of printing (printer.h): jobs to the system's printers
// (CUPS, or the Windows print spooler), and the two file operations that file
// destinations need.

#include <filesystem>
#include <string>
#include <string_view>

#include "base/outcome.h"
#include "platform/printer.h"
#include "ui/screen.h"

namespace platform {

// Text lines (each ended by CR LF) as one job to a printer of the system: the one
// `destination` names, or the default printer when it is empty.
PrintResult SendTextToPrinter(const std::string& destination, const std::string& text,
                              const std::string& jobTitle);
// The screen picture, ink on white at the display's 4:3 shape, as one page.
PrintResult SendScreenToPrinter(const std::string& destination, const ui::Screen& screen,
                                const std::string& jobTitle);

// A PDF document as it is, fitted to the paper.
PrintResult SendPdfToPrinter(const std::string& destination, const std::string& pdf,
                             const std::string& jobTitle);

// Appends `data` to the file in one piece; a failure gives the reason alone (the file
// then as it was).
base::Status AppendWhole(const std::string& path, const std::string& data);
// Moves `temp` to `target` unless a file of that name exists; false with errno (EEXIST
// for that case).
bool MoveIfFree(const std::filesystem::path& temp, const std::filesystem::path& target);

// A text from outside (a path, a server's status text) made safe for one line of a
// message box: no control characters, no line-break marks, not overly long.
std::string OneLine(std::string_view text, size_t limit = 60);

}  // namespace platform
