#include "platform/options.h"

#include <cstdlib>

namespace platform {
namespace {

// An option that takes a value, as "--name=VALUE" or "--name VALUE".
struct ValueOption {
  const char* name;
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
         "  RK77_PRINTER        CUPS destination, or file:PATH\n";
}

std::variant<Options, std::string> ParseOptions(const std::vector<std::string>& args,
                                                const Environment& environment) {
  Options options;
  Settings& settings = options.settings;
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
    double value = std::strtod(rate.c_str(), &end);
    if (*end != '\0' || !(value >= 1 && value <= 1000))
      return "RK77_LINK_CLOCK_RATE must be a number from 1 to 1000";
    settings.linkClockRate = value;
  }

  const ValueOption valueOptions[] = {
      {"--script", &options.scriptPath, nullptr}, {"--shots", &options.shotsDir, nullptr},
      {"--trace", &options.traceDir, nullptr},    {"--com1", &settings.com1Device, nullptr},
      {"--com2", &settings.com2Device, nullptr},  {"--font", &settings.fontPath, "--font"},
  };

  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!arg.starts_with("--")) {
      if (!options.commandTail.empty()) options.commandTail += ' ';
      options.commandTail += arg;
      continue;
    }
    if (arg == "--headless") {
      options.headless = true;
      continue;
    }
    if (arg == "--help") {
      options.help = true;
      continue;
    }
    size_t equals = arg.find('=');
    std::string name = arg.substr(0, equals);
    const ValueOption* option = nullptr;
    for (const ValueOption& candidate : valueOptions)
      if (name == candidate.name) option = &candidate;
    if (!option) return "unknown option " + name + " (see --help)";
    std::string value;
    if (equals != std::string::npos) {
      value = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      return name + " needs a value";
    }
    if (value.empty()) return name + " needs a value";
    *option->target = value;
    if (option->source) settings.fontSource = option->source;
  }

  if (options.help) return options;
  if (options.headless && options.scriptPath.empty())
    return std::string("--headless needs --script FILE");
  if (!options.headless && !options.scriptPath.empty())
    return std::string("--script is for headless runs: add --headless");
  return options;
}

}  // namespace platform
