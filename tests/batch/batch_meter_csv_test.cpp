// Meters' CSV exports through the batch commands: the reading options, what info says
// of each row, levels near 0 through export and back, and memory that stays bounded
// by the work on a file of many rows.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <map>
#include <set>

#include "batch/csv.h"
#include "support/batch_support.h"
#include "support/csv_rows.h"

namespace batch {
namespace {

using namespace batch::testing;

// The details column of info's lines.
std::vector<std::string> Details(const std::string& info) {
  std::vector<std::string> details;
  std::istringstream lines(info);
  std::string line;
  std::getline(lines, line);  // the header
  while (std::getline(lines, line)) details.push_back(line.substr(line.rfind('\t') + 1));
  return details;
}

TEST(BatchMeterCsv, QuantityHeaderRowAndInfo) {
  TempFolder folder("meter-csv");
  std::ofstream(folder / "slm.txt") << "Meter export\n"
                                       "Serial: 12345\n"
                                       "\n"
                                       "Start;Location;LAeq;LZeq 63Hz;LZeq 125Hz;LZeq 250Hz;"
                                       "LZFmax 63Hz;LZFmax 125Hz;LZFmax 250Hz\n"
                                       "2024-03-01 10:15:00;Roof;55,5;60;-.-;50;70;65;60,2*\n";
  Ran info = Batch(folder.path(), {"info", "slm.txt"});
  ASSERT_EQ(info.status, 0) << info.err;
  EXPECT_EQ(Details(info.out),
            std::vector<std::string>{
                "header line 4 \"Start;Location;LAeq;LZeq 63Hz;LZeq 125Hz;LZeq 25...\" "
                "(wide); quantity LZeq of LZeq, LZFmax; weighting Flat; octaves 63 to 250 Hz; "
                "missing 125 Hz; captured 2024-03-01T10:15:00; note Roof; "
                "LAeq 55.5 dB"});
  Ran fmax = Batch(folder.path(), {"info", "slm.txt", "--quantity", "lzfmax"});
  ASSERT_EQ(fmax.status, 0) << fmax.err;
  EXPECT_NE(Details(fmax.out).at(0).find("quantity LZFmax of LZeq, LZFmax"), std::string::npos);
  EXPECT_NE(Details(fmax.out).at(0).find("flagged 250 Hz"), std::string::npos);

  // The levels method shows the meter's own overall figure beside the computed ones.
  Ran levels = Batch(folder.path(), {"rate", "slm.txt", "--method", "levels", "--csv"});
  EXPECT_NE(levels.out.find(",LAeq=55.5\r\n"), std::string::npos) << levels.out;

  // A header row named by the user; a wrong one is said with the line it names.
  std::ofstream(folder / "two.csv") << "63,125,250\n1,2,3\n# second table\n63,125,250\n40,41,42\n";
  Ran named = Batch(folder.path(), {"export", "two.csv", "--wide", "--csv-header-row", "4"});
  ASSERT_EQ(named.status, 0) << named.err;
  EXPECT_NE(named.out.find("two.csv,1,Flat,,,,,,,,40.0,,,41.0,,,42.0,"), std::string::npos)
      << named.out;
  Ran wrong = Batch(folder.path(), {"rate", "two.csv", "--csv-header-row", "9"});
  EXPECT_EQ(wrong.status, 1);
  EXPECT_NE(wrong.err.find("--csv-header-row 9: no line of the file starts there"),
            std::string::npos);
  for (const std::vector<std::string>& usage :
       {std::vector<std::string>{"rate", "two.csv", "--csv-header-row", "0"},
        std::vector<std::string>{"info", "two.csv", "--quantity", ""},
        std::vector<std::string>{"history", "two.csv", "--quantity", "LAeq"}})
    EXPECT_EQ(Batch(folder.path(), usage).status, 2) << usage[2];
}

// Only an empty field (and an exact 0) is no level: a tiny level and one that rounds
// to 0.0 are written so that they read back as levels, and rate the same.
TEST(BatchMeterCsv, LevelsNearZeroRoundTrip) {
  TempFolder folder("meter-zero");
  std::ofstream(folder / "r.csv")
      << "100,125,160,200,250,315,400,500,630,800,1000,1250,1600,2000,2500,3150\n"
         "20,22,24,26,28,30,32,34,36,38,1e-50,0.04,-0.04,44,46,48\n";
  Ran first = Batch(folder.path(), {"rate", "r.csv", "--method", "rw", "--csv"});
  ASSERT_EQ(first.status, 0) << first.err;
  for (const char* comma : {"", "--decimal-comma"})
    for (const char* wide : {"", "--wide"}) {
      SCOPED_TRACE(std::string(comma) + wide);
      std::vector<std::string> args = {"export", "r.csv", "-o", "back.csv"};
      if (*comma) args.push_back(comma);
      if (*wide) args.push_back(wide);
      ASSERT_EQ(Batch(folder.path(), args).status, 0);
      std::string text = ReadWhole(folder / "back.csv");
      for (const char* zero : {",0.0,", ",-0.0,", ";0,0;", ";-0,0;"})
        EXPECT_EQ(text.find(zero), std::string::npos) << text;
      Ran back = Batch(folder.path(), {"rate", "back.csv", "--method", "rw", "--csv"});
      ASSERT_EQ(back.status, 0) << back.err;
      std::vector<std::vector<std::string>> a = testing_support::CsvRows(first.out),
                                            b = testing_support::CsvRows(back.out);
      ASSERT_EQ(a.size(), 2u);
      ASSERT_EQ(b.size(), 2u);
      EXPECT_EQ(std::vector<std::string>(a[1].begin() + 2, a[1].end()),
                std::vector<std::string>(b[1].begin() + 2, b[1].end()));
      Ran again = Batch(folder.path(), {"export", "back.csv", "--wide"});
      EXPECT_NE(again.out.find(",38.0,1.1754944e-38,0.04,-0.04,44.0,"), std::string::npos)
          << again.out;
    }
}

// A row's duration from its start to its stop goes last in both export forms, in
// seconds (empty for a row without a stop, and for the analyzer's curves), and is read
// back from there.
TEST(BatchMeterCsv, ExportWritesTheDurationLast) {
  TempFolder folder("meter-duration");
  std::ofstream(folder / "slm.csv") << "Start;Stop;Position;LZeq 63Hz;LZeq 125Hz\n"
                                       "01.03.2024 10:00:00;01.03.2024 10:15:30;North;60,1;55\n"
                                       "01.03.2024 11:00:00;;South;61;56\n";
  const std::string office = (kSamples / "OFFICE.MEM").string();
  for (const char* comma : {"", "--decimal-comma"})
    for (const char* wide : {"", "--wide"}) {
      SCOPED_TRACE(std::string(comma) + wide);
      const char separator = *comma ? ';' : ',';
      std::vector<std::string> args = {"export", "slm.csv", office};
      for (const char* option : {comma, wide})
        if (*option) args.push_back(option);
      Ran ran = Batch(folder.path(), args);
      ASSERT_EQ(ran.status, 0) << ran.err;
      auto records = testing_support::CsvRows(ran.out, separator);
      ASSERT_GE(records.size(), 4u);
      EXPECT_EQ(records[0].back(), "duration_s");
      std::map<std::string, std::set<std::string>> durations;  // by file and index
      for (size_t r = 1; r < records.size(); ++r) {
        ASSERT_EQ(records[r].size(), records[0].size());
        durations[records[r][0] + "@" + records[r][1]].insert(records[r].back());
      }
      using Set = std::set<std::string>;
      EXPECT_EQ(durations["slm.csv@1"], Set{"930"});
      EXPECT_EQ(durations["slm.csv@2"], Set{""});
      EXPECT_EQ(durations[office + "@0"], Set{""});

      args.insert(args.end(), {"-o", "back.csv"});
      ASSERT_EQ(Batch(folder.path(), args).status, 0);
      std::vector<std::string> again = {"export", "back.csv"};
      for (const char* option : {comma, wide})
        if (*option) again.push_back(option);
      Ran back = Batch(folder.path(), again);
      ASSERT_EQ(back.status, 0) << back.err;
      auto read = testing_support::CsvRows(back.out, separator);
      ASSERT_GE(read.size(), 2u);
      EXPECT_EQ(read[1].back(), "930");
    }
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// Runs rk77-batch with `args`, its standard output thrown away and its standard error
// in `err`; the largest resident memory of the run in kB. posix_spawn makes the child
// without copying the test's own pages, so the figure is the run's alone.
struct Measured {
  int status = -1;
  long maxKb = 0;
};
Measured Measure(const fs::path& folder, std::vector<std::string> args) {
  args.insert(args.begin(), kBatch);
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::string config = "XDG_CONFIG_HOME=" + (folder / ".config").string();
  char* envp[] = {config.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, (folder / "err.txt").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  Measured measured;
  if (posix_spawn(&pid, kBatch.c_str(), &actions, nullptr, argv.data(), envp) == 0) {
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status)) {
      measured.status = WEXITSTATUS(status);
      measured.maxKb = usage.ru_maxrss;
    }
  }
  posix_spawn_file_actions_destroy(&actions);
  return measured;
}

// A CSV of a million minimal rows is streamed by info, rate and export and refused
// with the limit by a command that holds its curves: memory stays bounded by the work
// (before, such a file took gigabytes).
TEST(BatchMeterCsv, ManyRowsInBoundedMemory) {
  if (kSanitized) GTEST_SKIP() << "the sanitizer's own memory hides the figure";
  TempFolder folder("meter-many");
  const std::string many = (folder / "many.csv").string();
  {
    std::ofstream out(many);
    out << "1000\n";
    for (int i = 0; i < 1000000; ++i) out << (i % 100 == 99 ? "x\n" : "1\n");
  }
  const std::string out = (folder / "out.csv").string();
  const std::vector<std::string> runs[] = {
      {"export", many, "--wide", "-o", out, "--quiet"},
      {"export", many},
      {"rate", many, "--method", "all", "--csv"},
      {"info", many},
      {"render", many, "-o", (folder / "pictures").string()},
  };
  for (const std::vector<std::string>& args : runs) {
    Measured run = Measure(folder.path(), args);
    EXPECT_EQ(run.status, 1) << args[0];  // the rows of "x" are refused, and named
    EXPECT_GT(run.maxKb, 0) << args[0];
    EXPECT_LT(run.maxKb, 150 * 1024) << args[0] << ": kB resident at most";
    std::string err = ReadWhole(folder / "err.txt");
    if (args[0] == "render") {
      EXPECT_NE(err.find("more than 20000 curves, more than this command holds at once"),
                std::string::npos)
          << err.substr(0, 400);
    } else {
      EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 10000) << args[0];
    }
  }
  EXPECT_GT(fs::file_size(out), 1000000u * 40);
}

}  // namespace
}  // namespace batch
