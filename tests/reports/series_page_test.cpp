// A record file's stretch in the job report, as the plan decides it: one time-history
// page and one Leq page, the Leq named as a stretch (never as its first frame), the
// level axis around the data in whole tens and time ticks at round values.

#include "reports/series_page.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/planned_pages.h"
#include "support/room_curve.h"

namespace reports {
namespace {

double FiveWide(std::string_view utf8, encode::Font) {
  return 5.0 * static_cast<double>(utf8.size());
}

// Frames 10 to 20 of TRAFFIC.REC, one second apart from 10:00:01, frame 15 inactive.
RecordSeriesEntry Traffic() {
  RecordSeriesEntry series;
  series.fileName = "TRAFFIC.REC";
  series.first = 10;
  series.last = 20;
  for (int frame = 10; frame <= 20; ++frame)
    series.levels.push_back(frame == 15 ? NAN : 60.0f + static_cast<float>(frame - 10) * 1.5f);
  series.statistics = {68.1, 75.0, 60.0, 73.5, 67.5, 61.5, 10, 1};
  series.weighting = "A";
  series.interval = 1;
  series.start = 10 * 3600 + 1;
  return series;
}

TEST(SeriesPage, LeqNamedAsTheStretch) {
  RecordSeriesEntry series = Traffic();
  EXPECT_EQ(LeqTitle(series), "TRAFFIC.REC, Leq of frames 10-20, 10:00:10-10:00:20");
  series.start.reset();
  EXPECT_EQ(LeqTitle(series), "TRAFFIC.REC, Leq of frames 10-20, 9-19 s");
  series.interval.reset();
  EXPECT_EQ(LeqTitle(series), "TRAFFIC.REC, Leq of frames 10-20");
  EXPECT_EQ(ClockText(86400 + 3661), "01:01:01");
  EXPECT_EQ(ClockText(36000.5), "10:00:00.5");
}

TEST(SeriesPage, OneEntryGivesTheTimeHistoryThenTheLeqPage) {
  JobInput job;
  job.company = "Acme";
  job.title = "Job";
  job.made = "2027-01-02 11:00";
  job.methods.shown = {criteria::FindMethod(criteria::CurveMethods(), "levels")};
  job.methods.all = job.methods.shown;
  CurveEntry curve;
  curve.series = Traffic();
  curve.name = LeqTitle(*curve.series);
  curve.fileName = "TRAFFIC.REC";
  curve.indexText = "10-20";
  plot::PageInput input;
  input.first = testing_support::RoomCurve(10, 70);
  input.first.header.fileName = "TRAFFIC.REC";
  input.first.header.note = "Leq of frames 10-20";
  curve.page = input;
  curve.ratings = {criteria::RatingOf(criteria::Method::kLevels, input.first, {})};
  job.inputs.push_back(std::move(curve));

  const ReportPlan plan = PlanJobReport(std::move(job), FiveWide);
  const std::vector<PlannedPage> pages = testing_support::PlannedPages(plan, FiveWide);
  ASSERT_EQ(pages.size(), 3u);  // the summary, the time history, the Leq spectrum
  EXPECT_EQ(plan.historyPages, 1u);
  EXPECT_EQ(plan.curvePages, 1u);
  const SummaryPage& summary = std::get<SummaryPage>(pages[0].body);
  ASSERT_EQ(summary.table.rows.size(), 1u);
  EXPECT_EQ(summary.table.rows[0].cells[0], "TRAFFIC.REC");
  EXPECT_EQ(summary.table.rows[0].cells[1], "10-20");

  const HistoryPage& history = std::get<HistoryPage>(pages[1].body);
  EXPECT_EQ(history.texts[0].text, "TRAFFIC.REC, time history");
  EXPECT_NE(history.texts[1].text.find("10:00:10-10:00:20, duration 11 s"), std::string::npos)
      << history.texts[1].text;
  // The six statistics, named for the A-weighted level, as numbers.
  ASSERT_EQ(history.rows.size(), 6u);
  EXPECT_EQ(history.rows[0].name, "LAeq");
  EXPECT_EQ(history.rows[0].level, 68.1);
  EXPECT_EQ(history.rows[5].name, "LAmin");
  EXPECT_EQ(history.unit, "dB(A)");
  ASSERT_EQ(history.figure.lines.size(), 6u);
  // The inactive frame breaks the trace in two.
  EXPECT_EQ(history.figure.runs.size(), 2u);
  // 60 to 75 dB: the axis 50 to 80, the data strictly inside.
  EXPECT_EQ(history.figure.dbBottom, 50);
  EXPECT_EQ(history.figure.dbTop, 80);
  // Ticks on round clock times: every 2 s of 9 s to 19 s from frame 1's 10:00:01.
  ASSERT_FALSE(history.figure.timeTicks.empty());
  EXPECT_EQ(history.figure.timeTicks.front().label, "10:00:10");
  EXPECT_EQ(history.figure.timeTicks.back().label, "10:00:20");

  const CurvePage& leq = std::get<CurvePage>(pages[2].body);
  EXPECT_EQ(leq.texts[0].text, "TRAFFIC.REC, Leq of frames 10-20, 10:00:10-10:00:20");
  for (const PlannedPage& page : pages)
    EXPECT_EQ(page.footer.back().text.substr(page.footer.back().text.size() - 4), "of 3");
}

TEST(SeriesPage, ScalesAndSteps) {
  struct Scale {
    double lo, hi, bottom, top;
  };
  for (const Scale& c : {Scale{60, 75, 50, 80}, Scale{50, 70, 40, 80}, Scale{55.6, 72, 50, 80},
                         Scale{64.2, 64.2, 60, 70}}) {
    const LevelScale scale = LevelScaleOf(c.lo, c.hi);
    EXPECT_EQ(scale.bottom, c.bottom) << c.lo << " " << c.hi;
    EXPECT_EQ(scale.top, c.top) << c.lo << " " << c.hi;
  }
  struct Step {
    double span, step;
  };
  for (const Step& c : {Step{10, 2}, Step{29, 5}, Step{40, 5}, Step{80, 10}, Step{300, 60},
                        Step{3600, 600}, Step{0.5, 0.1}})
    EXPECT_EQ(TimeStep(c.span), c.step) << c.span;
}

}  // namespace
}  // namespace reports
