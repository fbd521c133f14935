#pragma once
// Printing: text lines and the screen picture to a CUPS destination or to a file.
//
// The destination is RK77_PRINTER: a CUPS destination name ("name" or
// "name/instance"), or "file:PATH"; unset or empty means the system's default CUPS
// destination. A file destination never writes over a file:
//   - "file:DIR/" (or an existing folder): each job a new file in it, numbered in the
//     order of the jobs, DIR/rk77-0001.pdf for a screen print, DIR/rk77-0002.txt for
//     text lines;
//   - "file:NAME.pdf" (any case): job 1 is NAME.pdf, later jobs go beside it as
//     NAME-2.pdf, NAME-3.txt, ... (text lines never go after the end of a PDF);
//   - any other path: text lines are appended to it; a screen print is a PNG at PATH,
//     or beside it (STEM-2.EXT, ...) when PATH exists.
// Text lines are each ended by CR LF. Through CUPS a screen print is a one-page
// landscape PDF of the picture, ink on white, and text lines are a text/plain
// document of exactly those lines.
//
// Nothing here waits for long: a print server that does not answer, a destination
// that is missing, stopped or not accepting jobs, or a job the server refuses ends
// the call within a few seconds with ok false. No command line is ever built and no
// password is ever asked for.

#include <string>
#include <vector>

#include "ui/screen.h"

namespace platform {

// message: a sentence for a message box, starting with a blank and ending with a full
// stop: on success where the job went (" Printed to file /home/ann/plots/rk77-0003.pdf.",
// " Sent to printer OFFICE as job 12."); on failure why, naming the destination.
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

// A PDF document made by the caller (a figure drawn as vectors) to a destination of
// the same form: through CUPS as it is, fitted to the paper; to a file destination as
// the next file of its series, always a .pdf (a picture path's STEM.pdf and on).
PrintResult PrintPdfTo(const std::string& destination, const std::string& pdf,
                       const std::string& jobTitle);

}  // namespace platform
