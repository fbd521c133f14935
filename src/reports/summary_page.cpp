#include "reports/summary_page.h"

#include <algorithm>

#include "plot/text_wrap.h"
#include "ui/text.h"

namespace reports {
namespace {

using encode::Align;

constexpr double kSummaryRowStep = 11;

bool AnyPosition(const JobInput& job) {
  for (const auto& input : job.inputs)
    if (const auto* curve = std::get_if<CurveEntry>(&input); curve && curve->position) return true;
  return false;
}

// A method's column as the client reads it: its rating's name, not its key.
std::string SummaryHeading(const criteria::MethodInfo& method) {
  static constexpr std::pair<std::string_view, std::string_view> kHeadings[] = {
      {"lz_db", "LZ dB"},     {"nc", "NC"},
      {"pnc", "PNC"},         {"nr", "NR"},
      {"nc_oct", "NC (oct)"}, {"pnc_oct", "PNC (oct)"},
      {"nr_oct", "NR"},       {"nc2019", "NC (2019)"},
      {"rc", "RC"},           {"rw", "Rw"},
      {"stc", "STC"},         {"oitc", "OITC"},
      {"dw", "Dw"},           {"nic_e413", "NIC"}};
  const std::string_view key = method.keys.empty() ? method.name : method.keys.front();
  for (const auto& [from, heading] : kHeadings)
    if (from == key) return std::string(heading);
  return ui::UpperCase(method.name);
}

// The summary's columns for a page `room` wide, or `landscapeRoom` wide when they are
// too many to read upright (*landscape is then set).
std::vector<Column> SummaryColumns(const JobInput& job, double room, double landscapeRoom,
                                   bool* landscape, double* textSize) {
  std::vector<Column> columns = {{"File", 70},     {"@N", 22},   {"Graph ID", 42},
                                 {"Captured", 70}, {"Note", 70}, {"LA dB(A)", 44, Align::kRight}};
  if (AnyPosition(job)) {
    // Positions by name and the input each came from; the note gives up room for them.
    columns.erase(columns.begin(), columns.begin() + 2);
    columns.insert(columns.begin(), {{"Position", 100}, {"Input", 60}});
    columns[4].width = 46;
  }
  for (const criteria::MethodInfo* method : job.methods.shown)
    columns.push_back({SummaryHeading(*method), 48});
  for (const Requirement& requirement : job.requirements) columns.push_back({requirement.text, 44});
  double total = 0;
  for (const Column& column : columns) total += column.width;
  // Upright, the text may shrink a little; below 6 points the page is turned.
  constexpr double kSmallestUprightText = 6;
  *landscape = 7 * room / total < kSmallestUprightText;
  if (*landscape) room = landscapeRoom;
  // Many columns share the page: each gives up its part, and the text with them.
  *textSize = 7;
  if (total > room) {
    for (Column& column : columns) column.width *= room / total;
    *textSize = std::max(4.5, 7 * room / total);
  } else {
    // Few columns leave room over: the texts that are most often long take it, the
    // note half and the curve's name (its position and input, or its file) the rest.
    const double spare = room - total;
    const bool positions = AnyPosition(job);
    columns[0].width += positions ? spare / 4 : spare / 2;
    if (positions) columns[1].width += spare / 4;
    columns[4].width += spare / 2;
  }
  return columns;
}

// A curve's summary row: file, memory or frame, graph id, date and time, note, LA,
// ratings, verdicts.
std::vector<std::string> SummaryCells(const JobInput& job, const CurveEntry& curve) {
  const core::MemoryHeader& header = curve.page.first.header;
  const criteria::Rating* owner = nullptr;
  const criteria::Figure* la = FindFigure(job.methods, curve.ratings, "la_db", &owner);
  std::vector<std::string> cells = {
      curve.fileName,      curve.indexText,           Shown(plot::GraphIdOf(curve.page)),
      CapturedText(curve), Shown(header.note.view()), la ? la->value : ""};
  if (AnyPosition(job)) {
    std::string title = CurveTitle(curve);
    if (curve.position && curve.position->role == PositionRole::kBackground)
      title += " (background)";
    cells.erase(cells.begin(), cells.begin() + 2);
    cells.insert(cells.begin(), {curve.position ? title : "", curve.name});
  }
  for (size_t m = 0; m < job.methods.shown.size(); ++m) {
    const auto& figures = curve.ratings[m].figures;
    cells.push_back(figures.empty() || figures.front().value.empty() ? "-" : figures.front().value);
  }
  for (const std::optional<Judgement>& judgement : JudgementsOf(job, curve))
    cells.push_back(judgement ? VerdictWithReason(*judgement) : !Judged(curve) ? "n/a" : "");
  return cells;
}

std::string PairLine(const JobInput& job, const PairEntry& pair) {
  std::string line = "NIC pair " + pair.sendCurve + " / " + pair.receiveCurve + ": NIC " +
                     std::to_string(pair.nic.nic);
  for (const Requirement& requirement : job.requirements)
    if (requirement.ofPair())
      line += "   " + requirement.text + " " + VerdictWithReason(PairJudgement(requirement, pair));
  return line;
}

// A line of the summary: a curve's row, or a line across the table.
struct SummaryLine {
  std::vector<std::string> cells;
  std::string text;
  std::string shortTitle;  // the position's name alone, where its whole title is too long
};

SummaryLine Across(std::string text) {
  return {{}, std::move(text), {}};
}

// A cell takes at most this many lines; a longer one has its last line cut.
constexpr size_t kMaxCellLines = 6;

// A row's cells broken into lines within their columns, at spaces where they can. A
// position whose whole title would take more than kMaxCellLines is named alone (its
// cell then says so); a cell longer than that has its last line cut with an ellipsis.
void WrapCells(SummaryLine& line, const std::vector<Column>& columns, double textSize,
               const plot::TextMeasure& measure, TableRow& row) {
  const encode::Font font{textSize};
  auto wrap = [&](const std::string& text, double room) {
    std::vector<std::string> parts = plot::WrapText(text, font, room, measure);
    if (parts.size() > kMaxCellLines) {
      const std::string rest = parts[kMaxCellLines - 1] + " " + parts[kMaxCellLines];
      parts.resize(kMaxCellLines);
      parts.back() = plot::FitText(rest, font, room, measure);
    }
    return parts;
  };
  if (!line.shortTitle.empty() && !line.cells.empty() && !columns.empty()) {
    const double room = columns[0].width - 4;
    if (plot::WrapText(line.cells[0], font, room, measure).size() > kMaxCellLines)
      line.cells[0] = line.shortTitle;
  }
  bool wrapped = false;
  for (size_t c = 0; c < line.cells.size(); ++c) {
    const double room = c < columns.size() ? columns[c].width - 4 : 0;
    row.lines.push_back(room > 0 ? wrap(line.cells[c], room) : std::vector<std::string>{""});
    wrapped = wrapped || row.lines.back().size() > 1 || row.lines.back().front() != line.cells[c];
  }
  row.cells = std::move(line.cells);
  if (wrapped)
    row.lineStep = textSize * 1.25;
  else
    row.lines.clear();
}

// How many lines a row takes.
size_t LineCount(const TableRow& row) {
  size_t count = 1;
  for (const std::vector<std::string>& cell : row.lines) count = std::max(count, cell.size());
  return count;
}

// The summary's pages: page 1 opens with the measurement record (or says it was not
// given), then the table; a record or a table too long for a page runs on to the
// next, under "(continued)". Every text is planned to fit its box.
std::vector<SummaryPage> PlanSummaryPages(const JobInput& job, std::vector<SummaryLine> lines,
                                          const std::vector<Column>& columns, double textSize,
                                          const Paper& paper, const plot::TextMeasure& measure) {
  const double line = paper.width - 2 * kMargin;
  const double bottom = ContentBottom(paper);
  const encode::Font headingFont{12, true}, labelFont{7.5, true}, valueFont{7.5};
  std::vector<SummaryPage> pages;
  bool inRecord = true, summaryStarted = false;
  bool tableHeaded = false;
  double y = kContentTop;
  auto text = [&](double x, std::string shown, encode::Font font, double room) {
    pages.back().texts.push_back({{x, y}, std::move(shown), font, Align::kLeft, room});
  };
  // Headings too wide for their columns take two lines (the line above in the room
  // over the heading).
  std::vector<std::vector<std::string>> headingLines;
  bool headingsWrapped = false;
  for (const Column& column : columns) {
    const encode::Font font{textSize, true};
    std::vector<std::string> parts =
        plot::WrapText(column.heading, font, column.width - 4, measure);
    if (parts.size() > 2) {
      parts[1] = plot::FitText(parts[1] + parts[2], font, column.width - 4, measure);
      parts.resize(2);
    }
    headingsWrapped = headingsWrapped || parts.size() > 1;
    headingLines.push_back(std::move(parts));
  }
  if (!headingsWrapped) headingLines.clear();
  auto startPage = [&] {
    pages.emplace_back();
    pages.back().table.size = textSize;
    pages.back().table.columns = columns;
    pages.back().table.headingLines = headingLines;
    pages.back().table.headingStep = textSize * 1.25;
    tableHeaded = false;
    y = kContentTop;
    if (pages.size() > 1 && (inRecord || summaryStarted))
      text(kMargin, inRecord ? "Measurement (continued)" : "Summary (continued)", headingFont,
           line);
  };
  // Moves y down by `advance`, onto a new page when what follows (`need` high) would
  // pass the bottom.
  auto advance = [&](double step, double need) {
    if (y + step + need > bottom) {
      startPage();
      if (inRecord) y += 6;
    }
    y += step;
  };

  startPage();
  text(kMargin, "Measurement", headingFont, line);
  y += 6;
  if (!job.record) {
    advance(12, 0);
    text(kMargin, "Measurement details not given", {8}, line);
  } else {
    constexpr double kLabelWidth = 116;
    const double valueRoom = line - kLabelWidth;
    for (const RecordField& field : RecordFields(*job.record)) {
      if (field.stated) {
        for (std::string& part : plot::WrapText(field.value, labelFont, line, measure)) {
          advance(10, 0);
          text(kMargin, std::move(part), labelFont, line);
        }
        continue;
      }
      bool first = true;
      for (std::string& part : plot::WrapText(field.value, valueFont, valueRoom, measure)) {
        advance(10, 0);
        if (first)
          text(kMargin, plot::FitText(field.label, labelFont, kLabelWidth - 6, measure), labelFont,
               kLabelWidth - 6);
        text(kMargin + kLabelWidth, std::move(part), valueFont, valueRoom);
        first = false;
      }
    }
  }

  inRecord = false;
  // The heading keeps the table's heading and one row with it.
  if (y + 26 + 30 + kSummaryRowStep > bottom)
    startPage();
  else
    y += 26;
  text(kMargin, "Summary", headingFont, line);
  summaryStarted = true;
  for (SummaryLine& entry : lines) {
    std::vector<std::string> parts;
    TableRow row;
    const bool across = entry.cells.empty();
    if (across)
      parts = plot::WrapText(entry.text, {7, true}, line, measure);
    else
      WrapCells(entry, columns, textSize, measure, row);
    // A row's lines stay together: the page breaks before a row, never inside it.
    const double rowDepth = row.lineStep * static_cast<double>(LineCount(row) - 1);
    for (size_t k = 0; k < std::max<size_t>(1, parts.size()); ++k) {
      advance(tableHeaded ? kSummaryRowStep : 30 + kSummaryRowStep, rowDepth);
      SummaryPage& page = pages.back();
      if (!tableHeaded) {
        page.table.headingY = y - kSummaryRowStep;
        tableHeaded = true;
      }
      if (across) {
        text(kMargin, std::move(parts[k]), {7, true}, line);
      } else {
        row.y = y;
        page.table.rows.push_back(std::move(row));
        y += rowDepth;
      }
    }
  }
  // A page that holds no row of the table has no table heading.
  for (SummaryPage& page : pages)
    if (page.table.headingY == 0) {
      page.table.columns.clear();
      page.table.headingLines.clear();
    }
  return pages;
}

}  // namespace

SummaryPlan PlanSummary(const JobInput& job, const std::vector<Judgement>& verdicts,
                        const plot::TextMeasure& measure) {
  // The summary's rows: a curve's cells, or a line for what was left out, in the order
  // of the inputs, then the pairs, then the verdicts counted.
  std::vector<SummaryLine> summary;
  for (const auto& input : job.inputs) {
    if (const auto* curve = std::get_if<CurveEntry>(&input)) {
      if (Skipped(*curve)) {
        summary.push_back(
            Across("Not rated (skipped): " + CurveTitle(*curve) + " (" + curve->name + ")"));
        continue;
      }
      std::string shortTitle;
      if (curve->position && !curve->position->name.empty()) {
        shortTitle = curve->position->name;
        if (curve->position->role == PositionRole::kBackground) shortTitle += " (background)";
      }
      summary.push_back({SummaryCells(job, *curve), "", shortTitle});
    } else {
      summary.push_back(Across("Left out: " + std::get<LeftOut>(input).text));
    }
  }
  for (const auto& entry : job.pairs) {
    if (const auto* pair = std::get_if<PairEntry>(&entry))
      summary.push_back(Across(PairLine(job, *pair)));
    else
      summary.push_back(Across("NIC pair left out: " + std::get<LeftOut>(entry).text));
  }
  if (!job.requirements.empty()) {
    const VerdictCount count = CountVerdicts(verdicts);
    summary.push_back(Across("Requirements: " + std::to_string(count.pass) + " PASS, " +
                             std::to_string(count.fail) + " FAIL, " +
                             std::to_string(count.notRated) + " NOT RATED"));
  }

  // The summary's columns; a table too wide for the paper upright is on landscape pages.
  double textSize = 7;
  bool landscape = false;
  const std::vector<Column> columns = SummaryColumns(
      job, job.paper.width - 2 * kMargin, job.paper.height - 2 * kMargin, &landscape, &textSize);
  SummaryPlan plan;
  plan.paper = landscape ? Paper{job.paper.height, job.paper.width} : job.paper;
  plan.pages = PlanSummaryPages(job, std::move(summary), columns, textSize, plan.paper, measure);
  return plan;
}

}  // namespace reports
