#include "reports/job_plan.h"

#include <algorithm>
#include <cmath>

#include "criteria/noise_criteria.h"
#include "plot/curve_drawing.h"
#include "reports/rating_text.h"
#include "reports/series_page.h"
#include "reports/text_wrap.h"
#include "ui/cp437.h"
#include "ui/text.h"

namespace reports {
namespace {

using encode::Align;

// Points of every page.
constexpr double kMargin = 40;
constexpr double kHeaderBottom = 62;  // the header's rule lies 12 above
constexpr double kFooterTop = 40;     // from the bottom edge
constexpr double kContentTop = kHeaderBottom + 22;
constexpr double kSummaryRowStep = 11;
constexpr double kBandRowStep = 9.5;
constexpr double kRatingLineStep = 11;

double ContentBottom(const Paper& page) {
  return page.height - kFooterTop - 14;
}

// The analyzer's texts are code page 437, trimmed of their fields' blanks.
std::string Shown(std::string_view raw) {
  return ui::Cp437ToUtf8(ui::Trim(raw));
}

const criteria::Figure* FindFigure(const MethodChoice& methods,
                                   const std::vector<criteria::Rating>& ratings,
                                   std::string_view key, const criteria::Rating** owner) {
  for (size_t m = 0; m < methods.all.size() && m < ratings.size(); ++m)
    if (const criteria::Figure* figure = ratings[m].find(key)) {
      *owner = &ratings[m];
      return figure;
    }
  return nullptr;
}

// The curve's verdicts, one a requirement (a NIC pair's: none here).
std::vector<std::optional<Judgement>> CurveJudgements(
    const JobInput& job, const std::vector<criteria::Rating>& ratings) {
  std::vector<std::optional<Judgement>> out;
  for (const Requirement& requirement : job.requirements) {
    if (requirement.ofPair()) {
      out.emplace_back();
      continue;
    }
    const criteria::Rating* owner = nullptr;
    const criteria::Figure* figure = FindFigure(job.methods, ratings, requirement.key, &owner);
    const bool first = owner && !owner->figures.empty() && &owner->figures.front() == figure;
    out.push_back(Judge(requirement, figure, first ? owner->range : criteria::Range::kAt,
                        owner ? &owner->missing : nullptr,
                        owner ? std::string_view(owner->reason) : std::string_view()));
  }
  return out;
}

// A background position is rated but not judged against the requirements; a skipped
// one is not rated at all.
bool Judged(const CurveEntry& curve) {
  return !curve.position || curve.position->role == PositionRole::kMeasured;
}

std::vector<std::optional<Judgement>> JudgementsOf(const JobInput& job, const CurveEntry& curve) {
  if (!Judged(curve)) return std::vector<std::optional<Judgement>>(job.requirements.size());
  return CurveJudgements(job, curve.ratings);
}

bool Skipped(const CurveEntry& curve) {
  return curve.position && curve.position->role == PositionRole::kSkip;
}

// What the report calls the curve: its position's name and description, else the input.
std::string CurveTitle(const CurveEntry& curve) {
  if (curve.position) {
    std::string title = PositionTitle(*curve.position);
    if (!title.empty()) return title;
  }
  return curve.name;
}

std::string CapturedText(const CurveEntry& curve) {
  if (!curve.captured.empty()) return curve.captured;
  return Shown(curve.page.first.header.captured.view());
}

bool AnyPosition(const JobInput& job) {
  for (const auto& input : job.inputs)
    if (const auto* curve = std::get_if<CurveEntry>(&input); curve && curve->position) return true;
  return false;
}

Judgement NicJudgement(const Requirement& requirement, int nic) {
  criteria::Figure figure{"nic", criteria::Figure::Kind::kNumber, std::to_string(nic), nic};
  return Judge(requirement, &figure);
}

// A pair's verdict: on its NIC, or on a figure of its difference ("nic_e413").
Judgement PairJudgement(const Requirement& requirement, const PairEntry& pair) {
  if (requirement.key == "nic") return NicJudgement(requirement, pair.nic.nic);
  for (const criteria::Rating& rating : pair.ratings)
    if (const criteria::Figure* figure = rating.find(requirement.key))
      return Judge(requirement, figure, criteria::Range::kAt, &rating.missing, rating.reason);
  return Judge(requirement, nullptr);
}

// --- the summary ---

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
  std::string shortTitle;  // the position's name alone, where its whole title is too wide
};

SummaryLine Across(std::string text) {
  return {{}, std::move(text), {}};
}

// A row's cells: a position by its name alone when its whole title does not fit its
// column, and cut with an ellipsis when even that does not.
std::vector<std::string> FittedCells(SummaryLine line, const std::vector<Column>& columns,
                                     double textSize, const plot::TextMeasure& measure) {
  if (line.shortTitle.empty() || line.cells.empty() || columns.empty())
    return std::move(line.cells);
  const encode::Font font{textSize};
  const double room = columns[0].width - 4;
  std::string& cell = line.cells[0];
  if (measure(cell, font) > room) cell = FitText(line.shortTitle, font, room, measure);
  return std::move(line.cells);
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
  auto startPage = [&] {
    pages.emplace_back();
    pages.back().table.size = textSize;
    pages.back().table.columns = columns;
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
        for (std::string& part : WrapText(field.value, labelFont, line, measure)) {
          advance(10, 0);
          text(kMargin, std::move(part), labelFont, line);
        }
        continue;
      }
      bool first = true;
      for (std::string& part : WrapText(field.value, valueFont, valueRoom, measure)) {
        advance(10, 0);
        if (first)
          text(kMargin, FitText(field.label, labelFont, kLabelWidth - 6, measure), labelFont,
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
    if (entry.cells.empty()) parts = WrapText(entry.text, {7, true}, line, measure);
    for (size_t k = 0; k < std::max<size_t>(1, parts.size()); ++k) {
      advance(tableHeaded ? kSummaryRowStep : 30 + kSummaryRowStep, 0);
      SummaryPage& page = pages.back();
      if (!tableHeaded) {
        page.table.headingY = y - kSummaryRowStep;
        tableHeaded = true;
      }
      if (entry.cells.empty())
        text(kMargin, std::move(parts[k]), {7, true}, line);
      else
        page.table.rows.push_back({y, FittedCells(std::move(entry), columns, textSize, measure)});
    }
  }
  // A page that holds no row of the table has no table heading.
  for (SummaryPage& page : pages)
    if (page.table.headingY == 0) page.table.columns.clear();
  return pages;
}

// --- a curve's page ---

// The family of the page's mode and the reference curve its rating names; none
// without one.
struct RatedCurve {
  criteria::CriteriaFamily family;
  const criteria::ReferenceCurve* curve;
};

std::optional<RatedCurve> RatedCurveOf(const plot::PageLayout& page) {
  std::optional<criteria::CriteriaFamily> family = criteria::FamilyOf(page.mode);
  if (!family || !page.rating) return std::nullopt;
  for (const criteria::ReferenceCurve& curve : family->curves)
    if (curve.name == *page.rating) return RatedCurve{*family, &curve};
  return std::nullopt;
}

BandTable PlanBandTable(const plot::PageLayout& page, double top) {
  const core::CurveSlot& slot = page.curves.front().slot;
  const std::optional<RatedCurve> rated = RatedCurveOf(page);
  BandTable table;
  table.columns = {{"Band Hz", 40, Align::kRight}, {"Level dB", 40, Align::kRight}};
  if (rated) {
    table.criterionName = std::string(rated->curve->name);
    table.columns.push_back({*table.criterionName + " dB", 44, Align::kRight});
    table.columns.push_back({"Excess dB", 46, Align::kRight});
  }
  for (int band = 1; band <= core::kBandCount; ++band) {
    if (slot.header.octaveData && !core::IsOctaveBand(band)) continue;
    const float level = slot.levels[band];
    if (plot::IsEmptyBand(level, false) || !std::isfinite(level)) continue;
    BandRow row{band, level, std::nullopt, std::nullopt};
    if (rated) {
      // Column j of the family is band firstBand + 3j.
      const int offset = band - rated->family.firstBand;
      const int j = offset / 3;
      if (offset >= 0 && offset % 3 == 0 && j < rated->family.columns) {
        const float criterion = rated->curve->levels[static_cast<size_t>(j)];
        row.criterion = criterion;
        row.excess = level - criterion;
      }
    }
    table.rows.push_back(row);
  }
  double tableWidth = 0;
  for (const Column& column : table.columns) tableWidth += column.width;
  const size_t half = (table.rows.size() + 1) / 2;
  for (size_t side = 0; side < 2; ++side) {
    BandTable::Side placed;
    placed.left = kMargin + static_cast<double>(side) * (tableWidth + 16);
    placed.headingY = top;
    placed.first = std::min(side * half, table.rows.size());
    placed.count = std::min(half, table.rows.size() - placed.first);
    for (size_t r = 0; r < placed.count; ++r)
      placed.rowY.push_back(top + kBandRowStep * static_cast<double>(r + 1));
    table.sides.push_back(std::move(placed));
  }
  return table;
}

// The ratings with the figures behind each, then the verdicts, from `y` down; two
// columns side by side when one would run past `bottom`. Returns the last line's y.
double PlanRatings(const JobInput& job, const std::vector<criteria::Rating>& ratings,
                   const std::vector<std::optional<Judgement>>& judgements, double pageWidth,
                   double y, double bottom, const plot::TextMeasure& measure,
                   std::vector<PlacedText>& texts) {
  struct Line {
    std::string text;
    bool bold;
  };
  std::vector<Line> lines;
  for (size_t m = 0; m < job.methods.shown.size(); ++m) {
    // The method named with its rule, then its figures.
    lines.push_back({std::string(job.methods.shown[m]->title), true});
    std::string line = RatingText(ratings[m]);
    if (!ratings[m].missing.empty())
      line += " (missing bands: " + criteria::MissingText(ratings[m].missing, ", ") + " Hz)";
    else if (!ratings[m].reason.empty() && !ratings[m].figures.empty() &&
             ratings[m].figures.front().kind == criteria::Figure::Kind::kNull)
      line += " (" + ratings[m].reason + ")";
    lines.push_back({line, false});
  }
  for (size_t r = 0; r < job.requirements.size(); ++r)
    if (judgements[r])
      lines.push_back({job.requirements[r].text + ": " + VerdictWithReason(*judgements[r]), true});
  const double x = kMargin;
  texts.push_back({{x, y}, "Ratings", {8, true}, Align::kLeft, pageWidth - 2 * kMargin});
  const bool twoColumns = y + kRatingLineStep * static_cast<double>(lines.size()) > bottom;
  const size_t perColumn = twoColumns ? (lines.size() + 1) / 2 : lines.size();
  const double columnWidth = (pageWidth - kMargin - x) / (twoColumns ? 2 : 1);
  double last = y;
  for (size_t k = 0; k < lines.size(); ++k) {
    const size_t column = perColumn == 0 ? 0 : k / perColumn;
    const double lineY = y + kRatingLineStep * static_cast<double>(k - column * perColumn + 1);
    const encode::Font font{7.5, lines[k].bold};
    texts.push_back({{x + columnWidth * static_cast<double>(column), lineY},
                     FitText(lines[k].text, font, columnWidth - 8, measure),
                     font,
                     Align::kLeft,
                     columnWidth - 8});
    last = std::max(last, lineY);
  }
  return last;
}

CurvePage PlanCurvePage(const JobInput& job, const CurveEntry& curve, const Paper& paper,
                        const plot::TextMeasure& measure) {
  CurvePage out;
  plot::PageLayout page = plot::LayOutPage(curve.page);
  const double top = kContentTop;
  // The position (or the input) on the left; the input, graph id and capture time on
  // the right, the title cut to the room they leave.
  std::string right = Shown(page.info.graphId.shown()) + "   " + CapturedText(curve);
  // (A position's input is named in the notes, leaving its title the room.)
  const double rightWidth = measure(right, {9});
  const double titleRoom = paper.width - 2 * kMargin - rightWidth - 14;
  out.texts.push_back({{kMargin, top},
                       FitText(CurveTitle(curve), {11, true}, titleRoom, measure),
                       {11, true},
                       Align::kLeft,
                       titleRoom});
  out.texts.push_back({{paper.width - kMargin, top}, right, {9}, Align::kRight, rightWidth + 1});
  const double figureWidth = paper.width - 2 * kMargin;
  const double figureHeight = figureWidth * 0.7;
  const double tableTop = top + figureHeight + 22;
  out.bands = PlanBandTable(page, tableTop);
  // The unit of the band table beside it.
  if (out.bands.sides.size() == 2) {
    double tableRight = out.bands.sides[1].left;
    for (const Column& column : out.bands.columns) tableRight += column.width;
    const double room = paper.width - kMargin - tableRight - 16;
    double y = tableTop;
    if (room > 0)
      for (std::string& part : WrapText("Levels in dB re 20 \u00b5Pa, bands by their centres in Hz",
                                        {7}, room, measure)) {
        out.texts.push_back({{tableRight + 16, y}, std::move(part), {7}, Align::kLeft, room});
        y += 10;
      }
  }

  // The ratings and the notes under the band table, the notes kept above the footer.
  std::vector<std::string> notes;
  if (curve.position) {
    std::string line = "Position: " + CurveTitle(curve) + " (" + curve.name + ")";
    if (curve.position->role == PositionRole::kBackground)
      line += ", background: not judged against the requirements";
    notes.push_back(std::move(line));
  }
  for (const auto& note : page.info.notes) {
    std::string text = Shown(note.shown());
    if (!text.empty()) notes.push_back(std::move(text));
  }
  // Each note wrapped to the page's width rather than cut.
  const double noteRoom = paper.width - 2 * kMargin;
  std::vector<std::string> noteLines;
  for (const std::string& note : notes)
    for (std::string& part : WrapText(note, {7.5}, noteRoom, measure))
      noteLines.push_back(std::move(part));
  const double notesRoom = 18 + 10 * static_cast<double>(noteLines.size());
  const std::vector<std::optional<Judgement>> judgements = JudgementsOf(job, curve);
  double notesY =
      PlanRatings(job, curve.ratings, judgements, paper.width, tableTop + kBandRowStep * 16 + 16,
                  ContentBottom(paper) - notesRoom, measure, out.ratingTexts) +
      18;
  out.noteTexts.push_back({{kMargin, notesY}, "Notes", {8, true}, Align::kLeft, noteRoom});
  for (std::string& note : noteLines) {
    notesY += 10;
    out.noteTexts.push_back({{kMargin, notesY}, std::move(note), {7.5}, Align::kLeft, noteRoom});
  }
  for (const std::optional<Judgement>& judgement : judgements)
    if (judgement) out.judgements.push_back(*judgement);
  out.ratings.assign(curve.ratings.begin(),
                     curve.ratings.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                 curve.ratings.size(), job.methods.shown.size())));
  out.figure = {kMargin, top + 6, figureWidth, figureHeight, 1.6, std::move(page)};
  return out;
}

