#pragma once
// The job report decided as values before it is drawn: its pages in order, each with
// its header and footer texts; the summary table; a page a curve with its figure's
// layout, its band table as numbers, its ratings as typed values and its verdicts; a
// page a NIC pair. Places are in points from the page's top left corner. The painter
// (job_painter.h) draws a plan page after page and decides nothing.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "criteria/nic.h"
#include "criteria/rating_methods.h"
#include "encode/pen.h"
#include "plot/figure_layout.h"
#include "plot/page_layout.h"
#include "reports/job_record.h"

namespace reports {

enum class PaperSize { kA4, kLetter };

struct Paper {
  double width, height;  // points, portrait
};
Paper PaperOf(PaperSize size);

// A --require of report: a rating figure at most or at least a limit ("nc2019<=40",
// "nic>=45"); a rating counts by its number ("NC-40" is 40).
struct Requirement {
  std::string key;  // a figure's key, or "nic" or "nic_e413" (a NIC pair's)
  bool atMost = true;
  double limit = 0;
  std::string text;  // as given
  // Whether it is a NIC pair's requirement: the NIC of the analyzer's software, or of
  // ASTM E413.
  bool ofPair() const { return key == "nic" || key == "nic_e413"; }
};

enum class Verdict { kPass, kFail, kNotRated };
// "PASS", "FAIL", "NOT RATED".
std::string_view VerdictText(Verdict verdict);

struct Judgement {
  Verdict verdict = Verdict::kNotRated;
  std::string reason;  // "NC-45 against nc<=40", "rc: no value (missing bands: 31.5 Hz)"
};

// The verdict of a requirement on a figure (nullptr: the curve has no such figure).
// A figure beyond its family's table (">NC-70", "<NC-15") passes or fails where that
// decides it and is not rated where it does not. `why` is the rating's own reason for
// giving no value ("band 1000 Hz empty"), when it has one.
Judgement Judge(const Requirement& requirement, const criteria::Figure* figure,
                criteria::Range range = criteria::Range::kAt,
                const criteria::MissingBands* missing = nullptr, std::string_view why = {});

// A verdict as a page writes it: "PASS", "FAIL", "NOT RATED (band 1000 Hz empty)".
std::string VerdictWithReason(const Judgement& judgement);

// The verdicts counted, for the summary and the exit status.
struct VerdictCount {
  size_t pass = 0, fail = 0, notRated = 0;
};
VerdictCount CountVerdicts(const std::vector<Judgement>& judgements);

// --- what the plan is made from: the inputs read, laid out and rated ---

// The methods the report rates with: those shown (the --method list, or the classic
// three), then every one LA and the requirements need besides.
struct MethodChoice {
  std::vector<const criteria::MethodInfo*> shown;
  std::vector<const criteria::MethodInfo*> all;
};

// A record file's stretch in the report: the overall level of each frame and its
// statistics, shown as a time-history page before the stretch's Leq spectrum.
struct SeriesStatistics {
  double leq = 0, lmax = 0, lmin = 0, l10 = 0, l50 = 0, l90 = 0;
  int frames = 0;    // frames whose level counted
  int inactive = 0;  // inactive frames of the stretch
};

struct RecordSeriesEntry {
  std::string fileName;  // "TRAFFIC.REC", as given
  int first = 1, last = 1;
  std::vector<float> levels;  // frames first .. last; NaN: an inactive frame
  SeriesStatistics statistics;
  std::string weighting;  // of the overall level: "A", "C" or "Z"
  // Seconds between frames and the clock time of frame 1 in seconds after midnight,
  // when known; frame k is then at start + (k - 1) x interval.
  std::optional<double> interval;
  std::optional<double> start;
  std::string startDate;  // "2026-03-04" when known
};

struct CurveEntry {
  std::string name;       // the page's title: "SITE.MBK@3" (UTF-8, as shown)
  std::string fileName;   // the summary's: "SITE.MBK"
  std::string indexText;  // "3", or empty for a file of one curve
  std::string captured;   // "1994-03-15 10:23"; empty: the analyzer's text
  // What the curve's page shows, laid out only when the page is planned: a report of
  // many curves holds this and the ratings, not every page's layout.
  plot::PageInput page;
  std::vector<criteria::Rating> ratings;  // one for each of MethodChoice::all
  // A record file's stretch: the curve is its Leq spectrum, whose page follows the
  // stretch's time-history page.
  std::optional<RecordSeriesEntry> series;
  // What the job file calls the curve; a skipped position is not rated (no ratings)
  // and has no page.
  std::optional<Position> position;
};

struct PairEntry {
  std::string sendName, receiveName;    // as the command line gave them
  std::string sendCurve, receiveCurve;  // the curves' own names
  plot::PageInput page;                 // the NIC page of the two, laid out when planned
  criteria::NicResult nic;
  std::vector<criteria::Rating> ratings;  // of the difference methods, in order
  core::BandLevels send{}, receive{};     // the two curves' levels (0: no level)
};

// An input or pair left out, with why ("BAD.MEM: too short").
struct LeftOut {
  std::string text;
};

struct JobInput {
  Paper paper{595.28, 841.89};
  std::string company, title, made;  // the header's and footer's texts
  MethodChoice methods;
  std::vector<Requirement> requirements;
  std::vector<std::variant<CurveEntry, LeftOut>> inputs;  // in the order given
  std::vector<std::variant<PairEntry, LeftOut>> pairs;
  // The measurement record of the job file; none: page 1 says it was not given.
  std::optional<JobRecord> record;
};

// --- the plan ---

struct PlacedText {
  ui::Point at;  // baseline point the alignment refers to
  std::string text;
  encode::Font font;
  encode::Align align = encode::Align::kLeft;
  double room = 0;  // cut with an ellipsis to this width; 0: never
};

struct Column {
  std::string heading;
  double width;
  encode::Align align = encode::Align::kLeft;
};

// A table row at its baseline: cells under the columns.
struct TableRow {
  double y = 0;
  std::vector<std::string> cells;
};

struct Table {
  double left = 40;
  double size = 7;  // the cells' text
  std::vector<Column> columns;
  double headingY = 0;
  std::vector<TableRow> rows;
};

// A band of the band table, as numbers: the criterion is the rated curve's level in
// the band and the excess level - criterion, where the curve has a band there.
struct BandRow {
  int band = 0;  // 1 .. 30
  double level = 0;
  std::optional<double> criterion, excess;
};

// The band table in two halves side by side, the rows running down the left first.
struct BandTable {
  std::vector<Column> columns;
  std::optional<std::string> criterionName;  // "NC-40": the rated curve's
  std::vector<BandRow> rows;
  struct Side {
    double left = 40;
    double headingY = 0;
    size_t first = 0, count = 0;  // its rows
    std::vector<double> rowY;
  };
  std::vector<Side> sides;
};

// A band of the NIC table.
struct NicRow {
  int band = 0;
  std::optional<double> send, receive;  // the levels the difference is of
  double difference = 0;
  int contour = 0;
  double deficiency = 0;
};

struct PlacedFigure {
  double left = 40, top = 0, width = 0, height = 0;
  double textScale = 1.6;
  plot::PageLayout page;
};

struct CurvePage {
  std::vector<PlacedText> texts;  // the title line
  PlacedFigure figure;
  BandTable bands;
  std::vector<criteria::Rating> ratings;  // the methods shown, in order
  std::vector<Judgement> judgements;      // the curve's requirements, in order
  std::vector<PlacedText> ratingTexts;    // "Ratings", a line a method, a line a verdict
  std::vector<PlacedText> noteTexts;      // "Notes" and the notes
};

struct NicPage {
  std::vector<PlacedText> texts;  // the title, the NIC, the warning, ratings, verdicts
  PlacedFigure figure;
  std::vector<NicRow> rows;
  Table table;  // columns and row places of `rows`
  std::vector<Judgement> judgements;
};

// The time-history figure in page points: the plot box, its scales, the trace (a run
// of points a stretch of active frames) and the statistics as level lines.
struct Tick {
  double at = 0;  // page points along its axis
  std::string label;
};

struct LevelLine {
  std::string name;  // "LAeq"
  double y = 0;
  encode::Rgb colour;
  encode::Dash dash = encode::kSolid;
  double width = 0.8;
  PlacedText label;  // at the line's right end
};

struct SeriesFigure {
  encode::Box plot;
  double dbBottom = 0, dbTop = 0;      // the level axis, whole 10 dB
  double timeFirst = 0, timeLast = 0;  // frames or seconds from frame 1
  std::vector<Tick> levelTicks;        // y
  std::vector<Tick> timeTicks;         // x
  std::vector<PlacedText> axisNames;   // under the time axis; the level axis's (upright)
  std::vector<std::vector<ui::Point>> runs;
  std::vector<LevelLine> lines;
};

struct StatisticRow {
  std::string name;  // "LAeq", "LA10", ...
  double level = 0;
};

struct HistoryPage {
  std::vector<PlacedText> texts;  // the title, the stretch and its duration
  SeriesFigure figure;
  std::vector<StatisticRow> rows;
  std::string unit;  // "dB(A)"
  Table table;       // columns and row places of `rows`
};

struct SummaryPage {
  // The measurement record or "Measurement details not given" (page 1, and the pages
  // a long record runs on to), "Summary" or "Summary (continued)", the lines across.
  std::vector<PlacedText> texts;
  Table table;
};

struct PlannedPage {
  Paper size;  // landscape pages have the paper's sides swapped
  std::vector<PlacedText> header, footer;
  struct Rule {
    double left, right, y;
  };
  std::vector<Rule> rules;  // under the header, over the footer
  std::variant<SummaryPage, CurvePage, NicPage, HistoryPage> body;
};

// Where a page of the report comes from: a page of the summary, or the time history,
// the curve page or the NIC page of an entry of the job.
struct PageSource {
  enum class Kind { kSummary, kHistory, kCurve, kNic };
  Kind kind = Kind::kSummary;
  size_t index = 0;  // of the summary's pages, the job's inputs or its pairs
};

// The report in two steps. The plan holds what every page is made from: the summary's
// pages planned whole (they need every curve's verdict) and the entries of the job,
// each one a curve's page and ratings as values; a curve's, a record's or a pair's page
// is laid out from its entry when it is asked for (PlanPage), so that a report of many
// curves never holds all their pages at once.
struct ReportPlan {
  JobInput job;
  Paper summaryPaper;  // landscape when the summary's columns are too many upright
  std::vector<SummaryPage> summary;
  std::vector<PageSource> pages;  // in order
  size_t curvePages = 0, nicPages = 0, historyPages = 0;
  // Every verdict of the report: the worst decides the exit status.
  std::vector<Judgement> judgements;
};

// `measure` gives a text's width in points (the header shares one line between the
// company names and the title).
ReportPlan PlanJobReport(JobInput job, const plot::TextMeasure& measure);

// Page `k` of the plan (0 .. plan.pages.size() - 1) as it is drawn, its texts measured
// by `measure` as PlanJobReport's were.
PlannedPage PlanPage(const ReportPlan& plan, size_t k, const plot::TextMeasure& measure);

}  // namespace reports
