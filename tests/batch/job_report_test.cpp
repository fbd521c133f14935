// rk77-batch report: the job report's text (summary rows, ratings, PASS and FAIL), its
// pages and paper, a rasterized page, and bad inputs among good ones.

#include "batch/job_report.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <regex>

#include "support/batch_support.h"

namespace batch {
namespace {

using namespace batch::testing;

int PageCount(const std::string& info) {
  std::smatch match;
  return std::regex_search(info, match, std::regex(R"(Pages:\s+(\d+))")) ? std::stoi(match[1]) : -1;
}

// Three memories of a bank, a damaged file between good ones and a NIC pair: the
// summary names every curve with its ratings and verdicts and the file left out, a
// page follows for each curve and the pair, and the run says the bad file was refused.
TEST(JobReport, SummaryPagesAndRefusals) {
  TempFolder folder("job-report");
  std::ofstream(folder / "BAD.MEM") << "short";
  std::ofstream(folder / "rk77.prm", std::ios::binary) << ".\\\r\nAcme Acoustics\r\nLab 2\r\n\r\n";
  const std::string office = (kSamples / "OFFICE.MEM").string();
  const std::string plant = (kSamples / "PLANT.MEM").string();
  Ran ran = Batch(folder.path(), {"report",
                                  office,
                                  "BAD.MEM",
                                  (kSamples / "SITE.MBK@3").string(),
                                  plant,
                                  "-o",
                                  "job.pdf",
                                  "--title",
                                  "Level 3 fit-out",
                                  "--mode",
                                  "nc",
                                  "--method",
                                  "nc,pnc,nr",
                                  "--require",
                                  "nc-classic<=40",
                                  "--require",
                                  "nic>=45",
                                  "--nic",
                                  (kSamples / "SEND.MEM").string(),
                                  (kSamples / "RECV.MEM").string(),
                                  "--paper",
                                  "a4"});
  // A requirement failed: that decides the status, before the file left out.
  EXPECT_EQ(ran.status, 4) << ran.err;
  EXPECT_NE(ran.err.find("BAD.MEM"), std::string::npos) << ran.err;

  Ran rate =
      Batch(folder.path(), {"rate", "--csv", office, (kSamples / "SITE.MBK@3").string(), plant});
  ASSERT_EQ(rate.status, 0) << rate.err;
  Ran text = RunIn(folder.path(), "pdftotext", {"-layout", "job.pdf", "-"});
  ASSERT_EQ(text.status, 0) << text.err;
  const std::string& pdf = text.out;
  // Every curve's row: its ratings as rate gives them, then nc-classic<=40.
  std::istringstream rows(rate.out);
  std::string row;
  std::getline(rows, row);                            // header
  const char* verdicts[] = {"PASS", "FAIL", "FAIL"};  // NC-40, NC-50, NC----
  for (const char* verdict : verdicts) {
    ASSERT_TRUE(std::getline(rows, row));
    std::vector<std::string> fields;
    std::stringstream split(row);
    for (std::string field; std::getline(split, field, ',');) fields.push_back(field);
    ASSERT_GE(fields.size(), 5u) << row;
    std::regex line(fields[2] + R"(\s+)" + fields[3] + R"(\s+)" +
                    fields[4].substr(0, fields[4].find('\r')) + R"(\s+)" + verdict);
    EXPECT_TRUE(std::regex_search(pdf, line)) << row << " with " << verdict << " in\n" << pdf;
  }
  for (const char* word : {"Summary", "Level 3 fit-out", "Acme Acoustics", "Left out: BAD.MEM",
                           "NIC 43", "nic>=45: FAIL", "Page 1 of 5", "Page 5 of 5", "SITE.MBK@3",
                           "Ratings", "Notes", "Report made"})
    EXPECT_NE(pdf.find(word), std::string::npos) << word;
  // The pair's figure names its curve as the difference, not as the send curve.
  EXPECT_NE(pdf.find("Level difference (send - receive)"), std::string::npos);

  Ran info = RunIn(folder.path(), "pdfinfo", {"job.pdf"});
  EXPECT_EQ(PageCount(info.out), 5) << info.out;  // summary, three curves, the pair
  EXPECT_NE(info.out.find("595.28 x 841.89 pts (A4)"), std::string::npos) << info.out;

  // Page 2 rasterized: not blank, and the figure's plot reaches across the page.
  Ran raster = RunIn(folder.path(), "pdftoppm",
                     {"-r", "50", "-f", "2", "-l", "2", "-gray", "-png", "job.pdf", "page"});
  ASSERT_EQ(raster.status, 0) << raster.err;
  Picture page = ReadPng(folder / "page-2.png");
  ASSERT_GT(page.width, 0);
  int inkRows = 0, leftmost = page.width, rightmost = 0;
  for (int y = 0; y < page.height; ++y) {
    bool ink = false;
    for (int x = 0; x < page.width; ++x) {
      if (page.grey[static_cast<size_t>(y * page.width + x)] < 0x80) {
        ink = true;
        leftmost = std::min(leftmost, x);
        rightmost = std::max(rightmost, x);
      }
    }
    inkRows += ink;
  }
  EXPECT_GT(inkRows, page.height / 3);
  EXPECT_LT(leftmost, page.width / 10);
  EXPECT_GT(rightmost, page.width * 9 / 10);
}

// A method that lacks bands names them by their centres on the curve's page.
// The band table as printed: on an NC page each octave row shows the level, the rated
// curve's level and the excess under their headings, so that level - curve = excess.
// The band table's columns as pdftotext reads them: each row's excess is its level
// (with the classic NC, by the centre third) or its octave's sum (with NC of 2019,
// which rates octave sums) less the criterion curve's level.
TEST(JobReport, BandTableColumnsHoldTheirNumbers) {
  struct Case {
    const char* method;
    bool octaves;  // an "Octave dB" column between the level and the criterion
  };
  for (const Case& c : {Case{"nc", false}, Case{"nc2019", true}}) {
    TempFolder folder("job-report-bands");
    Ran ran = Batch(folder.path(), {"report", (kSamples / "OFFICE.MEM").string(), "-o", "job.pdf",
                                    "--mode", "nc", "--method", c.method});
    ASSERT_EQ(ran.status, 0) << ran.err;
    Ran text = RunIn(folder.path(), "pdftotext", {"-layout", "-f", "2", "-l", "2", "job.pdf", "-"});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("Excess dB"), std::string::npos) << text.out;
    EXPECT_EQ(text.out.find("Octave dB") != std::string::npos, c.octaves) << c.method;
    const std::string number = R"([ \t]+(-?\d+\.\d))";
    const std::regex row(R"((?:^|[ \t\n])(\d+))" + number + number + number +
                         (c.octaves ? number : "") + R"((?=[ \t\n]|$))");
    int rows = 0;
    for (auto it = std::sregex_iterator(text.out.begin(), text.out.end(), row);
         it != std::sregex_iterator(); ++it) {
      const size_t k = c.octaves ? 3 : 2;  // the level the excess is of
      const double level = std::stod((*it)[k]), curve = std::stod((*it)[k + 1]),
                   excess = std::stod((*it)[k + 2]);
      EXPECT_NEAR(level - curve, excess, 0.051) << c.method << ": " << (*it)[0];
      ++rows;
    }
    EXPECT_EQ(rows, 8) << c.method;  // the NC octaves 63 Hz to 8 kHz
  }
}

TEST(JobReport, MissingBandsByCentre) {
  TempFolder folder("job-report-missing");
  Ran ran = Batch(folder.path(), {"report", (kSamples / "LOBBY.MEM").string(), "-o", "job.pdf",
                                  "--method", "stc"});
  ASSERT_EQ(ran.status, 0) << ran.err;
  Ran text = RunIn(folder.path(), "pdftotext", {"job.pdf", "-"});
  // An octave curve has none of the thirds between its octaves that STC fits.
  EXPECT_NE(text.out.find("(missing bands: 160, 200, 315"), std::string::npos) << text.out;
}

// A title and a file name typed in UTF-8 come out as typed, not read as the analyzer's
// code page.
TEST(JobReport, CommandLineTextStaysUtf8) {
  TempFolder folder("job-report-utf8");
  fs::copy_file(kSamples / "OFFICE.MEM", folder / "B\xc3\xbcro.MEM");
  Ran ran = Batch(folder.path(),
                  {"report", (folder / "B\xc3\xbcro.MEM").string(), "-o", "job.pdf", "--title",
                   "S\xc3\xbc"
                   "dfl\xc3\xbcgel"});
  ASSERT_EQ(ran.status, 0) << ran.err;
  Ran text = RunIn(folder.path(), "pdftotext", {"job.pdf", "-"});
  EXPECT_NE(text.out.find("S\xc3\xbc"
                          "dfl\xc3\xbcgel"),
            std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find("B\xc3\xbcro.MEM"), std::string::npos) << text.out;
}

// Every method and three requirements on one curve's page: the ratings take two columns
// rather than run into the footer; no word of the page reaches down to "Report made".
TEST(JobReport, ManyRatingsStayAboveTheFooter) {
  TempFolder folder("job-report-many");
  Ran ran = Batch(folder.path(),
                  {"report", (kSamples / "OFFICE.MEM").string(), "-o", "job.pdf", "--method", "all",
                   "--require", "nc2019<=40", "--require", "la_db<=50", "--require", "rc<=45"});
  ASSERT_EQ(ran.status, 4) << ran.err;  // NC-43 fails
  Ran boxes = RunIn(folder.path(), "pdftotext", {"-bbox", "-f", "2", "-l", "2", "job.pdf", "-"});
  ASSERT_EQ(boxes.status, 0) << boxes.err;
  std::regex word(R"re(yMin="([0-9.]+)" xMax="[0-9.]+" yMax="([0-9.]+)">([^<]*)<)re");
  double footerTop = 0, lowest = 0;
  std::string lowestWord;
  for (std::sregex_iterator it(boxes.out.begin(), boxes.out.end(), word), end; it != end; ++it) {
    if ((*it)[3] == "Report") footerTop = std::stod((*it)[1]);
  }
  for (std::sregex_iterator it(boxes.out.begin(), boxes.out.end(), word), end; it != end; ++it) {
    const double bottom = std::stod((*it)[2]);
    if (bottom < footerTop - 1 && bottom > lowest) {
      lowest = bottom;
      lowestWord = (*it)[3];
    }
  }
  ASSERT_GT(footerTop, 0) << boxes.out;
  EXPECT_NE(boxes.out.find(">FAIL<"), std::string::npos);
  // The footer's rule sits 12 points above its text: the page's words end above it.
  EXPECT_LT(lowest, footerTop - 12) << lowestWord;
}

// A summary with every method is too wide to read upright: its page turns to landscape,
// where the columns keep their text (the capture time whole); the curve pages stay
// upright.
TEST(JobReport, AWideSummaryIsOnALandscapePage) {
  TempFolder folder("job-report-wide");
  Ran ran = Batch(folder.path(), {"report", (kSamples / "OFFICE.MEM").string(), "-o", "job.pdf",
                                  "--method", "all", "--paper", "a4"});
  ASSERT_EQ(ran.status, 0) << ran.err;
  Ran info = RunIn(folder.path(), "pdfinfo", {"-f", "1", "-l", "2", "job.pdf"});
  EXPECT_NE(info.out.find("Page    1 size:  841.89 x 595.28 pts"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("Page    2 size:  595.28 x 841.89 pts"), std::string::npos) << info.out;
  Ran text = RunIn(folder.path(), "pdftotext", {"-f", "1", "-l", "1", "job.pdf", "-"});
  // The capture time in ISO 8601, to the minute.
  EXPECT_NE(text.out.find("1994-08-15 13:05"), std::string::npos) << text.out;
}

// Every input refused: an older report of that name stays as it was, and none is made.
TEST(JobReport, NothingToReportLeavesTheOutputAlone) {
  TempFolder folder("job-report-nothing");
  std::ofstream(folder / "BAD.MEM") << "short";
  std::ofstream(folder / "old.pdf") << "the user's report";
  for (const char* out : {"old.pdf", "new.pdf"}) {
    Ran ran = Batch(folder.path(), {"report", "BAD.MEM", "MISSING.MEM", "-o", out, "--nic",
                                    "BAD.MEM", "MISSING.MEM"});
    EXPECT_EQ(ran.status, 1) << ran.err;
    EXPECT_NE(ran.err.find(std::string(out) + " was not written"), std::string::npos) << ran.err;
  }
  EXPECT_EQ(ReadWhole(folder / "old.pdf"), "the user's report");
  EXPECT_FALSE(fs::exists(folder / "new.pdf"));
}

// --paper letter; a target that is a folder is refused and stays as it was.
TEST(JobReport, PaperAndAFileThatCannotBeWritten) {
  TempFolder folder("job-paper");
  const std::string office = (kSamples / "OFFICE.MEM").string();
  Ran letter = Batch(folder.path(), {"report", office, "-o", "a.pdf", "--paper", "letter"});
  ASSERT_EQ(letter.status, 0) << letter.err;
  EXPECT_NE(RunIn(folder.path(), "pdfinfo", {"a.pdf"}).out.find("612 x 792 pts (letter)"),
            std::string::npos);
  fs::create_directories(folder / "old.pdf");
  Ran folderOut = Batch(folder.path(), {"report", office, "-o", "old.pdf"});
  EXPECT_EQ(folderOut.status, 1);
  EXPECT_NE(folderOut.err.find("old.pdf"), std::string::npos) << folderOut.err;
  EXPECT_TRUE(fs::is_directory(folder / "old.pdf"));
  EXPECT_TRUE(fs::is_empty(folder / "old.pdf"));
}

// A title of any length stays in its place in the header: right of the company names,
// inside the margins, cut with an ellipsis; the company names are still there.
TEST(JobReport, LongTitleStaysInTheHeader) {
  TempFolder folder("job-title");
  std::ofstream(folder / "rk77.prm", std::ios::binary) << ".\\\r\nAcme Acoustics\r\nLab 2\r\n\r\n";
  std::string title;
  while (title.size() < 100000) title += "Level 3 fit-out ";
  const std::string office = (kSamples / "OFFICE.MEM").string();
  for (const char* paper : {"a4", "letter"}) {
    Ran ran = Batch(folder.path(), {"report", office, "-o", "job.pdf", "--title", title, "--paper",
                                    paper, "--method", "all"});
    ASSERT_EQ(ran.status, 0) << ran.err;
    Ran boxes = RunIn(folder.path(), "pdftotext", {"-bbox", "job.pdf", "-"});
    ASSERT_EQ(boxes.status, 0) << boxes.err;
    // Each page's header: the words above the rule at 62 points, the company names on
    // a line over the title, each line's words left to right.
    const std::regex pageTag(R"re(<page width="([0-9.]+)")re");
    const std::regex wordTag(
        R"re(<word xMin="([0-9.-]+)" yMin="([0-9.-]+)" xMax="([0-9.-]+)" yMax="[0-9.-]+">([^<]*)</word>)re");
    std::istringstream lines(boxes.out);
    double pageWidth = 0;
    std::map<long, double> lastRight;  // of each line, by its top
    int pages = 0;
    std::string header;
    for (std::string line; std::getline(lines, line);) {
      std::smatch match;
      if (std::regex_search(line, match, pageTag)) {
        pageWidth = std::stod(match[1]);
        lastRight.clear();
        ++pages;
        continue;
      }
      if (!std::regex_search(line, match, wordTag) || std::stod(match[2]) > 62) continue;
      const double left = std::stod(match[1]), right = std::stod(match[3]);
      EXPECT_GE(left, 39.5) << paper << " page " << pages << ": " << match[4];
      EXPECT_LE(right, pageWidth - 39.5) << paper << " page " << pages << ": " << match[4];
      double& last = lastRight[std::lround(std::stod(match[2]))];
      EXPECT_GE(left, last) << paper << " page " << pages << ": " << match[4] << " overlaps";
      last = right;
      if (pages == 1) header += std::string(match[4]) + " ";
    }
    EXPECT_GE(pages, 2) << paper;
    EXPECT_EQ(header.rfind("Acme Acoustics - Lab 2 Level 3 fit-out Level 3", 0), 0u) << header;
    EXPECT_NE(header.find("\u2026"), std::string::npos) << header;
  }
}

TEST(JobReport, LocalePaperWithoutPaperOption) {
  TempFolder folder("job-locale");
  const std::string office = (kSamples / "OFFICE.MEM").string();
  Ran locale = RunIn(folder.path(), "env",
                     {"LC_ALL=", "LC_PAPER=en_US.UTF-8", kBatch, "report", office, "-o", "b.pdf"});
  ASSERT_EQ(locale.status, 0) << locale.err;
  Ran info = RunIn(folder.path(), "pdfinfo", {"b.pdf"});
  if (info.out.find("612 x 792") == std::string::npos)
    GTEST_SKIP() << "no en_US locale here to name letter paper";
}

}  // namespace
}  // namespace batch

