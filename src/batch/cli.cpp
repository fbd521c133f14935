#include "batch/cli.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "core/outcome.h"
#include "encode/page_image.h"
#include "encode/version.h"
#include "history/record_series.h"
#include "ui/text.h"

namespace batch {
namespace {

std::optional<int> WholeNumber(const std::string& text) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The commands a row of the option table is for.
class Commands {
 public:
  constexpr Commands(std::initializer_list<Command> commands) {
    for (Command command : commands) bits_ |= Bit(command);
  }
  constexpr bool has(Command command) const { return (bits_ & Bit(command)) != 0; }

 private:
  static constexpr unsigned Bit(Command command) { return 1u << static_cast<unsigned>(command); }
  unsigned bits_ = 0;
};

struct CommandRow {
  const char* name;
  Command command;
};

constexpr CommandRow kCommands[] = {
    {"info", Command::kInfo},       {"rate", Command::kRate},     {"nic", Command::kNic},
    {"export", Command::kExport},   {"render", Command::kRender}, {"report", Command::kReport},
    {"history", Command::kHistory},
};

const CommandRow* CommandNamed(const std::string& name) {
  for (const CommandRow& row : kCommands)
    if (name == row.name) return &row;
  return nullptr;
}

// What an option's value does: done, or the usage message that says why not.
using Result = core::Status;
const Result kFine = core::Succeeded();

// One word of a choice option and what it sets.
template <typename T>
struct Word {
  const char* word;
  T value;
};

// Sets `target` to the value of `text` among `words`; else the message naming them
// ("--mode takes normal, nc, pnc or nr").
template <typename T, size_t N, typename Target>
Result Choose(const char* option, const Word<T> (&words)[N], const std::string& text,
              Target& target) {
  for (const Word<T>& w : words)
    if (text == w.word) {
      target = w.value;
      return kFine;
    }
  std::string message = std::string(option) + " takes ";
  for (size_t k = 0; k < N; ++k)
    message += std::string(k == 0 ? "" : k + 1 == N ? " or " : ", ") + words[k].word;
  return core::Failure{message};
}

constexpr Word<int16_t> kModes[] = {{"normal", core::kModeNormal},
                                    {"nc", core::kModeNc},
                                    {"pnc", core::kModePnc},
                                    {"nr", core::kModeNr},
                                    {"rc", core::kModeRc}};
constexpr Word<Weighting> kWeightings[] = {
    {"flat", Weighting::kFlat}, {"a", Weighting::kA}, {"c", Weighting::kC}};
constexpr Word<core::FigureFormat> kFormats[] = {{"png", core::FigureFormat::kPng},
                                                 {"pdf", core::FigureFormat::kPdf},
                                                 {"svg", core::FigureFormat::kSvg}};
constexpr Word<PageStyle> kStyles[] = {{"screen", PageStyle::kScreen},
                                       {"report", PageStyle::kReport}};

enum class Value { kNone, kAny, kNonEmpty, kPair };  // kPair: two words, joined by a line feed

// One option: its names, the commands that take it, whether it takes a value, and what
// it does to the options (a usage message when the value is wrong).
struct OptionRow {
  const char* shortName;  // "" when it has none
  const char* longName;
  Commands commands;
  Value value;
  Result (*apply)(BatchOptions& options, const std::string& value);
};

constexpr Commands kAll = {Command::kInfo,   Command::kRate,   Command::kNic,    Command::kExport,
                           Command::kRender, Command::kReport, Command::kHistory};
constexpr Commands kTables = {Command::kRate, Command::kNic};
constexpr Commands kCurves = {Command::kInfo,   Command::kRate,   Command::kNic,
                              Command::kExport, Command::kRender, Command::kReport};
constexpr Commands kTableForms = {Command::kRate, Command::kNic, Command::kHistory};
constexpr Commands kHistory = {Command::kHistory, Command::kRender};
constexpr Commands kExport = {Command::kExport};
constexpr Commands kRecordTiming = {Command::kExport, Command::kReport};
constexpr Commands kRender = {Command::kRender};
constexpr Commands kReport = {Command::kReport};
constexpr Commands kPages = {Command::kRender, Command::kReport};
constexpr Commands kRated = {Command::kRate, Command::kNic, Command::kReport};
constexpr Commands kWritten = {Command::kExport, Command::kRender, Command::kReport};
constexpr Word<PaperSize> kPapers[] = {{"a4", PaperSize::kA4}, {"letter", PaperSize::kLetter}};

// Adds the methods of a --method list ("nc,rc", "all") to the options; a name the
// command does not take gives the message naming those it does.
Result AddMethods(BatchOptions& options, const std::string& list) {
  std::span<const criteria::MethodInfo> methods =
      options.command == Command::kNic ? criteria::DifferenceMethods() : criteria::CurveMethods();
  // A method `all` adds rates only the curves of its kind; one named, or of a group
  // named, rates every curve.
  auto add = [&](const criteria::MethodInfo* method, bool named) {
    auto& byKind = options.methodsByKind;
    if (named) byKind.erase(std::remove(byKind.begin(), byKind.end(), method), byKind.end());
    for (const criteria::MethodInfo* listed : options.methods)
      if (listed == method) return;
    options.methods.push_back(method);
    if (!named) byKind.push_back(method);
  };
  size_t start = 0;
  while (start <= list.size()) {
    size_t comma = std::min(list.find(',', start), list.size());
    std::string name = list.substr(start, comma - start);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    start = comma + 1;
    const std::optional<criteria::MethodGroup> group =
        name == "room"         ? std::optional(criteria::MethodGroup::kRoom)
        : name == "insulation" ? std::optional(criteria::MethodGroup::kInsulation)
                               : std::nullopt;
    if (name == "all") {
      for (const criteria::MethodInfo& method : methods) add(&method, false);
    } else if (group) {
      for (const criteria::MethodInfo& method : methods)
        if (method.group == *group) add(&method, true);
    } else if (const criteria::MethodInfo* method = criteria::FindMethod(methods, name)) {
      add(method, true);
    } else {
      const char* command = options.command == Command::kNic      ? "nic"
                            : options.command == Command::kReport ? "report"
                                                                  : "rate";
      std::string message = "--method of " + std::string(command) + " takes ";
      for (const criteria::MethodInfo& m : methods) message += std::string(m.name) + ", ";
      if (options.command != Command::kNic) message += "room, insulation, ";
      return core::Failure{message + "or all, separated by commas"};
    }
  }
  return kFine;
}

// "nc2019<=40", "nic>=45": a figure's key, the comparison and a number.
Result AddRequirement(BatchOptions& options, const std::string& text) {
  size_t at = text.find_first_of("<>");
  const std::string usage =
      "--require takes METHOD<=N or METHOD>=N (a method such as NC, NR, RC, LA or NIC, or a "
      "figure's key such as sil_db)";
  if (at == std::string::npos || at == 0 || at + 2 > text.size() || text[at + 1] != '=')
    return core::Failure{usage};
  Requirement requirement;
  // A figure's key or a method's name in any letter case, or a name people write
  // ("NC", "LAeq", "DnTw"); "nic" and "nic-e413" are a NIC pair's.
  const std::string name = text.substr(0, at);
  const std::string upper = ui::UpperCase(name);
  std::string_view key;
  if (upper == "NIC") {
    requirement.key = "nic";
  } else if (upper == "NIC-E413" || upper == "NIC_E413") {
    requirement.key = "nic_e413";
  } else if (criteria::MethodOfRequirement(criteria::CurveMethods(), name, &key)) {
    requirement.key = std::string(key);
  } else {
    return core::Failure{"--require " + text + ": no rating is named " + name +
                         "; --require takes nic, nic-e413, " +
                         criteria::RequirementNames(criteria::CurveMethods())};
  }
  requirement.atMost = text[at] == '<';
  requirement.text = text;
  const std::string number = text.substr(at + 2);
  auto [end, error] =
      std::from_chars(number.data(), number.data() + number.size(), requirement.limit);
  if (number.empty() || end != number.data() + number.size()) return core::Failure{usage};
  // from_chars reads "nan" and "inf" as numbers; a rating is never compared with them.
  if (error == std::errc::result_out_of_range || !std::isfinite(requirement.limit))
    return core::Failure{"--require takes a finite number as its limit: " + text};
  if (error != std::errc()) return core::Failure{usage};
  options.requirements.push_back(requirement);
  return kFine;
}

// The seconds between a record file's frames, for history and for a report's record
// pages alike.
Result SetInterval(BatchOptions& options, const std::string& text) {
  char* end = nullptr;
  double seconds = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0' || !std::isfinite(seconds) || seconds <= 0 || seconds > 1e9)
    return core::Failure{"--interval takes the seconds between frames, more than 0"};
  options.history.interval = seconds;
  return kFine;
}

// "10:00:00", "10:00", "2026-03-04T10:00:00" or "2026-03-04 10:00:00": the clock time
// of a record file's first frame.
Result SetRecordStart(BatchOptions& options, const std::string& text) {
  const std::string usage =
      "--start takes the clock time of the first frame: HH:MM[:SS] or YYYY-MM-DDTHH:MM[:SS]";
  std::string clock = text, date;
  if (text.size() > 10 && (text[10] == 'T' || text[10] == ' ')) {
    date = text.substr(0, 10);
    clock = text.substr(11);
    int y = 0, m = 0, d = 0;
    char tail = 0;
    if (std::sscanf(date.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3 || date[4] != '-' ||
        date[7] != '-' || m < 1 || m > 12 || d < 1 || d > 31)
      return core::Failure{usage};
  }
  int h = 0, min = 0, sec = 0, used = 0;
  const int read = std::sscanf(clock.c_str(), "%2d:%2d%n:%2d%n", &h, &min, &used, &sec, &used);
  if (read < 2 || static_cast<size_t>(used) != clock.size() || h > 23 || min > 59 || sec > 59 ||
      h < 0 || min < 0 || sec < 0 || clock.size() < 5 || clock[2] != ':')
    return core::Failure{usage};
  options.recordStart = h * 3600.0 + min * 60.0 + sec;
  options.recordStartDate = date;
  return kFine;
}

const OptionRow kOptions[] = {
    {"-j", "--jobs", kAll, Value::kAny,
     [](BatchOptions& o, const std::string& v) -> Result {
       auto jobs = WholeNumber(v);
       if (!jobs || *jobs < 1 || *jobs > 1024) return core::Failure{"--jobs takes 1 to 1024"};
       o.jobs = *jobs;
       return kFine;
     }},
    {"", "--csv-header-row", kCurves, Value::kAny,
     [](BatchOptions& o, const std::string& v) -> Result {
       auto line = WholeNumber(v);
       if (!line || *line < 1 || *line > 100000000)
         return core::Failure{"--csv-header-row takes the line of a CSV file's band row, from 1"};
       o.csv.headerRow = *line;
       return kFine;
     }},
    {"", "--quantity", kCurves, Value::kNonEmpty,
     [](BatchOptions& o, const std::string& v) -> Result {
       if (v.size() > 40)
         return core::Failure{"--quantity takes a quantity as a CSV file names it (LZFmax)"};
       o.csv.quantity = v;
       return kFine;
     }},
    {"", "--csv", kTableForms, Value::kNone,
     [](BatchOptions& o, const std::string&) { return o.form = TableForm::kCsv, kFine; }},
    {"", "--json", kTableForms, Value::kNone,
     [](BatchOptions& o, const std::string&) { return o.form = TableForm::kJson, kFine; }},
    {"-o", "--output", kWritten, Value::kNonEmpty,
     [](BatchOptions& o, const std::string& v) { return o.output = v, kFine; }},
    {"-q", "--quiet", kWritten, Value::kNone,
     [](BatchOptions& o, const std::string&) { return o.quiet = true, kFine; }},
    {"", "--wide", kExport, Value::kNone,
     [](BatchOptions& o, const std::string&) { return o.wide = true, kFine; }},
    {"", "--decimal-comma", kExport, Value::kNone,
     [](BatchOptions& o, const std::string&) { return o.decimalComma = true, kFine; }},
    {"", "--mode", kPages, Value::kAny,
     [](BatchOptions& o, const std::string& v) {
       return Choose("--mode", kModes, v, o.page.mode);
     }},
    {"", "--weight", kPages, Value::kAny,
     [](BatchOptions& o, const std::string& v) {
       return Choose("--weight", kWeightings, v, o.page.weighting);
     }},
    {"", "--format", kRender, Value::kAny,
     [](BatchOptions& o, const std::string& v) {
       o.formatGiven = true;
       return Choose("--format", kFormats, v, o.format);
     }},
    {"", "--style", kRender, Value::kAny,
     [](BatchOptions& o, const std::string& v) { return Choose("--style", kStyles, v, o.style); }},
    {"", "--width", kRender, Value::kAny,
     [](BatchOptions& o, const std::string& v) -> Result {
       auto width = WholeNumber(v);
       if (!width || *width < encode::kSmallestPageWidth || *width > encode::kLargestPageWidth)
         return core::Failure{"--width takes " + std::to_string(encode::kSmallestPageWidth) +
                              " to " + std::to_string(encode::kLargestPageWidth)};
       o.width = *width;
       o.widthGiven = true;
       return kFine;
     }},
    {"", "--method", kRated, Value::kNonEmpty, AddMethods},
    {"", "--insulation", kRated, Value::kNone,
     [](BatchOptions& o, const std::string&) { return o.insulation = true, kFine; }},
    {"", "--paper", kRender, Value::kNone,
     [](BatchOptions& o, const std::string&) { return o.paper = true, kFine; }},
    {"", "--history", kRender, Value::kNone,
     [](BatchOptions& o, const std::string&) { return o.history.figure = true, kFine; }},
    {"", "--from", kHistory, Value::kAny,
     [](BatchOptions& o, const std::string& v) -> Result {
       o.history.from = WholeNumber(v);
       return o.history.from ? kFine : Result(core::Failure{"--from takes a frame number"});
     }},
    {"", "--to", kHistory, Value::kAny,
     [](BatchOptions& o, const std::string& v) -> Result {
       o.history.to = WholeNumber(v);
       return o.history.to ? kFine : Result(core::Failure{"--to takes a frame number"});
     }},
    {"", "--band", kHistory, Value::kAny,
     [](BatchOptions& o, const std::string& v) -> Result {
       std::optional<int> band = history::BandOfFrequency(v);
       if (!band)
         return core::Failure{
             "--band takes the centre of a band in Hz, 25 to 20000 (31.5, 1000 or 1k, "
             "12500 or 12.5k)"};
       o.history.band = *band;
       return kFine;
     }},
    {"", "--interval", kHistory, Value::kAny, SetInterval},
    {"", "--frames", kReport, Value::kNone,
     [](BatchOptions& o, const std::string&) { return o.reportFrames = true, kFine; }},
    {"", "--interval", kRecordTiming, Value::kAny, SetInterval},
    {"", "--start", kRecordTiming, Value::kAny, SetRecordStart},
    {"", "--xlsx", kReport, Value::kNone,
     [](BatchOptions& o, const std::string&) { return o.reportWorkbook = true, kFine; }},
    {"", "--paper", kReport, Value::kAny,
     [](BatchOptions& o, const std::string& v) {
       return Choose("--paper", kPapers, v, o.paperSize);
     }},
    {"", "--title", kReport, Value::kAny,
     [](BatchOptions& o, const std::string& v) { return o.title = v, kFine; }},
    {"", "--require", kReport, Value::kNonEmpty, AddRequirement},
    {"", "--job", kReport, Value::kNonEmpty,
     [](BatchOptions& o, const std::string& v) { return o.jobFile = v, kFine; }},
    {"", "--job-template", kReport, Value::kNone,
     [](BatchOptions& o, const std::string&) { return o.jobTemplate = true, kFine; }},
    {"", "--nic", kReport, Value::kPair,
     [](BatchOptions& o, const std::string& v) {
       size_t split = v.find('\n');
       o.nicPairs.push_back({v.substr(0, split), v.substr(split + 1)});
       return kFine;
     }},
};

// The row of that name for the command, else the first of that name (which then says
// it is not an option of the command).
const OptionRow* OptionNamed(const std::string& name, Command command) {
  const OptionRow* found = nullptr;
  for (const OptionRow& row : kOptions) {
    if (name != row.shortName && name != row.longName) continue;
    if (row.commands.has(command)) return &row;
    if (!found) found = &row;
  }
  return found;
}

}  // namespace

const char* BatchUsageText() {
  return "usage: rk77-batch COMMAND FILE... [options]\n"
         "\n"
         "Works on analyzer files (.MEM, .MBK, .REC) and graph files (.GRF) without the\n"
         "window. FILE@N names memory N of a bank (0 to 19) or frame N of a record file\n"
         "(from 1); a file without @N means each of its active memories or frames. A\n"
         "folder means its files of those kinds, sorted by name. NAME.csv is band data\n"
         "from any meter (the export's forms, or a meter's export: columns named by band\n"
         "centre, one band a row; .txt, .tsv and text .xls too); NAME.csv@N is its row N\n"
         "(or level column N of a table of one band a row), from 1.\n"
         "\n"
         "commands:\n"
         "  info FILE...                     one line a curve: file, index, kind, active,\n"
         "                                   graph id, date and time, SPL, weightings, bands\n"
         "  rate FILE... [--csv|--json] [--method LIST] [--insulation]\n"
         "                                   the classic NC, PNC and NR of each curve (the\n"
         "                                   analyzer software's rule, by the centre third\n"
         "                                   of each octave); LIST (comma-separated): nc,\n"
         "                                   pnc, nr (those), nc-oct, pnc-oct, nr-oct (the\n"
         "                                   same on octave sums), nc2019 (ANSI/ASA\n"
         "                                   S12.2-2019), rc (RC Mark II), levels, and for\n"
         "                                   an insulation spectrum rw, stc, oitc; the\n"
         "                                   groups room and insulation; or all (insulation\n"
         "                                   methods only for insulation spectra: a CSV of\n"
         "                                   R, D, DnT or TL, or --insulation)\n"
         "  nic SEND RECV [--csv|--json] [--method dw,stc,oitc,nic-e413|all]\n"
         "                                   the NIC of a send and a receive curve, and the\n"
         "                                   ratings of their difference\n"
         "  export FILE... [-o OUT] [--wide] [--decimal-comma]\n"
         "  export FILE... -o JOB.xlsx [--interval SECONDS] [--start TIME]\n"
         "                                   a workbook: band levels (thirds and octaves),\n"
         "                                   overall levels and ratings, record-file\n"
         "                                   statistics\n"
         "                                   band levels as CSV (standard output without -o)\n"
         "  render FILE... -o DIR [--mode normal|nc|pnc|nr|rc] [--weight flat|a|c]\n"
         "         [--format png|pdf|svg] [--style screen|report] [--width W] [--paper]\n"
         "                                   the graph page as DIR/NAME.png, or NAME-N.png for\n"
         "                                   a memory or frame; 3200 x 2400 by default;\n"
         "                                   --style report: the report figure (vectors on\n"
         "                                   white, 1600 x 1200 by default; svg needs it);\n"
         "                                   -o PAGE.pdf, .png or .svg: one curve as that file\n"
         "  render FILE.REC... -o DIR --style report --history [--from A] [--to B]\n"
         "         [--band HZ] [--interval SECONDS]\n"
         "                                   the time history figure: the level against frame\n"
         "                                   or time, Leq, L10 and L90 as lines, as\n"
         "                                   DIR/NAME-history.png (FILE.REC@A-B: frames A to B)\n"
         "  history FILE.REC [--from A] [--to B] [--band HZ] [--interval SECONDS]\n"
         "          [--csv|--json]           the level of each frame and the statistics\n"
         "                                   (Leq, Lmax, Lmin, L10, L50, L90) of frames A to B\n"
         "                                   (FILE.REC@A-B: the same)\n"
         "  report FILE... -o JOB.pdf [--title TEXT] [--mode normal|nc|pnc|nr|rc]\n"
         "         [--method LIST] [--require METHOD<=N|METHOD>=N ...]\n"
         "         [--nic SEND RECV ...] [--paper a4|letter] [--job JOB.toml]\n"
         "                                   the job report: a summary table (PASS, FAIL\n"
         "                                   or NOT RATED for each --require), a page a\n"
         "                                   curve, a page a NIC pair; A4 unless LC_PAPER\n"
         "                                   or --paper says; the published methods\n"
         "                                   levels,nc2019,rc,nr-oct unless --method says;\n"
         "                                   --require takes NC (NC of 2019), NR (nr-oct),\n"
         "                                   RC, LA, LAeq, NIC, nic-e413, STC, Rw, DnTw or\n"
         "                                   a figure's key, in any case; a record file (or\n"
         "                                   FILE.REC@A-B) is its time history and its Leq\n"
         "                                   spectrum; --job: the measurement record on\n"
         "                                   page 1 and the positions' names\n"
         "         [--frames]               a page a frame of a record file instead\n"
         "         [--xlsx]                 the workbook of the report as JOB.xlsx beside it\n"
         "         [--interval SECONDS] [--start [YYYY-MM-DDT]HH:MM[:SS]]\n"
         "                                   the seconds between frames and the clock\n"
         "                                   time of frame 1, for the time axis\n"
         "  report --job-template              a job file to fill in, on standard output\n"
         "\n"
         "options:\n"
         "  -j, --jobs N      workers (default: one a core; also -jN)\n"
         "  --csv-header-row N\n"
         "                    a CSV file's band row is line N (when the one found is wrong)\n"
         "  --quantity NAME   the quantity of a CSV file to read, as the file names it\n"
         "                    (LZFmax, LAF90; default the Leq)\n"
         "  -q, --quiet       render, report, export -o: no closing line saying what was\n"
         "                    written (\"20 pages to JOB.pdf\", \"23 pictures in out/\")\n"
         "  -h, --help        this text\n"
         "  --version         the program's version\n"
         "\n"
         "The company names of the title block come from rk77.prm (the current folder,\n"
         "else $XDG_CONFIG_HOME/rk77/ or ~/.config/rk77/); RK77_FONT names the font.\n"
         "Exit status: 0 every input was done, 1 some were refused (each named on\n"
         "standard error with the reason), 2 a usage error; report with --require: 4 a\n"
         "requirement failed, else 5 one could not be rated (NOT RATED).\n";
}

std::string BatchVersionText() {
  return std::string("rk77-batch ") + RK77_VERSION + "\n";
}

ParsedArguments ParseBatchArguments(std::vector<std::string> args) {
  for (const std::string& arg : args) {
    if (arg == "--") break;
    if (arg == "-h" || arg == "--help") return ShowText{BatchUsageText()};
    if (arg == "--version") return ShowText{BatchVersionText()};
  }
  if (args.empty()) return UsageError{"no command given"};
  const CommandRow* command = CommandNamed(args[0]);
  if (!command) return UsageError{"unknown command " + args[0]};

  BatchOptions options;
  options.command = command->command;
  bool onlyFiles = false;

  for (size_t i = 1; i < args.size(); ++i) {
    std::string& arg = args[i];
    if (onlyFiles || arg.empty() || arg[0] != '-' || arg == "-") {
      options.files.push_back(std::move(arg));
      continue;
    }
    if (arg == "--") {
      onlyFiles = true;
      continue;
    }
    // "--name=VALUE", "--name VALUE", "-x VALUE" or "-xVALUE".
    std::string name = arg;
    std::optional<std::string> inlineValue;
    if (size_t equals = arg.find('='); arg.starts_with("--") && equals != std::string::npos) {
      name = arg.substr(0, equals);
      inlineValue = arg.substr(equals + 1);
    }
    const OptionRow* row = OptionNamed(name, options.command);
    if (!row && !arg.starts_with("--") && arg.size() > 2) {
      // A short option with its value attached.
      const OptionRow* attached = OptionNamed(arg.substr(0, 2), options.command);
      if (attached && attached->value != Value::kNone) {
        row = attached;
        name = arg.substr(0, 2);
        inlineValue = arg.substr(2);
      }
    }
    if (!row) return UsageError{"unknown option " + name};
    if (!row->commands.has(options.command))
      return UsageError{name + " is not an option of " + args[0]};

    std::string text;
    if (row->value == Value::kNone) {
      if (inlineValue) return UsageError{name + " takes no value"};
    } else if (row->value == Value::kPair) {
      if (inlineValue || i + 2 >= args.size()) return UsageError{name + " needs two values"};
      text = args[i + 1] + "\n" + args[i + 2];
      i += 2;
    } else if (inlineValue) {
      text = *inlineValue;
    } else if (i + 1 < args.size()) {
      text = args[++i];
    } else {
      return UsageError{name + " needs a value"};
    }
    if (row->value == Value::kNonEmpty && text.empty()) return UsageError{name + " needs a value"};
    if (const Result applied = row->apply(options, text); !applied)
      return UsageError{applied.message()};
  }

  // --job-template prints a job file and reads nothing.
  if (options.jobTemplate) return options;
  if (options.files.empty() && !(options.command == Command::kReport && !options.nicPairs.empty()))
    return UsageError{args[0] + " needs at least one FILE"};
  if (options.command == Command::kReport) {
    if (options.output.empty()) return UsageError{"report needs -o JOB.pdf"};
    if (!ui::UpperCase(options.output).ends_with(".PDF"))
      return UsageError{"report writes a PDF: -o JOB.pdf"};
  }
  if (options.command == Command::kNic && options.files.size() != 2)
    return UsageError{"nic needs two curves: SEND RECV"};
  if (options.command == Command::kRender && options.output.empty())
    return UsageError{"render needs -o DIR"};
  if (options.format == core::FigureFormat::kSvg && options.style != PageStyle::kReport)
    return UsageError{"--format svg needs --style report (the screen look is a picture)"};
  if (options.style == PageStyle::kReport && !options.widthGiven) options.width = 1600;
  if (options.command == Command::kHistory && options.files.size() != 1)
    return UsageError{"history needs one record file"};
  const HistoryChoice& h = options.history;
  if (options.command == Command::kRender && !h.figure &&
      (h.from || h.to || h.band != 0 || h.interval))
    return UsageError{"--from, --to, --band and --interval of render go with --history"};
  if (options.recordStart && !h.interval)
    return UsageError{"--start needs --interval (the seconds between frames)"};
  if (h.figure && options.style != PageStyle::kReport)
    return UsageError{"--history draws the report figure: add --style report"};
  return options;
}

}  // namespace batch
