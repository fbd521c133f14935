#pragma once
// The command line and the environment: how the program runs (window or headless),
// where its files go, and the platform's devices.

#include <functional>
#include <string>
#include <vector>

#include "base/outcome.h"

namespace platform {

// What the system calls COM1 and COM2 ("/dev/ttyS0", "COM1"), and the 8 x 8 font when
// none is chosen (the system's console font; on Windows the one beside the program).
extern const char* const kDefaultCom1;
extern const char* const kDefaultCom2;
extern const char* const kDefaultFont;
// The characters that separate folders in a path: "/", on Windows "\\" and "/".
extern const char* const kPathSeparators;
// Whether "X:" at the start of a path names a drive (Windows); elsewhere a DOS path's
// drive is dropped.
extern const bool kDriveLetters;

// The platform's devices, as options and environment chose them.
struct Settings {
  std::string com1Device = kDefaultCom1;  // what COM1 means
  std::string com2Device = kDefaultCom2;  // what COM2 means
  std::string printer;  // a CUPS destination, "file:PATH", or empty: the default destination
  std::string fontPath = kDefaultFont;
  std::string fontSource = "default";  // which setting chose the font: "--font", "RK77_FONT"
  // How much faster than real time the serial link's clock runs (RK77_LINK_CLOCK_RATE;
  // test runs use it to shorten the link's time-outs).
  double linkClockRate = 1.0;
};

struct Options {
  bool headless = false;
  bool help = false;     // -h or --help
  bool version = false;  // --version
  std::string scriptPath;
  std::string shotsDir = ".";
  std::string traceDir;     // empty: no trace
  std::string commandTail;  // the arguments that are not options, joined by blanks
  std::string openFile;     // --open FILE[@N]: shown as the graph once the program has started
  Settings settings;
};

// A variable's value, or nullptr when it is not set.
using Environment = std::function<const char*(const char* name)>;

// The folder of the user's own settings when the current folder has no rk77.prm:
// $XDG_CONFIG_HOME/rk77 (~/.config/rk77), on Windows %APPDATA%\RK77; empty when the
// environment names none.
std::string UserSettingsFolder(const Environment& environment);
// The data directory when rk77.prm sets none: empty (the current folder), on Windows
// the user's Documents\RK77\ (made when missing).
std::string DefaultDataDirectory();

// Reads the arguments after the program name. `environment` answers a variable's
// value, or nullptr when it is not set. A failure says what is wrong.
base::Outcome<Options> ParseOptions(const std::vector<std::string>& args,
                                    const Environment& environment);

// What --help prints.
const char* UsageText();

}  // namespace platform
