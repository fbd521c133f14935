#pragma once
// What a run of rk77-batch is asked to do (the parsed command line) and where it runs:
// the types every command shares, so that the commands' files need not include each
// other.

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "core/figure_writer.h"
#include "core/parameters.h"
#include "criteria/rating_methods.h"
#include "input/band_csv.h"
#include "reports/job_plan.h"

namespace batch {

enum class Weighting { kFlat, kA, kC };

struct PageChoice {
  std::optional<int16_t> mode;         // graphMode; none: Normal, or as a graph file saved it
  std::optional<Weighting> weighting;  // converts the curves first, as the weighting commands do
};

enum class Command { kInfo, kRate, kNic, kExport, kRender, kReport, kHistory };
enum class TableForm { kText, kCsv, kJson };
enum class PageStyle { kScreen, kReport };
using reports::PaperSize;
using reports::Requirement;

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
  // render, report, export -o: no closing line on standard error saying what was written.
  bool quiet = false;
  // report: its title, requirements, NIC pairs (send, receive) and paper.
  std::string title;
  std::vector<Requirement> requirements;
  std::vector<std::array<std::string, 2>> nicPairs;
  std::optional<PaperSize> paperSize;  // none: the locale's paper
  std::string jobFile;                 // --job: the measurement record and positions
  bool jobTemplate = false;            // --job-template: print a job file to fill in
  // --method: the rating methods of rate, or those nic adds, in the order named;
  // empty for the classic tables.
  std::vector<const criteria::MethodInfo*> methods;
  // Those of `methods` that only `all` asked for: each rates the curves of its group's
  // kind (room noise, or insulation spectra) and gives no value for the others.
  std::vector<const criteria::MethodInfo*> methodsByKind;
  // --insulation: every curve is an insulation spectrum (R, D, DnT, TL), whatever its
  // file says.
  bool insulation = false;
  HistoryChoice history;
  // report: a record file is one entry (its time history and its Leq spectrum) unless
  // --frames asks for a page a frame; --start is the clock time of frame 1 (seconds
  // after midnight, with its date when given), used with --interval.
  bool reportFrames = false;
  bool reportWorkbook = false;  // report --xlsx: JOB.xlsx beside JOB.pdf
  std::optional<double> recordStart;
  std::string recordStartDate;
  // --csv-header-row and --quantity: how CSV inputs are read.
  input::CsvReading csv;
};

inline constexpr int kExitDone = 0;
inline constexpr int kExitSomeRefused = 1;
inline constexpr int kExitUsage = 2;
// report with --require: a requirement failed; none failed but one could not be rated.
inline constexpr int kExitRequirementFailed = 4;
inline constexpr int kExitRequirementNotRated = 5;

// Where a run's text goes and what it knows of its surroundings.
struct RunContext {
  std::FILE* out = stdout;
  std::FILE* err = stderr;
  bool progressBar = false;     // standard error is a terminal
  std::string fontPath;         // the 8 x 8 font of the page drawing
  core::Parameters parameters;  // the company names of the title block
};

}  // namespace batch
