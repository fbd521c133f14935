#pragma once
// The command line of rk77-batch.

#include <array>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "batch/page_render.h"
#include "core/figure_writer.h"
#include "criteria/rating_methods.h"

namespace batch {

enum class Command { kInfo, kRate, kNic, kExport, kRender, kReport, kHistory };
enum class TableForm { kText, kCsv, kJson };
enum class PageStyle { kScreen, kReport };
enum class PaperSize { kA4, kLetter };

// A --require of report: a rating figure at most or at least a limit ("nc2019<=40",
// "nic>=45"); a rating text counts by its number ("NC-40" is 40).
struct Requirement {
  std::string key;  // a figure's key, or "nic"
  bool atMost = true;
  double limit = 0;
  std::string text;  // as given
};

// What `history` shows: frames from .. to (default the whole file), a band besides the
// overall level, and the seconds between frames for a time column.
struct HistoryChoice {
  std::optional<int> from, to;
  int band = 0;  // 1 to 30; 0: none
  std::optional<double> interval;
  bool figure = false;  // render --history: the time history as the report figure
};

struct BatchOptions {
  Command command = Command::kInfo;
  std::vector<std::string> files;  // FILE or FILE@N, in order
  TableForm form = TableForm::kText;
  std::string output;  // -o: the CSV file of export; the folder of render, or its one file
  bool wide = false;
  bool decimalComma = false;
  PageChoice page;
  core::FigureFormat format = core::FigureFormat::kPng;
  bool formatGiven = false;  // --format was given
  PageStyle style = PageStyle::kScreen;
  int width = 3200;
  bool widthGiven = false;  // else the report look is 1600 wide
  bool paper = false;
  int jobs = 0;  // 0: one worker a core
  // report: its title, requirements, NIC pairs (send, receive) and paper.
  std::string title;
  std::vector<Requirement> requirements;
  std::vector<std::array<std::string, 2>> nicPairs;
  std::optional<PaperSize> paperSize;  // none: the locale's paper
  // --method: the rating methods of rate, or those nic adds, in the order named;
  // empty for the classic tables.
  std::vector<const criteria::MethodInfo*> methods;
  HistoryChoice history;
};

// What the arguments ask for: a run, the help or version text (printed, exit 0), or a
// usage error (printed with a pointer to --help, exit 2).
struct ShowText {
  std::string text;
};
struct UsageError {
  std::string message;
};
using ParsedArguments = std::variant<BatchOptions, ShowText, UsageError>;

// The file names are moved out of `args` (a run may be given thousands).
ParsedArguments ParseBatchArguments(std::vector<std::string> args);

// What --help prints.
const char* BatchUsageText();
// What --version prints: "rk77-batch " and the version.
std::string BatchVersionText();

}  // namespace batch