NicPage PlanNicPage(const JobInput& job, const PairEntry& pair, const Paper& paper,
                    const plot::TextMeasure& measure) {
  NicPage out;
  const double top = kContentTop;
  const double line = paper.width - 2 * kMargin;
  out.texts.push_back(
      {{kMargin, top},
       FitText("NIC  " + pair.sendName + "  /  " + pair.receiveName, {11, true}, line, measure),
       {11, true},
       Align::kLeft,
       line});
  const double figureWidth = paper.width - 2 * kMargin;
  const double figureHeight = figureWidth * 0.6;
  const double y = top + figureHeight + 22;
  out.table.left = kMargin;
  out.table.columns = {{"Band Hz", 36, Align::kRight},    {"Send dB", 38, Align::kRight},
                       {"Receive dB", 46, Align::kRight}, {"Difference dB", 54, Align::kRight},
                       {"Contour dB", 48, Align::kRight}, {"Deficiency dB", 54, Align::kRight}};
  out.table.headingY = y;
  auto level = [](float held) -> std::optional<double> {
    return held != 0.0f && criteria::IsUsableLevel(held) ? std::optional<double>(held)
                                                         : std::nullopt;
  };
  double deficiencies = 0;
  for (int k = 1; k <= criteria::kNicBands; ++k) {
    const int band = criteria::kNicFirstBand + k - 1;
    const double deficiency = std::max(0.0f, -pair.nic.nicDelta[k]);
    deficiencies += deficiency;
    out.rows.push_back({band, level(pair.send[band]), level(pair.receive[band]),
                        pair.nic.resultCurve.levels[band],
                        criteria::nicContour[k] - pair.nic.nicContourShift, deficiency});
    out.table.rows.push_back({y + kBandRowStep * k, {}});
  }
  // The sum under the deficiency column.
  const double sumY = y + kBandRowStep * (criteria::kNicBands + 1) + 3;
  out.texts.push_back({{kMargin, sumY},
                       "Sum of deficiencies " + criteria::DecibelText(deficiencies) + " dB",
                       {7, true}});
  const double x = paper.width / 2 + 40;
  out.texts.push_back({{x, y + 4},
                       "NIC " + std::to_string(pair.nic.nic),
                       {14, true},
                       Align::kLeft,
                       paper.width - kMargin - x});
  double lineY = y + 22;
  const double room = paper.width - kMargin - x;
  // Each line wrapped to the column rather than cut.
  auto say = [&](const std::string& text, encode::Font font) {
    for (std::string& part : WrapText(text, font, room, measure)) {
      out.texts.push_back({{x, lineY}, std::move(part), font, Align::kLeft, room});
      lineY += kRatingLineStep;
    }
  };
  say("NIC, contour fit of the RK77 software (differences as measured)", {7.5, true});
  if (pair.nic.octaveWarning) say("Warning - Data is NOT 1/3 Octave!", {7.5});
  // Each method of the difference named with its rule, then its figures.
  const std::span<const criteria::MethodInfo> methods = criteria::DifferenceMethods();
  for (size_t m = 0; m < pair.ratings.size(); ++m) {
    if (m < methods.size()) say(std::string(methods[m].title), {7.5, true});
    say(RatingText(pair.ratings[m]), {7.5});
  }
  for (const Requirement& requirement : job.requirements) {
    if (!requirement.ofPair()) continue;
    Judgement judgement = PairJudgement(requirement, pair);
    say(requirement.text + ": " + VerdictWithReason(judgement), {7.5, true});
    out.judgements.push_back(std::move(judgement));
  }
  out.figure = {kMargin, top + 6, figureWidth, figureHeight, 1.6, plot::LayOutPage(pair.page)};
  return out;
}

