// The workbook of export -o JOB.xlsx and report --xlsx, read back with openpyxl: its
// sheets and headings, numbers as numbers, capture times as dates, an octave curve's
// levels only in the octave columns; and the band columns as values.

#include "batch/workbook.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/batch_support.h"

namespace batch {
namespace {

using namespace batch::testing;

// BandColumnsOf fills two arrays, thirds and octaves, with NaN where a column has no value. The
// same levels are read twice, first as a third-octave curve and then as an octave curve.
TEST(Workbook, ThirdsAndOctavesInColumnsOfTheirOwn) {
  core::CurveSlot thirds;
  // Bands count from 1 and columns from 0, so levels[4] lands in thirds[3].
  for (int band = 1; band <= core::kBandCount; ++band) thirds.levels[band] = 40;
  thirds.levels[4] = 0;  // 50 Hz empty: the 63 Hz octave has no sum
  BandColumns columns = BandColumnsOf(thirds);
  EXPECT_EQ(columns.thirds[0], 40);
  EXPECT_TRUE(std::isnan(columns.thirds[3]));
  // Equal levels add as 10 lg of their number: 40 + 10 lg 3 = 44.77.
  EXPECT_NEAR(columns.octaves[0], 44.77, 0.01);  // three thirds of 40 dB
  // One empty third voids its octave; summing the two that remain would give 43.01 dB, a level too
  // low with nothing to show it.
  EXPECT_TRUE(std::isnan(columns.octaves[1]));

  // The copy keeps band 4 empty, which no longer matters: with octaveData set, octave column k
  // takes band 3k + 2 as it stands, so column 0 is band 2 and column 9 is band 29.
  core::CurveSlot octaves = thirds;
  octaves.header.octaveData = core::kTrue;
  columns = BandColumnsOf(octaves);
  for (float level : columns.thirds) EXPECT_TRUE(std::isnan(level));
  EXPECT_EQ(columns.octaves[0], 40);  // 31.5 Hz, the curve's own octave
  EXPECT_EQ(columns.octaves[9], 40);  // 16 kHz
}

// The system's Python, which has Debian's openpyxl.
std::string Python() {
  return fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
}

// Run with -c, so sys.argv[1] is the workbook's path. The first assert that fails ends the script
// with its text on stderr, so "ok" on stdout means that each one held. Six leading columns put the
// 30 thirds at 6 to 35 and the 10 octaves at 36 to 45; openpyxl gives None for an empty cell.
// Frame 1 is at the start time, 10:00:01, so at 1 s intervals frame 10 is 9 s later, at 10:00:10.
constexpr const char* kCheck = R"py(
import datetime, sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
assert book.sheetnames == ["Band levels", "Levels and ratings", "Record files", "Job"], book.sheetnames
bands = [list(r) for r in book["Band levels"].iter_rows(values_only=True)]
head = bands[0]
assert head[:6] == ["File", "Index", "Captured", "Note", "Weighting", "Bands"], head
assert head[6] == "1/3 25 Hz (dB)" and head[35] == "1/3 20000 Hz (dB)", head
assert head[36] == "1/1 31.5 Hz (dB)" and head[45] == "1/1 16000 Hz (dB)", head
rows = {r[0].split("/")[-1]: r for r in bands[1:]}
office, lobby = rows["OFFICE.MEM"], rows["LOBBY.MEM"]
assert isinstance(office[2], datetime.datetime) and office[2].year == 1994, office[2]
assert office[5] == "1/3" and lobby[5] == "1/1"
assert all(isinstance(v, float) or isinstance(v, int) for v in office[6:46]), office
assert all(v is None for v in lobby[6:36]), lobby[6:36]
assert all(isinstance(v, (int, float)) for v in lobby[36:46]), lobby[36:46]
ratings = [list(r) for r in book["Levels and ratings"].iter_rows(values_only=True)]
assert ratings[0][3:6] == ["LZ (dB)", "LA (dB(A))", "LC (dB(C))"], ratings[0]
office = [r for r in ratings[1:] if r[0].endswith("OFFICE.MEM")][0]
assert office[3:6] == [63.0, 48.22, 61.91], office[3:6]
sil = ratings[0].index("SIL (dB)")
assert isinstance(office[sil], float), office[sil]
assert office[ratings[0].index("NC (S12.2-2019)")].startswith("NC-"), office
series = [list(r) for r in book["Record files"].iter_rows(values_only=True)]
assert series[0][:3] == ["File", "First frame", "Last frame"], series[0]
assert series[1][:5] == ["TRAFFIC.REC", 10, 20, 10, 1], series[1]
assert series[1][6] == datetime.datetime(2026, 3, 4, 10, 0, 10), series[1][6]
assert isinstance(series[1][9], float), series[1]
job = [list(r) for r in book["Job"].iter_rows(values_only=True)]
assert job[0] == ["Item", "Value"] and len(job) > 1, job
print("ok")
)py";

// The steps share one folder and run in order: job.xlsx is written by export, then by two reports,
// and the last step needs it in place.
TEST(Workbook, ExportAndReportReadBack) {
  TempFolder folder("workbook");
  // The last input's "@10-20" picks the frames that kCheck expects as first and last.
  const std::vector<std::string> inputs = {(kSamples / "OFFICE.MEM").string(),
                                           (kSamples / "LOBBY.MEM").string(),
                                           (kSamples / "TRAFFIC.REC@10-20").string()};
  std::vector<std::string> exportArgs = {"export",     "-q", "-o",      "job.xlsx",
                                         "--interval", "1",  "--start", "2026-03-04T10:00:01"};
  exportArgs.insert(exportArgs.end(), inputs.begin(), inputs.end());
  Ran exported = Batch(folder.path(), exportArgs);
  // Without workbook support the export must fail with a reason and leave no file; the steps below
  // all read workbooks, so the test ends here.
  if (!WorkbooksAvailable()) {
    EXPECT_EQ(exported.status, 2);
    EXPECT_NE(exported.err.find("without libxlsxwriter"), std::string::npos) << exported.err;
    EXPECT_FALSE(fs::exists(folder / "job.xlsx"));
    return;
  }
  ASSERT_EQ(exported.status, 0) << exported.err;
  Ran checked = RunIn(folder.path(), Python(), {"-c", kCheck, "job.xlsx"});
  EXPECT_EQ(checked.out, "ok\n") << checked.err;

  // The workbook takes the PDF's name with its own extension, so the same script can read job.xlsx
  // again.
  std::vector<std::string> reportArgs = {"report",  "-q",      "-o",
                                         "job.pdf", "--xlsx",  "--interval",
                                         "1",       "--start", "2026-03-04T10:00:01"};
  reportArgs.insert(reportArgs.end(), inputs.begin(), inputs.end());
  Ran reported = Batch(folder.path(), reportArgs);
  ASSERT_EQ(reported.status, 0) << reported.err;
  ASSERT_TRUE(fs::exists(folder / "job.xlsx"));
  checked = RunIn(folder.path(), Python(), {"-c", kCheck, "job.xlsx"});
  EXPECT_EQ(checked.out, "ok\n") << checked.err;

  // A meter's CSV row's duration comes last on the band sheet; the analyzer's curves
  // have none.
  std::ofstream(folder / "slm.csv") << "Start,Stop,63,125,250\n"
                                       "2024-03-01 10:00:00,2024-03-01 10:15:00,60,55,50\n"
                                       "2024-03-01 11:00:00,,61,56,51\n";
  // The first CSV row runs 15 minutes, 900 s; the second has no Stop, so its duration cell must be
  // empty, not 0.
  Ran meter = Batch(folder.path(), {"export", "-q", "-o", "meter.xlsx", "slm.csv", inputs[0]});
  ASSERT_EQ(meter.status, 0) << meter.err;
  // Index 46 is the column just after the last octave.
  Ran durations =
      RunIn(folder.path(), Python(),
            {"-c",
             "import openpyxl; s = openpyxl.load_workbook('meter.xlsx')['Band levels']; "
             "print([r[46] for r in s.iter_rows(values_only=True)])"});
  EXPECT_EQ(durations.out, "['Duration (s)', 900, None, None]\n") << durations.err;

  // With a job file, its record is the job sheet.
  Ran job = Batch(folder.path(), {"report", "--job-template"});
  ASSERT_EQ(job.status, 0) << job.err;
  // The template that report prints is used unchanged as the job file, so it must itself be valid
  // input.
  std::ofstream(folder / "job.toml") << job.out;
  Ran withJob = Batch(folder.path(), {"report", "-q", "-o", "job.pdf", "--xlsx", "--job",
                                      "job.toml", inputs.front()});
  ASSERT_EQ(withJob.status, 0) << withJob.err;
  Ran sheet = RunIn(folder.path(), Python(),
                    {"-c",
                     "import openpyxl; s = openpyxl.load_workbook('job.xlsx')['Job']; "
                     "print(dict((r[0], r[1]) for r in s.iter_rows(values_only=True))['Client'])"});
  EXPECT_EQ(sheet.out, "Harbour Estates Ltd\n") << sheet.err;

  // Nothing to export: a workbook that is there keeps what it holds, and no temporary
  // is left beside it.
  const auto before = fs::file_size(folder / "job.xlsx");
  // The only input doesn't exist, which gives status 1, unlike the 2 for a build without
  // workbooks.
  Ran none = Batch(folder.path(), {"export", "-o", "job.xlsx", "MISSING.MEM"});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(fs::file_size(folder / "job.xlsx"), before);
  // The search is for ".tmp" anywhere in a name, so a temporary with a further suffix is caught
  // too.
  for (const auto& entry : fs::directory_iterator(folder.path()))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

}  // namespace
}  // namespace batch
