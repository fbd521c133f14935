#pragma once
// A planned page of the job report as values: texts at their places with the room each
// may take, tables of rows, placed figures, and the page's header and footer. Places
// are in points from the page's top left corner; the painter (job_painter.h) draws a
// page as it is planned and decides nothing.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "criteria/rating_methods.h"
#include "encode/pen.h"
#include "plot/page_layout.h"
#include "reports/verdicts.h"

namespace reports {

enum class PaperSize { kA4, kLetter };

struct Paper {
  double width, height;  // points, portrait
};
inline Paper PaperOf(PaperSize size) {
  return size == PaperSize::kLetter ? Paper{612, 792} : Paper{595.28, 841.89};
}

// The places every page shares, in points.
inline constexpr double kMargin = 40;
inline constexpr double kHeaderBottom = 62;  // the header's rule lies 12 above
inline constexpr double kFooterTop = 40;     // from the bottom edge
inline constexpr double kContentTop = kHeaderBottom + 22;
inline constexpr double kBandRowStep = 9.5;
inline constexpr double kRatingLineStep = 11;

// The lowest baseline of a page's content, above the footer.
inline double ContentBottom(const Paper& page) {
  return page.height - kFooterTop - 14;
}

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

// A table row at its first baseline: cells under the columns. A row whose cells are
// broken into lines (`lines`, a list a cell) draws each cell's lines `lineStep` apart
// and is as tall as its longest cell; a row without them has each cell on one line.
struct TableRow {
  double y = 0;
  std::vector<std::string> cells;               // whole
  std::vector<std::vector<std::string>> lines;  // as drawn, each within its column
  double lineStep = 0;
};

struct Table {
  double left = 40;
  double size = 7;  // the cells' text
  std::vector<Column> columns;
  double headingY = 0;
  // Headings too wide for their columns in lines, a list a column, the last line at
  // headingY and the others `headingStep` above it; none: each heading on one line.
  std::vector<std::vector<std::string>> headingLines;
  double headingStep = 0;
  std::vector<TableRow> rows;
};

// A band of the band table, as numbers: the criterion is the rated curve's level in
// the band and the excess level - criterion, where the curve has a band there. On a
// page rated by octave sums, an octave's centre third also holds the octave's sum,
// and the excess is the sum's.
struct BandRow {
  int band = 0;  // 1 .. 30
  double level = 0;
  std::optional<double> criterion, excess;
  std::optional<double> octave;
};

// The band table in two halves side by side, the rows running down the left first.
struct BandTable {
  std::vector<Column> columns;
  std::optional<std::string> criterionName;  // "NC-40": the rated curve's
  bool octaveSums = false;                   // an "Octave dB" column after the level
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

}  // namespace reports