// The header and footer of a page: company and title, the date made and the page's
// number.
void Frame(const JobInput& job, const plot::TextMeasure& measure, PlannedPage& page, int pageNumber,
           int count) {
  const Paper& size = page.size;
  // The company names on a line of their own over the title; the report number on
  // the title's line at the right. Each is whole unless it is wider than its line.
  const double line = size.width - 2 * kMargin, gap = 12;
  const encode::Font companyFont{9, true}, titleFont{9};
  page.header.push_back({{kMargin, 29},
                         FitText(job.company, companyFont, line, measure),
                         companyFont,
                         Align::kLeft,
                         line});
  std::string number;
  if (job.record && !job.record->reportNumber.empty()) {
    number = "Report " + job.record->reportNumber;
    if (!job.record->revision.empty()) number += ", revision " + job.record->revision;
    number = FitText(number, titleFont, line / 2, measure);
  }
  const double numberWidth = number.empty() ? 0 : measure(number, titleFont);
  const double titleRoom = line - (number.empty() ? 0 : numberWidth + gap);
  page.header.push_back({{kMargin, 42},
                         FitText(job.title, titleFont, titleRoom, measure),
                         titleFont,
                         Align::kLeft,
                         titleRoom});
  if (!number.empty())
    page.header.push_back(
        {{size.width - kMargin, 42}, number, titleFont, Align::kRight, numberWidth + 0.5});
  const double footer = size.height - kFooterTop + 14;
  page.rules = {{kMargin, size.width - kMargin, kHeaderBottom - 12},
                {kMargin, size.width - kMargin, footer - 12}};
  page.footer.push_back(
      {{kMargin, footer}, "Report made " + job.made, {8}, Align::kLeft, line / 2});
  page.footer.push_back({{size.width - kMargin, footer},
                         "Page " + std::to_string(pageNumber) + " of " + std::to_string(count),
                         {8},
                         Align::kRight,
                         line / 2});
}

}  // namespace