namespace batch {
namespace {

using namespace batch::testing;

// The job file: the template runs as it is printed, positions name the bank's
// memories in any case, and a file with a misspelt key makes no report at all.
TEST(JobReport, JobFileNamesPositionsAndIsRefusedWhole) {
  TempFolder folder("job-file");
  Ran made = Batch(folder.path(), {"report", "--job-template"});
  ASSERT_EQ(made.status, 0) << made.err;
  std::ofstream(folder / "JOB.toml") << made.out << "\n";
  const std::string site = (kSamples / "SITE.MBK").string();
  Ran ran = Batch(folder.path(), {"report", "--job", "JOB.toml", site + "@3", site + "@04", "-o",
                                  "job.pdf", "--paper", "a4"});
  // The template's record file and meter rows are not given here: each is named.
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_NE(ran.err.find("position TRAFFIC.REC@10-20 names no curve"), std::string::npos)
      << ran.err;
  Ran text = RunIn(folder.path(), "pdftotext", {"-layout", "job.pdf", "-"});
  for (const char* word : {"Measurement", "Harbour Estates Ltd", "Pos 3 - Open office NE",
                           "Pos 4 - Meeting room 3.02", "Report AC-2026-014, revision B"})
    EXPECT_NE(text.out.find(word), std::string::npos) << word << "\n" << text.out;

  std::ofstream(folder / "BAD.toml") << "[job]\nclient = \"A\"\nclinet = \"B\"\n";
  Ran bad = Batch(folder.path(),
                  {"report", "--job", "BAD.toml", site + "@3", "-o", "bad.pdf", "--paper", "a4"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("BAD.toml, line 3: unknown key clinet in [job]"), std::string::npos)
      << bad.err;
  EXPECT_FALSE(std::filesystem::exists(folder / "bad.pdf"));
  Ran missing = Batch(folder.path(), {"report", "--job", "NONE.toml", site + "@3", "-o", "x.pdf"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("--job NONE.toml: "), std::string::npos) << missing.err;
}

}  // namespace
}  // namespace batch

namespace batch {
namespace {

using namespace batch::testing;

// What a client reads: ratings by name with units, never the keys of rate --json; the
// files named without their folders; no empty header fields and no maker's heading
// over every figure (the company is in the page header).
TEST(JobReport, ClientTextUsesNamesNotKeys) {
  TempFolder folder("job-names");
  std::ofstream(folder / "rk77.prm", std::ios::binary) << ".\\\r\nAcme Acoustics\r\nLab 2\r\n\r\n";
  const std::string send = std::filesystem::absolute(kSamples / "SEND.MEM").string();
  Ran ran = Batch(folder.path(), {"report", (kSamples / "OFFICE.MEM").string(),
                                  (kSamples / "SITE.MBK@13").string(), "--method", "all", "--nic",
                                  send, (kSamples / "RECV.MEM").string(), "-o", "job.pdf"});
  ASSERT_EQ(ran.status, 0) << ran.err;
  Ran text = RunIn(folder.path(), "pdftotext", {"job.pdf", "-"});
  ASSERT_EQ(text.status, 0) << text.err;
  const std::string& pdf = text.out;
  std::smatch key;
  EXPECT_FALSE(std::regex_search(pdf, key, std::regex(R"([a-z0-9]_(db|c)\b|_c_|_hz\b)"))) << key[0];
  for (const char* words :
       {"Dw (C; Ctr) = 43 (-1; -4) dB", "STC 43", "OITC 37", "LZ 63.0 dB, LA 48.2 dB(A), LC",
        "NIC SEND.MEM / RECV.MEM", "(S12.2-2019, SIL"})
    EXPECT_NE(pdf.find(words), std::string::npos) << words << "\n" << pdf;
  for (const char* never : {"SPLwt - \n", "Tesk RK77", send.c_str()})
    EXPECT_EQ(pdf.find(never), std::string::npos) << never;
}

}  // namespace
}  // namespace batch
