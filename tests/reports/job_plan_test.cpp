// The job report's plan as values: verdicts on ratings, the band table's numbers
// (the criterion and the excess with its sign, and no band dropped), the NIC table,
// and the pages with their numbering, checked against numbers worked by hand.

#include "reports/job_plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "support/planned_pages.h"
#include "support/room_curve.h"

namespace reports {
namespace {

// Every character 5 points wide: the header's texts fit their line.
double FiveWide(std::string_view utf8, encode::Font) {
  return 5.0 * static_cast<double>(utf8.size());
}

Requirement Require(std::string key, bool atMost, double limit) {
  return {key, atMost, limit,
          key + (atMost ? "<=" : ">=") + std::to_string(static_cast<int>(limit))};
}

TEST(JobPlan, VerdictsOnRatings) {
  using criteria::Range;
  struct Case {
    const char* name;
    bool atMost;
    double limit;
    std::optional<double> value;  // none: the method did not rate
    Range range;
    Verdict verdict;
  };
  const Case cases[] = {
      {"at the limit", true, 40, 40, Range::kAt, Verdict::kPass},
      {"one over", true, 40, 41, Range::kAt, Verdict::kFail},
      {"at least, at the limit", false, 45, 45, Range::kAt, Verdict::kPass},
      {"at least, one under", false, 45, 44, Range::kAt, Verdict::kFail},
      {"a half over", true, 40, 40.5, Range::kAt, Verdict::kFail},
      {"not rated", true, 40, std::nullopt, Range::kAt, Verdict::kNotRated},
      // ">NC-70": above 70, so over any limit below 70 ...
      {"above the table, limit below", true, 60, 70, Range::kAbove, Verdict::kFail},
      {"above the table, at least 70", false, 70, 70, Range::kAbove, Verdict::kPass},
      // ... but where it lies against 80 nobody knows.
      {"above the table, limit above", true, 80, 70, Range::kAbove, Verdict::kNotRated},
      {"above the table, at least 80", false, 80, 70, Range::kAbove, Verdict::kNotRated},
      // "<NC-15": below 15.
      {"below the table, at most 15", true, 15, 15, Range::kBelow, Verdict::kPass},
      {"below the table, at least 20", false, 20, 15, Range::kBelow, Verdict::kFail},
      {"below the table, at most 10", true, 10, 15, Range::kBelow, Verdict::kNotRated},
  };
  for (const Case& c : cases) {
    criteria::Figure figure{"nc", criteria::Figure::Kind::kText, "NC-x", c.value};
    if (!c.value) figure = {"nc", criteria::Figure::Kind::kNull, "", std::nullopt};
    criteria::MissingBands missing;
    if (!c.value) missing.add(31.5f);
    const Judgement judgement = Judge(Require("nc", c.atMost, c.limit), &figure, c.range, &missing);
    EXPECT_EQ(judgement.verdict, c.verdict) << c.name;
    EXPECT_FALSE(judgement.reason.empty()) << c.name;
  }
  const Judgement none = Judge(Require("rc", true, 35), nullptr);
  EXPECT_EQ(none.verdict, Verdict::kNotRated);
  criteria::Figure unrated{"rc", criteria::Figure::Kind::kNull, "", std::nullopt};
  criteria::MissingBands missing;
  missing.add(31.5f);
  EXPECT_EQ(Judge(Require("rc", true, 35), &unrated, criteria::Range::kAt, &missing).reason,
            "rc: no value (missing bands: 31.5 Hz)");
  EXPECT_EQ(VerdictText(Verdict::kNotRated), "NOT RATED");
}

// A third-octave curve at the published NC-40 levels in its octave bands (63 Hz ..
// 8 kHz: 64 57 50 45 41 39 38 37), but 3 dB under at 250 Hz, 30 dB in the other thirds
// and nothing at 40 Hz.
plot::PageInput Nc40Page() {
  plot::PageInput input;
  input.mode = core::kModeNc;
  input.first = testing_support::RoomCurve(0, 70);
  for (int band = 1; band <= core::kBandCount; ++band) input.first.levels[band] = 30;
  const float nc40[] = {64, 57, 50, 45, 41, 39, 38, 37};
  for (int j = 0; j < 8; ++j) input.first.levels[5 + 3 * j] = nc40[j];
  input.first.levels[11] = 47;  // 250 Hz
  input.first.levels[3] = 0;    // 40 Hz: an empty band
  return input;
}

JobInput OneCurveJob(plot::PageInput page) {
  JobInput job;
  job.company = "Acme";
  job.title = "Job";
  job.made = "2027-01-02 11:00";
  job.methods.shown = {criteria::FindMethod(criteria::CurveMethods(), "nc")};
  job.methods.all = job.methods.shown;
  CurveEntry curve;
  curve.name = "ROOM1.MEM";
  curve.fileName = "ROOM1.MEM";
  curve.ratings = {criteria::RatingOf(criteria::Method::kNc, page.first, {})};
  curve.page = std::move(page);
  job.inputs.push_back(std::move(curve));
  return job;
}

TEST(JobPlan, BandTableRowsAreNumbers) {
  const ReportPlan plan = PlanJobReport(OneCurveJob(Nc40Page()), FiveWide);
  const std::vector<PlannedPage> pages = testing_support::PlannedPages(plan, FiveWide);
  ASSERT_EQ(pages.size(), 2u);
  const CurvePage& body = std::get<CurvePage>(pages[1].body);
  const BandTable& table = body.bands;
  EXPECT_EQ(table.criterionName, "NC-40");
  ASSERT_EQ(table.columns.size(), 4u);
  EXPECT_EQ(table.columns[2].heading, "NC-40 dB");

  // 30 bands less the empty one, in order.
  ASSERT_EQ(table.rows.size(), 29u);
  EXPECT_EQ(table.rows[0].band, 1);
  EXPECT_EQ(table.rows[2].band, 4);
  EXPECT_EQ(table.rows.back().band, 30);
  struct Expected {
    int band;
    double level;
    std::optional<double> criterion, excess;
  };
  const Expected expected[] = {
      {5, 64, 64, 0},                        // 63 Hz on the curve
      {6, 30, std::nullopt, std::nullopt},   // 80 Hz: not an octave of the family
      {11, 47, 50, -3},                      // 250 Hz, 3 dB under: a negative excess
      {26, 37, 37, 0},                       // 8 kHz, the family's last octave
      {29, 30, std::nullopt, std::nullopt},  // 16 kHz: beyond the family
  };
  for (const Expected& e : expected) {
    auto row = std::find_if(table.rows.begin(), table.rows.end(),
                            [&](const BandRow& r) { return r.band == e.band; });
    ASSERT_NE(row, table.rows.end()) << e.band;
    EXPECT_EQ(row->level, e.level) << e.band;
    EXPECT_EQ(row->criterion, e.criterion) << e.band;
    EXPECT_EQ(row->excess, e.excess) << e.band;
  }
  // Two halves side by side: 15 rows on the left, 14 on the right, 186 points over
  // (the four columns' 170 and 16 between), rows 9.5 points apart.
  ASSERT_EQ(table.sides.size(), 2u);
  EXPECT_EQ(table.sides[0].count, 15u);
  EXPECT_EQ(table.sides[1].first, 15u);
  EXPECT_EQ(table.sides[1].count, 14u);
  EXPECT_EQ(table.sides[1].left - table.sides[0].left, 186);
  EXPECT_EQ(table.sides[0].rowY[1] - table.sides[0].rowY[0], 9.5);
  EXPECT_EQ(table.sides[0].rowY[0], table.sides[0].headingY + 9.5);

  // The rating as a value and its text once, on its line.
  ASSERT_EQ(body.ratings.size(), 1u);
  EXPECT_EQ(body.ratings[0].value(), 40);
  ASSERT_GE(body.ratingTexts.size(), 2u);
  EXPECT_EQ(body.ratingTexts[0].text, "Ratings");
  // The method named with its rule, then its figures.
  ASSERT_GE(body.ratingTexts.size(), 3u);
  EXPECT_EQ(body.ratingTexts[1].text, "NC, classic rule of the RK77 software (centre thirds)");
  EXPECT_EQ(body.ratingTexts[2].text, "NC-40");
}

TEST(JobPlan, SummaryPagesAndPageNumbers) {
  JobInput job = OneCurveJob(Nc40Page());
  job.requirements = {Require("nc", true, 35)};
  for (int k = 0; k < 100; ++k) job.inputs.push_back(LeftOut{"BAD" + std::to_string(k)});
  // A4 upright: page 1 opens with the record (here that it was not given) and has
  // rows from 169 to 787.89, 57 of them; the next has 61 from 125, so 101 rows take
  // two, and the curve's page is the third. The curve's row takes two lines (its capture
  // time, 16 characters of 5 points, wraps in its 66-point column), so page 1 holds
  // 55 lines across.
  const ReportPlan plan = PlanJobReport(std::move(job), FiveWide);
  const std::vector<PlannedPage> pages = testing_support::PlannedPages(plan, FiveWide);
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(plan.curvePages, 1u);
  const SummaryPage& first = std::get<SummaryPage>(pages[0].body);
  const SummaryPage& second = std::get<SummaryPage>(pages[1].body);
  EXPECT_EQ(first.texts[0].text, "Measurement");
  EXPECT_EQ(first.texts[1].text, "Measurement details not given");
  EXPECT_EQ(first.texts[2].text, "Summary");
  EXPECT_EQ(second.texts.front().text, "Summary (continued)");
  ASSERT_EQ(first.table.rows.size(), 1u);  // the curve; the rest are lines across
  EXPECT_EQ(first.texts.size(), 3u + 55u);
  // The 45 lines left and the count of the verdicts.
  EXPECT_EQ(second.texts.size(), 1u + 45u + 1u);
  EXPECT_EQ(second.texts[1].text, "Left out: BAD55");
  EXPECT_EQ(second.texts.back().text, "Requirements: 0 PASS, 1 FAIL, 0 NOT RATED");
  const std::vector<std::string>& cells = first.table.rows[0].cells;
  ASSERT_EQ(cells.size(), 8u);  // file .. LA, nc, the requirement
  // The eight columns' 410 points leave 105.28 of the page's 515.28: the note takes
  // half, the file the other half.
  const std::vector<Column>& columns = first.table.columns;
  ASSERT_EQ(columns.size(), 8u);
  EXPECT_NEAR(columns[0].width, 70 + 52.64, 1e-9);
  EXPECT_NEAR(columns[4].width, 70 + 52.64, 1e-9);
  EXPECT_EQ(columns[1].width, 22);
  EXPECT_EQ(columns[7].width, 44);
  EXPECT_EQ(cells[6], "NC-40");
  EXPECT_EQ(cells[7], "FAIL");
  ASSERT_EQ(plan.judgements.size(), 1u);
  EXPECT_EQ(plan.judgements[0].verdict, Verdict::kFail);
  for (size_t p = 0; p < pages.size(); ++p) {
    EXPECT_EQ(pages[p].footer.back().text, "Page " + std::to_string(p + 1) + " of 3");
    EXPECT_EQ(pages[p].header.front().text, "Acme");
  }
}

// Every text of a page with the box it was planned into.
std::vector<const PlacedText*> TextsOf(const PlannedPage& page) {
  std::vector<const PlacedText*> texts;
  for (const PlacedText& text : page.header) texts.push_back(&text);
  for (const PlacedText& text : page.footer) texts.push_back(&text);
  std::visit(
      [&](const auto& body) {
        using Body = std::decay_t<decltype(body)>;
        for (const PlacedText& text : body.texts) texts.push_back(&text);
        if constexpr (std::is_same_v<Body, CurvePage>) {
          for (const PlacedText& text : body.ratingTexts) texts.push_back(&text);
          for (const PlacedText& text : body.noteTexts) texts.push_back(&text);
        }
      },
      page.body);
  return texts;
}

std::string PageText(const PlannedPage& page) {
  std::string all;
  for (const PlacedText* text : TextsOf(page)) all += text->text + "\n";
  return all;
}

JobRecord FullRecord() {
  JobRecord r;
  r.title = "Survey";
  r.client = "Harbour Estates Ltd";
  r.project = "Quay House fit-out";
  r.site = "Quay House, level 3";
  r.reportNumber = "AC-14";
  r.revision = "B";
  r.operatorName = "J. Smith";
  r.measured = "2026-03-04";
  r.standards = {"ANSI/ASA S12.2-2019", "ISO 1996-2"};
  r.conditions = "HVAC on, unoccupied";
  // Long enough to need three lines of the page.
  r.notes = std::string(300, 'n') + " the last words";
  r.maker = "Tesk";
  r.model = "RK77";
  r.serial = "770123";
  r.instrumentClass = "1";
  r.microphone = "Half inch 41877";
  r.calibrator = "Cal 200";
  r.calibratorSerial = "22011";
  r.calibrationLevelDb = 94;
  r.calibration = {{"2026-03-04 09:05", 94.0}, {"2026-03-04 12:40", 94.7}};
  r.positions = {{"ROOM1.MEM", "Pos 3", "Open office NE", PositionRole::kMeasured}};
  return r;
}

TEST(JobPlan, MeasurementRecordOnPageOne) {
  JobInput job = OneCurveJob(Nc40Page());
  job.record = FullRecord();
  auto& curve = std::get<CurveEntry>(job.inputs.front());
  curve.position = job.record->positions.front();
  const ReportPlan plan = PlanJobReport(std::move(job), FiveWide);
  const std::vector<PlannedPage> pages = testing_support::PlannedPages(plan, FiveWide);
  ASSERT_EQ(pages.size(), 2u);
  const std::string page1 = PageText(pages[0]);
  for (const char* field :
       {"Harbour Estates Ltd", "Quay House fit-out", "Quay House, level 3", "AC-14, revision B",
        "J. Smith", "2026-03-04", "Tesk RK77, serial 770123, class 1", "Half inch 41877",
        "Cal 200, serial 22011, 94.0 dB re 20 µPa",
        "2026-03-04 09:05 94.0 dB; 2026-03-04 12:40 94.7 dB", "ANSI/ASA S12.2-2019; ISO 1996-2",
        "HVAC on, unoccupied", "the last words", "Calibration drift 0.7 dB",
        "Report AC-14, revision B"})
    EXPECT_NE(page1.find(field), std::string::npos) << field << "\n" << page1;
  EXPECT_EQ(page1.find("Measurement details not given"), std::string::npos);
  // The record lies above the summary.
  const auto& texts = std::get<SummaryPage>(pages[0].body).texts;
  auto yOf = [&](std::string_view start) {
    for (const PlacedText& text : texts)
      if (text.text.starts_with(start)) return text.at.y;
    return -1.0;
  };
  EXPECT_LT(yOf("Harbour"), yOf("Summary"));
  EXPECT_LT(yOf("Summary"), std::get<SummaryPage>(pages[0].body).table.headingY);
  // The company line over the title.
  ASSERT_GE(pages[1].header.size(), 2u);
  EXPECT_EQ(pages[1].header[0].text, "Acme");
  EXPECT_LT(pages[1].header[0].at.y, pages[1].header[1].at.y);
}

TEST(JobPlan, PositionsByName) {
  JobInput job = OneCurveJob(Nc40Page());
  job.requirements = {Require("nc", true, 35)};
  CurveEntry curve = std::get<CurveEntry>(job.inputs.front());
  curve.position = Position{"ROOM1.MEM", "Pos 3", "Open office NE", PositionRole::kMeasured};
  CurveEntry background = curve;
  background.name = "ROOM2.MEM";
  background.position = Position{"ROOM2.MEM", "Pos B", "", PositionRole::kBackground};
  CurveEntry skipped = curve;
  skipped.name = "ROOM3.MEM";
  skipped.ratings.clear();
  skipped.position = Position{"ROOM3.MEM", "Pos 9", "Stair", PositionRole::kSkip};
  CurveEntry plain = std::get<CurveEntry>(job.inputs.front());
  plain.name = "ROOM4.MEM";
  job.inputs = {curve, background, skipped, plain};
  // Characters half as wide as the font is high, as DejaVu Sans sets them on average.
  auto halfWide = [](std::string_view utf8, encode::Font font) {
    return 0.5 * font.size * static_cast<double>(utf8.size());
  };
  const ReportPlan plan = PlanJobReport(std::move(job), halfWide);
  const std::vector<PlannedPage> pages = testing_support::PlannedPages(plan, halfWide);
  // A page for each but the skipped one; only the measured position and the curve of
  // no position are judged.
  EXPECT_EQ(plan.curvePages, 3u);
  ASSERT_EQ(pages.size(), 4u);
  EXPECT_EQ(plan.judgements.size(), 2u);
  const SummaryPage& summary = std::get<SummaryPage>(pages[0].body);
  EXPECT_EQ(summary.table.columns[0].heading, "Position");
  ASSERT_EQ(summary.table.rows.size(), 3u);
  EXPECT_EQ(summary.table.rows[0].cells[0], "Pos 3 - Open office NE");
  EXPECT_EQ(summary.table.rows[0].cells[1], "ROOM1.MEM");
  EXPECT_EQ(summary.table.rows[1].cells[0], "Pos B (background)");
  EXPECT_EQ(summary.table.rows[1].cells.back(), "n/a");  // not judged
  EXPECT_EQ(summary.table.rows[2].cells[0], "");
  EXPECT_EQ(summary.table.rows[2].cells[1], "ROOM4.MEM");
  EXPECT_NE(PageText(pages[0]).find("Not rated (skipped): Pos 9 - Stair (ROOM3.MEM)"),
            std::string::npos);
  const CurvePage& page = std::get<CurvePage>(pages[1].body);
  EXPECT_EQ(page.texts[0].text, "Pos 3 - Open office NE");
  EXPECT_NE(PageText(pages[1]).find("Position: Pos 3 - Open office NE (ROOM1.MEM)"),
            std::string::npos);
}

// No planned text is wider than its box, whatever the lengths of what it shows: the
// plan wraps or cuts it, and the painter never has to.
TEST(JobPlan, EveryTextWithinItsBox) {
  JobInput job = OneCurveJob(Nc40Page());
  job.company = std::string(150, 'C');
  job.title = std::string(150, 'T');
  job.record = FullRecord();
  job.record->site = std::string(400, 's');
  job.record->reportNumber = std::string(80, 'R');
  auto& curve = std::get<CurveEntry>(job.inputs.front());
  curve.position =
      Position{"ROOM1.MEM", std::string(60, 'P'), std::string(60, 'D'), PositionRole::kMeasured};
  for (int k = 0; k < 70; ++k) job.inputs.push_back(LeftOut{std::string(200, 'L')});
  const ReportPlan plan = PlanJobReport(std::move(job), FiveWide);
  const std::vector<PlannedPage> pages = testing_support::PlannedPages(plan, FiveWide);
  ASSERT_GE(pages.size(), 3u);
  for (size_t p = 0; p < pages.size(); ++p)
    for (const PlacedText* text : TextsOf(pages[p])) {
      if (text->text.empty()) continue;
      EXPECT_GT(text->room, 0) << "page " << p + 1 << ": " << text->text;
      EXPECT_LE(FiveWide(text->text, text->font), text->room)
          << "page " << p + 1 << ": " << text->text;
      EXPECT_LE(text->at.x + (text->align == encode::Align::kLeft ? text->room : 0),
                pages[p].size.width - 40 + 0.01)
          << "page " << p + 1 << ": " << text->text;
    }
  // A long position's name whole in the summary, in lines within its column.
  const Table& table = std::get<SummaryPage>(pages[0].body).table;
  ASSERT_FALSE(table.rows.empty());
  ASSERT_FALSE(table.rows[0].lines.empty());
  std::string name;
  for (const std::string& line : table.rows[0].lines[0]) {
    EXPECT_LE(FiveWide(line, {table.size}), table.columns[0].width - 4) << line;
    name += line;
  }
  EXPECT_EQ(name.rfind(std::string(60, 'P'), 0), 0u) << name;
}

// Curves with long names and notes on upright A4 with the report's default methods:
// each summary cell wraps within its column rather than being cut, so every word is in
// the plan; a row is as tall as its longest cell, and the page breaks between rows.
TEST(JobPlan, SummaryCellsWrapWithinTheirColumns) {
  const plot::PageInput page = Nc40Page();
  JobInput job = OneCurveJob(page);
  job.methods.shown.clear();
  for (const char* name : {"levels", "nc2019", "rc", "nr-oct"})
    job.methods.shown.push_back(criteria::FindMethod(criteria::CurveMethods(), name));
  job.methods.all = job.methods.shown;
  job.requirements = {Require("nc2019", true, 40)};  // its heading, "nc2019<=40", wraps
  CurveEntry curve = std::get<CurveEntry>(job.inputs.front());
  curve.ratings.clear();
  for (const criteria::MethodInfo* method : job.methods.shown)
    curve.ratings.push_back(
        criteria::RatingOf(method->method, page.first, criteria::SpectrumOfCurve(page.first)));
  const std::string note = "Site survey pos 4: Tower crane at gate B";  // 39, the field's most
  curve.page.first.header.note = note;
  struct Named {
    std::string name, description;
  };
  const Named positions[] = {
      {"Pos 3", "Open office NE"},
      {"Pos 12 - level 3 east", "Meeting room 3.02 beside the riser and the plant room wall"},
      {"Pos 4", ""},
  };
  job.inputs.clear();
  for (int k = 0; k < 30; ++k) {
    const Named& named = positions[k % 3];
    curve.name = "ROOM" + std::to_string(k) + ".MEM";
    curve.position = Position{curve.name, named.name, named.description, PositionRole::kMeasured};
    job.inputs.push_back(curve);
  }
  // Half a font size a character, as DejaVu Sans sets them on average; bold ones wider.
  auto halfWide = [](std::string_view utf8, encode::Font font) {
    return (font.bold ? 0.6 : 0.5) * font.size * static_cast<double>(utf8.size());
  };
  const ReportPlan plan = PlanJobReport(std::move(job), halfWide);
  ASSERT_EQ(plan.summaryPaper.width, PaperOf(PaperSize::kA4).width);  // upright
  ASSERT_GE(plan.summary.size(), 2u);  // the rows run on to a second page
  const std::vector<PlannedPage> pages = testing_support::PlannedPages(plan, halfWide);
  size_t rows = 0;
  for (size_t p = 0; p < plan.summary.size(); ++p) {
    const Table& table = std::get<SummaryPage>(pages[p].body).table;
    // Every heading whole, in lines within its column.
    ASSERT_EQ(table.headingLines.size(), table.columns.size());
    for (size_t c = 0; c < table.columns.size(); ++c) {
      std::string joined;
      for (const std::string& line : table.headingLines[c]) {
        EXPECT_LE(halfWide(line, {table.size, true}), table.columns[c].width - 4) << line;
        joined += line;
      }
      EXPECT_EQ(joined, table.columns[c].heading);
    }
    EXPECT_EQ(table.headingLines.back().size(), 2u);
    double below = 0;  // the last line of the row above
    for (const TableRow& row : table.rows) {
      ASSERT_EQ(row.lines.size(), table.columns.size());
      ASSERT_GT(row.lineStep, 0);
      EXPECT_GE(row.y, below + row.lineStep) << "page " << p + 1;
      size_t longest = 0;
      for (size_t c = 0; c < row.lines.size(); ++c) {
        std::string joined;
        for (const std::string& line : row.lines[c]) {
          EXPECT_LE(halfWide(line, {table.size}), table.columns[c].width - 4) << line;
          EXPECT_EQ(line.find("\u2026"), std::string::npos) << line;
          joined += (joined.empty() ? "" : " ") + line;
        }
        EXPECT_EQ(joined, row.cells[c]);  // broken at spaces, nothing left out
        longest = std::max(longest, row.lines[c].size());
      }
      below = row.y + row.lineStep * static_cast<double>(longest - 1);
      EXPECT_LE(below, ContentBottom(pages[p].size)) << "page " << p + 1;
      const Named& named = positions[rows % 3];
      EXPECT_EQ(row.cells[0],
                named.description.empty() ? named.name : named.name + " - " + named.description);
      EXPECT_EQ(row.cells[4], note);
      ++rows;
    }
  }
  EXPECT_EQ(rows, 30u);
  for (size_t p = 0; p < pages.size(); ++p)
    EXPECT_EQ(pages[p].footer.back().text,
              "Page " + std::to_string(p + 1) + " of " + std::to_string(pages.size()));
}

// Ratings too many for one column go in two, each line wrapped to its column rather
// than cut: every method's title and figures are on the page whole. Where even two
// columns would reach the notes (every method and three requirements), the figure
// gives up height to them.
TEST(JobPlan, RatingsWrapInTheirColumns) {
  const plot::PageInput page = Nc40Page();
  std::vector<std::string> every;
  for (const criteria::MethodInfo& method : criteria::CurveMethods())
    every.emplace_back(method.name);
  struct Case {
    const char* name;
    std::vector<std::string> methods;
    std::vector<Requirement> requirements;
    bool smallerFigure;
  };
  const Case cases[] = {
      {"seven methods", {"nc", "nc-oct", "nr", "nr-oct", "nc2019", "rc", "pnc-oct"}, {}, false},
      {"every method and three requirements",
       every,
       {Require("nc2019", true, 40), Require("la_db", true, 50), Require("rc", true, 45)},
       true},
  };
  // Half a font size a character, as DejaVu Sans sets them on average.
  auto halfWide = [](std::string_view utf8, encode::Font font) {
    return 0.5 * font.size * static_cast<double>(utf8.size());
  };
  const double width = PaperOf(PaperSize::kA4).width - 80;
  for (const Case& c : cases) {
    JobInput job = OneCurveJob(page);
    auto& curve = std::get<CurveEntry>(job.inputs.front());
    job.methods.shown.clear();
    curve.ratings.clear();
    for (const std::string& name : c.methods) {
      const criteria::MethodInfo* method = criteria::FindMethod(criteria::CurveMethods(), name);
      ASSERT_NE(method, nullptr) << name;
      job.methods.shown.push_back(method);
      curve.ratings.push_back(
          criteria::RatingOf(method->method, page.first, criteria::SpectrumOfCurve(page.first)));
    }
    job.methods.all = job.methods.shown;
    job.requirements = c.requirements;
    std::vector<std::string> titles;
    for (const criteria::MethodInfo* method : job.methods.shown) titles.emplace_back(method->title);
    const ReportPlan plan = PlanJobReport(std::move(job), halfWide);
    const PlannedPage planned = PlanPage(plan, 1, halfWide);
    const CurvePage body = std::get<CurvePage>(planned.body);
    std::string all;
    std::set<double> columns;
    double lowest = 0;
    for (const PlacedText& text : body.ratingTexts) {
      EXPECT_EQ(text.text.find("\u2026"), std::string::npos) << c.name << ": " << text.text;
      EXPECT_LE(halfWide(text.text, text.font), text.room) << c.name << ": " << text.text;
      all += text.text + " ";
      columns.insert(text.at.x);
      lowest = std::max(lowest, text.at.y);
    }
    EXPECT_EQ(columns.size(), 2u) << c.name;
    for (const std::string& title : titles)
      EXPECT_NE(all.find(title), std::string::npos) << c.name << ": " << title;
    for (const Requirement& requirement : c.requirements)
      EXPECT_NE(all.find(requirement.text + ": "), std::string::npos) << c.name;
    // The notes under the ratings, above the footer.
    ASSERT_FALSE(body.noteTexts.empty());
    EXPECT_GT(body.noteTexts.front().at.y, lowest) << c.name;
    EXPECT_LE(body.noteTexts.back().at.y, ContentBottom(planned.size)) << c.name;
    EXPECT_GT(body.bands.sides.front().headingY, body.figure.top + body.figure.height) << c.name;
    if (c.smallerFigure)
      EXPECT_LT(body.figure.height, width * 0.7) << c.name;
    else
      EXPECT_DOUBLE_EQ(body.figure.height, width * 0.7) << c.name;
  }
}

TEST(JobPlan, NicTableFromTheFit) {
  PairEntry pair;
  pair.sendName = "SEND.MEM";
  pair.receiveName = "RECV.MEM";
  pair.nic.nic = 40;
  pair.nic.nicContourShift = 50;
  for (int k = 1; k <= criteria::kNicBands; ++k) {
    pair.nic.resultCurve.levels[criteria::kNicFirstBand + k - 1] = 30.0f + static_cast<float>(k);
    pair.nic.nicDelta[k] = k == 2 ? -6.5f : 1.0f;  // one band 6.5 dB under the contour
  }
  JobInput job;
  job.requirements = {Require("nic", false, 45)};
  job.pairs.push_back(std::move(pair));
  const ReportPlan plan = PlanJobReport(std::move(job), FiveWide);
  const std::vector<PlannedPage> pages = testing_support::PlannedPages(plan, FiveWide);
  ASSERT_EQ(pages.size(), 2u);
  const NicPage& page = std::get<NicPage>(pages[1].body);
  ASSERT_EQ(page.rows.size(), 16u);
  // The NIC 40 contour of ASTM E413: 24 dB at 125 Hz, 40 at 500 Hz, 44 at 4 kHz.
  EXPECT_EQ(page.rows[0].band, 8);
  EXPECT_EQ(page.rows[0].contour, 24);
  EXPECT_EQ(page.rows[6].contour, 40);
  EXPECT_EQ(page.rows[15].contour, 44);
  EXPECT_EQ(page.rows[1].deficiency, 6.5);
  EXPECT_EQ(page.rows[0].deficiency, 0);
  EXPECT_EQ(page.rows[3].difference, 34);
  ASSERT_EQ(page.judgements.size(), 1u);
  EXPECT_EQ(page.judgements[0].verdict, Verdict::kFail);
  EXPECT_EQ(page.texts.back().text, "nic>=45: FAIL");
}

}  // namespace
}  // namespace reports
