// The NIC page's table as values: the send and receive levels beside their difference,
// the contour and the deficiency of each band, and the sum of the deficiencies.

#include <gtest/gtest.h>

#include "reports/job_plan.h"
#include "support/planned_pages.h"
#include "support/room_curve.h"

namespace reports {
namespace {

TEST(NicRows, SendAndReceiveBesideTheDifference) {
  core::CurveSlot send = testing_support::RoomCurve(90, 100);
  core::CurveSlot receive = testing_support::RoomCurve(50, 70);
  receive.levels[12] = 0;  // 315 Hz: no level received
  JobInput job;
  PairEntry pair;
  pair.sendName = "SEND.MEM";
  pair.receiveName = "RECV.MEM";
  pair.nic = criteria::ComputeNic(send, receive, core::kFalse);
  pair.send = core::SpectrumOfSlot(send);
  pair.receive = core::SpectrumOfSlot(receive);
  job.pairs.push_back(std::move(pair));
  auto fiveWide = [](std::string_view text, encode::Font) {
    return 5.0 * static_cast<double>(text.size());
  };
  const ReportPlan plan = PlanJobReport(std::move(job), fiveWide);
  const std::vector<PlannedPage> pages = testing_support::PlannedPages(plan, fiveWide);
  const NicPage& page = std::get<NicPage>(pages.at(1).body);
  ASSERT_EQ(page.rows.size(), static_cast<size_t>(criteria::kNicBands));
  ASSERT_EQ(page.table.columns.size(), 6u);
  EXPECT_EQ(page.table.columns[1].heading, "Send dB");
  EXPECT_EQ(page.table.columns[2].heading, "Receive dB");
  double sum = 0;
  for (const NicRow& row : page.rows) {
    EXPECT_EQ(row.send, send.levels[row.band]) << row.band;
    if (row.band == 12)
      EXPECT_FALSE(row.receive);
    else
      EXPECT_EQ(row.receive, receive.levels[row.band]) << row.band;
    sum += row.deficiency;
  }
  bool said = false;
  for (const PlacedText& text : page.texts)
    said = said || text.text == "Sum of deficiencies " + criteria::DecibelText(sum) + " dB";
  EXPECT_TRUE(said);
}

// Every heading of the table whole within its column (whose cells keep 4 points clear),
// and the table left of the column of the NIC and its methods: headings as wide as
// those of a real font, six tenths of the size a character.
TEST(NicRows, HeadingsWholeWithinTheirColumns) {
  JobInput job;
  PairEntry pair;
  pair.sendName = "SEND.MEM";
  pair.receiveName = "RECV.MEM";
  job.pairs.push_back(std::move(pair));
  auto measure = [](std::string_view text, encode::Font font) {
    return 0.6 * font.size * static_cast<double>(text.size());
  };
  const ReportPlan plan = PlanJobReport(std::move(job), measure);
  const NicPage page = std::get<NicPage>(PlanPage(plan, 1, measure).body);
  double right = page.table.left;
  for (const Column& column : page.table.columns) {
    EXPECT_LE(measure(column.heading, {page.table.size, true}), column.width - 4) << column.heading;
    right += column.width;
  }
  double nicColumn = 0;
  for (const PlacedText& text : page.texts)
    if (text.text.starts_with("NIC ") && text.font.size == 14) nicColumn = text.at.x;
  ASSERT_GT(nicColumn, 0);
  EXPECT_LT(right, nicColumn);
}

}  // namespace
}  // namespace reports
