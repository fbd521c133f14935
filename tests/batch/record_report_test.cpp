// rk77-batch report on a record file: one entry (a time-history page and the Leq page
// of the stretch) unless --frames asks for a page a frame; the stretch named with its
// clock times; --start without --interval refused.

#include <gtest/gtest.h>

#include <regex>

#include "support/batch_support.h"

namespace batch {
namespace {

using namespace batch::testing;

int Pages(const fs::path& folder, const std::string& pdf) {
  Ran info = RunIn(folder, "pdfinfo", {pdf});
  std::smatch match;
  return std::regex_search(info.out, match, std::regex(R"(Pages:\s+(\d+))")) ? std::stoi(match[1])
                                                                             : -1;
}

TEST(RecordReport, OneEntryOrAPageAFrame) {
  TempFolder folder("record-report");
  const std::string traffic = (kSamples / "TRAFFIC.REC").string();
  struct Case {
    std::vector<std::string> args;
    int pages;
  };
  // 30 frames, 2 of them inactive: one entry is the summary and two pages; a page a
  // frame is the summary and 28.
  const Case cases[] = {{{traffic}, 3}, {{traffic, "--frames"}, 29}, {{traffic + "@10-20"}, 3}};
  for (const Case& c : cases) {
    std::vector<std::string> args = {"report", "-q", "-o", "job.pdf"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Ran ran = Batch(folder.path(), args);
    ASSERT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(Pages(folder.path(), "job.pdf"), c.pages) << c.args.back();
  }
}

TEST(RecordReport, TheStretchNamedWithItsClockTimes) {
  TempFolder folder("record-report-clock");
  Ran ran = Batch(folder.path(), {"report", "-q", (kSamples / "TRAFFIC.REC@10-20").string(), "-o",
                                  "job.pdf", "--interval", "1", "--start", "2026-03-04T10:00:01"});
  ASSERT_EQ(ran.status, 0) << ran.err;
  Ran text = RunIn(folder.path(), "pdftotext", {"job.pdf", "-"});
  ASSERT_EQ(text.status, 0) << text.err;
  for (const char* words :
       {"TRAFFIC.REC, Leq of frames 10-20, 10:00:10-10:00:20", "TRAFFIC.REC, time history",
        "duration 11 s", "LAeq", "LA90", "Clock time (2026-03-04)", "SPLrs - Leq"})
    EXPECT_NE(text.out.find(words), std::string::npos) << words << " in\n" << text.out;
  // The Leq is not a frame, and has no time response.
  for (const char* words : {"frame 10", "@10", "SPLrs - Fast"})
    EXPECT_EQ(text.out.find(words), std::string::npos) << words;

  Ran refused = Batch(folder.path(), {"report", (kSamples / "TRAFFIC.REC").string(), "-o",
                                      "other.pdf", "--start", "10:00"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("--start needs --interval"), std::string::npos) << refused.err;
  EXPECT_FALSE(fs::exists(folder / "other.pdf"));
}

}  // namespace
}  // namespace batch