Paper PaperOf(PaperSize size) {
  return size == PaperSize::kLetter ? Paper{612, 792} : Paper{595.28, 841.89};
}

std::string_view VerdictText(Verdict verdict) {
  switch (verdict) {
    case Verdict::kPass:
      return "PASS";
    case Verdict::kFail:
      return "FAIL";
    case Verdict::kNotRated:
      break;
  }
  return "NOT RATED";
}

Judgement Judge(const Requirement& requirement, const criteria::Figure* figure,
                criteria::Range range, const criteria::MissingBands* missing,
                std::string_view why) {
  if (!figure || !figure->number) {
    if (!why.empty()) return {Verdict::kNotRated, std::string(why)};
    // Named as the requirement names it ("LA<=40": LA), not by the figure's key.
    const std::string named = requirement.text.substr(0, requirement.text.find_first_of("<>"));
    std::string reason = (named.empty() ? requirement.key : named) + ": no value";
    if (missing && !missing->empty())
      reason += " (missing bands: " + criteria::MissingText(*missing, ", ") + " Hz)";
    return {Verdict::kNotRated, reason};
  }
  const double value = *figure->number;
  const std::string against = figure->value + " against " + requirement.text;
  if (range != criteria::Range::kAt) {
    // Beyond an end of the family's table, `value`: above the top is more than any
    // limit at or below it, below the bottom less than any at or above it.
    const bool above = range == criteria::Range::kAbove;
    const bool atMost = requirement.atMost;
    const double limit = requirement.limit;
    if (above && atMost && limit <= value) return {Verdict::kFail, against};
    if (above && !atMost && limit <= value) return {Verdict::kPass, against};
    if (!above && atMost && limit >= value) return {Verdict::kPass, against};
    if (!above && !atMost && limit >= value) return {Verdict::kFail, against};
    return {Verdict::kNotRated, figure->value + " lies beyond the family's table: " +
                                    requirement.text + " cannot be judged"};
  }
  const bool pass = requirement.atMost ? value <= requirement.limit : value >= requirement.limit;
  return {pass ? Verdict::kPass : Verdict::kFail, against};
}

