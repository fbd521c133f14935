#pragma once
// The command line and the environment: how the program runs (window or headless),
// where its files go, and the platform's devices.

#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace platform {

inline constexpr const char* kDefaultCom1 = "/dev/ttyS0";
inline constexpr const char* kDefaultCom2 = "/dev/ttyS1";
inline constexpr const char* kDefaultFont = "/usr/share/consolefonts/Uni2-VGA8.psf.gz";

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

// Reads the arguments after the program name. `environment` answers a variable's
// value, or nullptr when it is not set. The error text says what is wrong.
using Environment = std::function<const char*(const char* name)>;
std::variant<Options, std::string> ParseOptions(const std::vector<std::string>& args,
                                                const Environment& environment);

// What --help prints.
const char* UsageText();

}  // namespace platform
