/*
 * Turns the program's arguments and a few environment variables into one Options value, or into a
 * message saying what is wrong. Defaults are overlaid first by the environment and then by the
 * arguments, read left to right, so a later source overwrites an earlier one. Arguments that are
 * not options are gathered into the command tail. Checks that concern several options together
 * wait until all arguments are read. The help text is a separate constant that the parser does not
 * consult, so the two are kept in step by hand.
 */
#include "platform/options.h"

#include <cstdlib>

namespace platform {
namespace {

// An option that takes a value, as "--name=VALUE" or "--name VALUE".
struct ValueOption {
  // Compared with the whole argument text before any "=", leading dashes included.
  const char* name;
  // Points into the Options that ParseOptions is filling, so an entry is usable only while that
  // object lives.
  std::string* target;
  const char* source;  // kept for the font, to name the setting in messages
};

}  // namespace

const char* UsageText() {
  return "usage: rk77 [options] [command tail...]\n"
         "  --headless          run without a window (needs --script)\n"
         "  --script FILE       input lines for a headless run\n"
         "  --shots DIR         folder for shot files (default: the current folder)\n"
         "  --trace DIR         numbered screen dumps at each wait with a new screen\n"
         "  --com1=PATH         device for COM1 (also RK77_COM1; default /dev/ttyS0)\n"
         "  --com2=PATH         device for COM2 (also RK77_COM2; default /dev/ttyS1)\n"
         "  --font=PATH         8x8 PSF font (also RK77_FONT)\n"
         "  --open FILE[@N]     show a memory, bank memory N, record frame N or graph file;\n"
         "                      FILE.REC@A-B the Leq of frames A to B, NAME.csv@N row N\n"
         "  -h, --help          this text\n"
         "  --version           the program's version\n"
         "  RK77_PRINTER        CUPS destination, or file:PATH\n"
         "A command tail containing COM2 selects COM2 for the analyzer link.\n"
         "\n"
         "Script lines (blank lines and lines starting with # are skipped):\n"
         "  key NAME            one key: a character, or enter esc tab backspace up down\n"
         "                      left right home end pgup pgdn ins del f1..f10 ctrl-end\n"
         "                      shift-tab alt-LETTER\n"
         "  type TEXT           the characters of TEXT, one key each\n"
         "  click COL ROW       left click at the centre of a text cell (1-based)\n"
         "  clickpx X Y         left click at a pixel of the 640 x 200 screen\n"
         "  move X Y            the pointer moves to a pixel\n"
         "  press [left|right|both]   buttons go down (default left)\n"
         "  release [left|right|both] buttons come up (default both)\n"
         "  wheel N             the mouse wheel turns N notches (negative: towards you)\n"
         "  close               the window's close button\n"
         "  wait SECONDS        real time passes before the next line\n"
         "  shot NAME           DIR/NAME.png and DIR/NAME.txt at the next wait for input;\n"
         "                      in the figure view a 1280 x 960 colour PNG and the read-out\n"
         "When the script is used up: DIR/final.png and final.txt, exit status 3.\n"
         "\n"
         "In the window: F1 help, F10 the menu bar, F5 on a graph page the figure view\n"
         "(the report figure at the window's size; Left, Right or the pointer move the\n"
         "band cursor), Alt and a menu's letter on a graph page opens that menu.\n";
}

// With RK77_COM1=/dev/ttyS4 and --com1=/dev/ttyS5, com1Device goes from its default to ttyS4 and
// ends as ttyS5. The first error ends the parse, and no partly filled Options is returned.
base::Outcome<Options> ParseOptions(const std::vector<std::string>& args,
                                    const Environment& environment) {
  Options options;
  Settings& settings = options.settings;
  // Returns whether it changed the target. An unset or empty variable keeps the default, and an
  // empty `environment` function counts as nothing set.
  auto fromEnvironment = [&](const char* name, std::string& target) {
    const char* value = environment ? environment(name) : nullptr;
    if (value && *value) {
      target = value;
      return true;
    }
    return false;
  };
  fromEnvironment("RK77_COM1", settings.com1Device);
  fromEnvironment("RK77_COM2", settings.com2Device);
  fromEnvironment("RK77_PRINTER", settings.printer);
  if (fromEnvironment("RK77_FONT", settings.fontPath)) settings.fontSource = "RK77_FONT";
  if (std::string rate; fromEnvironment("RK77_LINK_CLOCK_RATE", rate)) {
    char* end = nullptr;
    // The end pointer must reach the terminator, so "10x" and "fast" are refused. The range test
    // is negated so that "nan", for which every comparison is false, is refused too; 1 and 1000
    // themselves pass.
    double value = std::strtod(rate.c_str(), &end);
    if (*end != '\0' || !(value >= 1 && value <= 1000))
      return base::Failure{"RK77_LINK_CLOCK_RATE must be a number from 1 to 1000"};
    settings.linkClockRate = value;
  }

  const ValueOption valueOptions[] = {
      {"--script", &options.scriptPath, nullptr}, {"--shots", &options.shotsDir, nullptr},
      {"--trace", &options.traceDir, nullptr},    {"--com1", &settings.com1Device, nullptr},
      {"--com2", &settings.com2Device, nullptr},  {"--font", &settings.fontPath, "--font"},
      {"--open", &options.openFile, nullptr},
  };

  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A single dash does not make an option: "-x" joins the tail, and only "-h" is singled out.
    // The arguments A and B give the tail "A B".
    if (!arg.starts_with("--") && arg != "-h") {
      if (!options.commandTail.empty()) options.commandTail += ' ';
      options.commandTail += arg;
      continue;
    }
    // The flags match the whole argument, so "--headless=1" falls through to the table below and
    // is reported as an unknown option.
    if (arg == "--headless") {
      options.headless = true;
      continue;
    }
    if (arg == "--version") {
      options.version = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      options.help = true;
      continue;
    }
    // Only the first "=" splits: "--shots=a=b" gives the value "a=b". Without one, substr takes
    // the whole argument as the name.
    size_t equals = arg.find('=');
    std::string name = arg.substr(0, equals);
    const ValueOption* option = nullptr;
    for (const ValueOption& candidate : valueOptions)
      if (name == candidate.name) option = &candidate;
    if (!option) return base::Failure{"unknown option " + name + " (see --help)"};
    std::string value;
    if (equals != std::string::npos) {
      value = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      // Advancing i consumes the next argument, so the loop does not read it again as an option or
      // as tail. It is taken even if it begins with dashes.
      value = args[++i];
    } else {
      return base::Failure{name + " needs a value"};
    }
    // "--open=" opens nothing: a desktop entry's "--open=%f" started without a file.
    if (value.empty() && name != "--open") return base::Failure{name + " needs a value"};
    *option->target = value;
    // Keeps fontSource matched to fontPath when --font overrides RK77_FONT.
    if (option->source) settings.fontSource = option->source;
  }

  // Comes before the pairing checks, so "--headless --help" succeeds without a script.
  if (options.help || options.version) return options;
  if (options.headless && options.scriptPath.empty())
    return base::Failure{"--headless needs --script FILE"};
  // Together with the check above, --headless and --script are accepted only as a pair or not at
  // all.
  if (!options.headless && !options.scriptPath.empty())
    return base::Failure{"--script is for headless runs: add --headless"};
  return options;
}

}  // namespace platform