std::string VerdictWithReason(const Judgement& judgement) {
  std::string text(VerdictText(judgement.verdict));
  if (judgement.verdict == Verdict::kNotRated && !judgement.reason.empty())
    text += " (" + judgement.reason + ")";
  return text;
}

VerdictCount CountVerdicts(const std::vector<Judgement>& judgements) {
  VerdictCount count;
  for (const Judgement& judgement : judgements)
    (judgement.verdict == Verdict::kPass   ? count.pass
     : judgement.verdict == Verdict::kFail ? count.fail
                                           : count.notRated) += 1;
  return count;
}

ReportPlan PlanJobReport(JobInput job, const plot::TextMeasure& measure) {
  ReportPlan plan;
  // The summary's rows: a curve's cells, or a line for what was left out, in the order
  // of the inputs, then the pairs; and the pages that follow the summary's.
  std::vector<SummaryLine> summary;
  std::vector<PageSource> later;
  for (size_t k = 0; k < job.inputs.size(); ++k) {
    const auto& input = job.inputs[k];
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
      // A record file's stretch: its time history, then its Leq spectrum.
      if (curve->series) later.push_back({PageSource::Kind::kHistory, k});
      later.push_back({PageSource::Kind::kCurve, k});
      ++plan.curvePages;
      if (curve->series) ++plan.historyPages;
    } else {
      summary.push_back(Across("Left out: " + std::get<LeftOut>(input).text));
    }
  }
  // Every verdict: counted on the summary, and the worst decides the exit status.
  std::vector<Judgement>& verdicts = plan.judgements;
  for (const auto& input : job.inputs)
    if (const auto* curve = std::get_if<CurveEntry>(&input); curve && !Skipped(*curve))
      for (const std::optional<Judgement>& judgement : JudgementsOf(job, *curve))
        if (judgement) verdicts.push_back(*judgement);
  for (size_t k = 0; k < job.pairs.size(); ++k) {
    const auto& entry = job.pairs[k];
    if (const auto* pair = std::get_if<PairEntry>(&entry)) {
      summary.push_back(Across(PairLine(job, *pair)));
      later.push_back({PageSource::Kind::kNic, k});
      ++plan.nicPages;
      for (const Requirement& requirement : job.requirements)
        if (requirement.ofPair()) verdicts.push_back(PairJudgement(requirement, *pair));
    } else {
      summary.push_back(Across("NIC pair left out: " + std::get<LeftOut>(entry).text));
    }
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
  plan.summaryPaper = landscape ? Paper{job.paper.height, job.paper.width} : job.paper;
  plan.summary =
      PlanSummaryPages(job, std::move(summary), columns, textSize, plan.summaryPaper, measure);
  for (size_t k = 0; k < plan.summary.size(); ++k)
    plan.pages.push_back({PageSource::Kind::kSummary, k});
  plan.pages.insert(plan.pages.end(), later.begin(), later.end());
  plan.job = std::move(job);
  return plan;
}

PlannedPage PlanPage(const ReportPlan& plan, size_t k, const plot::TextMeasure& measure) {
  const JobInput& job = plan.job;
  const PageSource& source = plan.pages.at(k);
  PlannedPage page{job.paper, {}, {}, {}, SummaryPage{}};
  switch (source.kind) {
    case PageSource::Kind::kSummary:
      page.size = plan.summaryPaper;
      page.body = plan.summary.at(source.index);
      break;
    case PageSource::Kind::kHistory:
      page.body = PlanHistoryPage(*std::get<CurveEntry>(job.inputs.at(source.index)).series,
                                  job.paper, kContentTop);
      break;
    case PageSource::Kind::kCurve:
      page.body =
          PlanCurvePage(job, std::get<CurveEntry>(job.inputs.at(source.index)), job.paper, measure);
      break;
    case PageSource::Kind::kNic:
      page.body =
          PlanNicPage(job, std::get<PairEntry>(job.pairs.at(source.index)), job.paper, measure);
      break;
  }
  Frame(job, measure, page, static_cast<int>(k + 1), static_cast<int>(plan.pages.size()));
  return page;
}

}  // namespace reports
