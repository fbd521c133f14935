#pragma once
// Printing: text lines and the screen picture to a CUPS destination or to a file.
//
// The destination is RK77_PRINTER: a CUPS destination name ("name" or
// "name/instance"), or "file:PATH"; unset or empty means the system's default CUPS
// destination. A file destination appends text lines to PATH, each ended by CR LF,
// and writes a screen print as a PDF when PATH ends in ".pdf" (any case), otherwise
// as a PNG. Through CUPS a screen print is a one-page landscape PDF of the picture,
// ink on white, and text lines are a text/plain document of exactly those lines.
//
// Nothing here waits for long: a print server that does not answer, a destination
// that is missing, stopped or not accepting jobs, or a job the server refuses ends
// the call within a few seconds with ok false. No command line is ever built and no
// password is ever asked for.

#include <string>
#include <vector>

#include "ui/screen.h"

namespace platform {

// message: on failure, a sentence for a message box that names the destination,
// starting with a blank and ending with a full stop (" Printer PDF is stopped.").
struct PrintResult {
  bool ok = false;
  std::string message;
};

// RK77_PRINTER as set, or empty for the default destination.
std::string PrinterDestination();

// Text lines to the destination RK77_PRINTER names.
PrintResult PrintTextLines(const std::vector<std::string>& lines, const std::string& jobTitle);

// Text lines, or the screen picture, to a destination given in the form RK77_PRINTER
// takes.
PrintResult PrintTextLinesTo(const std::string& destination, const std::vector<std::string>& lines,
                             const std::string& jobTitle);
PrintResult PrintScreenTo(const std::string& destination, const ui::Screen& screen,
                          const std::string& jobTitle);

}  // namespace platform
