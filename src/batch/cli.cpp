#include "batch/cli.h"

#include <charconv>

#include "platform/page_image.h"

#ifndef RK77_VERSION
#define RK77_VERSION "2.6"
#endif

namespace batch {
namespace {

std::optional<int> WholeNumber(const std::string& text) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<Command> CommandNamed(const std::string& name) {
  if (name == "info") return Command::kInfo;
  if (name == "rate") return Command::kRate;
  if (name == "nic") return Command::kNic;
  if (name == "export") return Command::kExport;
  if (name == "render") return Command::kRender;
  return std::nullopt;
}

// Which options each command takes.
struct Allowed {
  bool tableForms = false, output = false, exportForms = false, renderOptions = false;
};

Allowed AllowedFor(Command command) {
  switch (command) {
    case Command::kInfo:
      return {};
    case Command::kRate:
      return {.tableForms = true};
    case Command::kNic:
      return {.tableForms = true};
    case Command::kExport:
      return {.output = true, .exportForms = true};
    case Command::kRender:
      return {.output = true, .renderOptions = true};
  }
  return {};
}

}  // namespace

const char* BatchUsageText() {
  return "usage: rk77-batch COMMAND FILE... [options]\n"
         "\n"
         "Works on analyzer files (.MEM, .MBK, .REC) and graph files (.GRF) without the\n"
         "window. FILE@N names memory N of a bank (0 to 19) or frame N of a record file\n"
         "(from 1); a file without @N means each of its active memories or frames.\n"
         "\n"
         "commands:\n"
         "  info FILE...                     one line a curve: file, index, kind, active,\n"
         "                                   graph id, date and time, SPL, weightings, bands\n"
         "  rate FILE... [--csv|--json]      the NC, PNC and NR rating of each curve\n"
         "  nic SEND RECV [--csv|--json]     the NIC of a send and a receive curve\n"
         "  export FILE... [-o OUT] [--wide] [--decimal-comma]\n"
         "                                   band levels as CSV (standard output without -o)\n"
         "  render FILE... -o DIR [--mode normal|nc|pnc|nr] [--weight flat|a|c]\n"
         "         [--format png|pdf] [--width W] [--paper]\n"
         "                                   the graph page as DIR/NAME.png, or NAME-N.png for\n"
         "                                   a memory or frame; 3200 x 2400 by default\n"
         "\n"
         "options:\n"
         "  -j, --jobs N      workers (default: one a core)\n"
         "  -h, --help        this text\n"
         "  --version         the program's version\n"
         "\n"
         "The company names of the title block come from rk77.prm (the current folder,\n"
         "else $XDG_CONFIG_HOME/rk77/ or ~/.config/rk77/); RK77_FONT names the font.\n"
         "Exit status: 0 every input was done, 1 some were refused (each named on\n"
         "standard error with the reason), 2 a usage error.\n";
}

std::string BatchVersionText() {
  return std::string("rk77-batch ") + RK77_VERSION + "\n";
}

ParsedArguments ParseBatchArguments(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    if (arg == "--") break;
    if (arg == "-h" || arg == "--help") return ShowText{BatchUsageText()};
    if (arg == "--version") return ShowText{BatchVersionText()};
  }
  if (args.empty()) return UsageError{"no command given"};
  std::optional<Command> command = CommandNamed(args[0]);
  if (!command) return UsageError{"unknown command " + args[0]};

  BatchOptions options;
  options.command = *command;
  const Allowed allowed = AllowedFor(*command);
  bool onlyFiles = false;
  std::optional<int> width;

  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (onlyFiles || arg.empty() || arg[0] != '-' || arg == "-") {
      options.files.push_back(arg);
      continue;
    }
    if (arg == "--") {
      onlyFiles = true;
      continue;
    }
    // "--name=VALUE" or "--name VALUE".
    std::string name = arg;
    std::optional<std::string> inlineValue;
    if (size_t equals = arg.find('='); arg.starts_with("--") && equals != std::string::npos) {
      name = arg.substr(0, equals);
      inlineValue = arg.substr(equals + 1);
    }
    auto value = [&]() -> std::optional<std::string> {
      if (inlineValue) return inlineValue;
      if (i + 1 < args.size()) return args[++i];
      return std::nullopt;
    };
    auto notFor = [&] { return UsageError{name + " is not an option of " + args[0]}; };
    auto needsValue = [&] { return UsageError{name + " needs a value"}; };

    if (name == "-j" || name == "--jobs") {
      auto text = value();
      if (!text) return needsValue();
      auto jobs = WholeNumber(*text);
      if (!jobs || *jobs < 1 || *jobs > 1024) return UsageError{"--jobs takes 1 to 1024"};
      options.jobs = *jobs;
    } else if (name == "--csv" || name == "--json") {
      if (!allowed.tableForms) return notFor();
      options.form = name == "--csv" ? TableForm::kCsv : TableForm::kJson;
    } else if (name == "-o" || name == "--output") {
      if (!allowed.output) return notFor();
      auto text = value();
      if (!text || text->empty()) return needsValue();
      options.output = *text;
    } else if (name == "--wide" || name == "--decimal-comma") {
      if (!allowed.exportForms) return notFor();
      (name == "--wide" ? options.wide : options.decimalComma) = true;
    } else if (name == "--mode") {
      if (!allowed.renderOptions) return notFor();
      auto text = value();
      if (!text) return needsValue();
      if (*text == "normal")
        options.page.mode = core::kModeNormal;
      else if (*text == "nc")
        options.page.mode = core::kModeNc;
      else if (*text == "pnc")
        options.page.mode = core::kModePnc;
      else if (*text == "nr")
        options.page.mode = core::kModeNr;
      else
        return UsageError{"--mode takes normal, nc, pnc or nr"};
    } else if (name == "--weight") {
      if (!allowed.renderOptions) return notFor();
      auto text = value();
      if (!text) return needsValue();
      if (*text == "flat")
        options.page.weighting = Weighting::kFlat;
      else if (*text == "a")
        options.page.weighting = Weighting::kA;
      else if (*text == "c")
        options.page.weighting = Weighting::kC;
      else
        return UsageError{"--weight takes flat, a or c"};
    } else if (name == "--format") {
      if (!allowed.renderOptions) return notFor();
      auto text = value();
      if (!text) return needsValue();
      if (*text == "png")
        options.format = ImageFormat::kPng;
      else if (*text == "pdf")
        options.format = ImageFormat::kPdf;
      else
        return UsageError{"--format takes png or pdf"};
    } else if (name == "--width") {
      if (!allowed.renderOptions) return notFor();
      auto text = value();
      if (!text) return needsValue();
      width = WholeNumber(*text);
      if (!width || *width < platform::kSmallestPageWidth || *width > platform::kLargestPageWidth)
        return UsageError{"--width takes " + std::to_string(platform::kSmallestPageWidth) + " to " +
                          std::to_string(platform::kLargestPageWidth)};
      options.width = *width;
    } else if (name == "--paper") {
      if (!allowed.renderOptions) return notFor();
      options.paper = true;
    } else {
      return UsageError{"unknown option " + name};
    }
    if (inlineValue && (name == "--csv" || name == "--json" || name == "--wide" ||
                        name == "--decimal-comma" || name == "--paper"))
      return UsageError{name + " takes no value"};
  }

  if (options.files.empty()) return UsageError{args[0] + " needs at least one FILE"};
  if (options.command == Command::kNic && options.files.size() != 2)
    return UsageError{"nic needs two curves: SEND RECV"};
  if (options.command == Command::kRender && options.output.empty())
    return UsageError{"render needs -o DIR"};
  return options;
}

}  // namespace batch
