/*
 * Checks the curve and NIC tables at three levels: the bare lines, the rows drawn in the work
 * window, and the bytes a print job leaves in a file. Ramp and NicFixture supply levels whose
 * printed values can be worked out by hand, and most expected rows follow from them. The bare line
 * functions give no ratings; TabularPrintLines and the Show functions add them. Tests that draw or
 * print need a TestProgram with its state filled first, and those that draw open the work window
 * before the table.
 */
#include "reports/tabular_data.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/shared_screens.h"
#include "reports/reports.h"
#include "support/program_rig.h"
#include "support/room_curve.h"

namespace reports {
namespace {

using core::testing::RowText;
using core::testing::TestProgram;

// Levels 40 + band in every band: 41 dB at 25 Hz up to 70 dB at 20 kHz.
core::CurveSlot Ramp(std::string_view fileName, int16_t octaveData) {
  // RoomCurve fills the rest of the header, so the memory number, capture time, note and SPL
  // settings in the expected tables come from there. Changing its defaults changes the tables
  // here.
  core::CurveSlot slot = testing_support::RoomCurve(0, 70);
  slot.header.fileName = fileName;
  slot.header.octaveData = octaveData;
  // Bands count from 1, and index 0 is left alone. Band 17, 1000 Hz, gets 40 + 17 = 57 dB, so a
  // printed level tells which band it was read from.
  for (int band = 1; band <= core::kBandCount; ++band)
    slot.levels[band] = 40.0f + static_cast<float>(band);
  return slot;
}

// The table of Ramp("SITE.MBK", 0), memory 3 of a bank.
const std::vector<std::string> kSiteTable = {
    "Tabular Data for - SITE.MBK      ",
    " Memory - 3",
    " Captured - 12/31/93 23:59:58",
    "  Note: Office, north wall                      ",
    "",
    " dB SPL. . .  85.3 dB",
    " SPL Weight. . . A-wt",
    " SPL Response. . Fast",
    " Filter Weight . Flat",
    " Filter Decay. . Med ",
    "",
    "   25 =  41.0 dB            250 =  51.0 dB           2500 =  61.0 dB",
    " 31.5 =  42.0 dB            315 =  52.0 dB           3150 =  62.0 dB",
    "   40 =  43.0 dB            400 =  53.0 dB           4000 =  63.0 dB",
    "   50 =  44.0 dB            500 =  54.0 dB           5000 =  64.0 dB",
    "   63 =  45.0 dB            630 =  55.0 dB           6300 =  65.0 dB",
    "   80 =  46.0 dB            800 =  56.0 dB           8000 =  66.0 dB",
    "  100 =  47.0 dB           1000 =  57.0 dB            10k =  67.0 dB",
    "  125 =  48.0 dB           1250 =  58.0 dB          12.5k =  68.0 dB",
    "  160 =  49.0 dB           1600 =  59.0 dB            16k =  69.0 dB",
    "  200 =  50.0 dB           2000 =  60.0 dB            20k =  70.0 dB",
};

// The thirty bands run down three columns of ten: row r holds bands r, r + 10 and r + 20. The
// first row is therefore 25, 250 and 2500 Hz at 41, 51 and 61 dB.
TEST(CurveTable, ThirdOctaveBankMemory) {
  core::CurveSlot slot = Ramp("SITE.MBK", 0);
  EXPECT_EQ(CurveTableLines(slot.header, slot.levels), kSiteTable);
}

// Octave rows take every third band, starting from band 2: 2, 5, 8, 11 and 14 on the left, 17 to
// 29 on the right. The levels are those of the single bands, not sums over an octave: 1000 Hz
// stays 57.0 dB.
TEST(CurveTable, OctaveDataTakesTwoColumnsFromTheSameBands) {
  core::CurveSlot slot = Ramp("OFFICE.MEM", core::kTrue);
  std::vector<std::string> lines = CurveTableLines(slot.header, slot.levels);
  // No memory line for a single-memory file: 10 head lines, then the bands.
  const std::vector<std::string> bands(lines.begin() + 10, lines.end());
  // Left column 31.5 .. 500 Hz, right 1000 Hz .. 16 kHz.
  const std::vector<std::string> expected = {
      " 31.5 =  42.0 dB           1000 =  57.0 dB", "   63 =  45.0 dB           2000 =  60.0 dB",
      "  125 =  48.0 dB           4000 =  63.0 dB", "  250 =  51.0 dB           8000 =  66.0 dB",
      "  500 =  54.0 dB            16k =  69.0 dB",
  };
  EXPECT_EQ(bands, expected);
}

TEST(CurveTable, MemoryLineOnlyForUpperCaseBankNames) {
  struct Case {
    const char* fileName;
    bool memoryLine;
  };
  // The match depends on case and does not need the name to end in .MBK, as X.MBKZ shows.
  const Case cases[] = {
      {"SITE.MBK", true}, {"site.mbk", false}, {"OFFICE.MEM", false}, {"X.MBKZ", true}};
  for (const Case& c : cases) {
    core::CurveSlot slot = Ramp(c.fileName, 0);
    slot.header.memoryNumber = 12;
    std::vector<std::string> lines = CurveTableLines(slot.header, slot.levels);
    // Without a memory line, index 1 holds the capture time, so the comparison is false as the
    // case expects.
    EXPECT_EQ(lines[1] == " Memory - 12", c.memoryLine) << c.fileName;
    // Eleven head lines and ten rows of bands make 21; leaving out the memory line makes 20.
    EXPECT_EQ(lines.size(), c.memoryLine ? 21u : 20u) << c.fileName;
  }
}

TEST(CurveTable, BandEntries) {
  struct Case {
    int band;
    float level;
    const char* entry;
  };
  // A level has five characters with one decimal, and a half rounds away from zero: 45.25 prints
  // as 45.3. A value that needs more room is printed whole behind a percent sign, as 1000.0 and
  // -100.0 are, so the entry grows instead of losing digits.
  const Case cases[] = {
      {2, 45.25f, " 31.5 =  45.3 dB"},    {14, 0.0f, "  500 =   0.0 dB"},
      {17, -12.34f, " 1000 = -12.3 dB"},  {28, 999.94f, "12.5k = 999.9 dB"},
      {1, 1000.0f, "   25 = %1000.0 dB"}, {30, -100.0f, "  20k = %-100.0 dB"},
  };
  for (const Case& c : cases) EXPECT_EQ(BandEntry(c.band, c.level), c.entry) << c.band;
  // An overflowing level pushes the rest of its line to the right.
  core::CurveSlot slot = Ramp("OFFICE.MEM", 0);
  // "%1000.0" takes seven characters in a field of five, so the later columns of this row start
  // two places further right.
  slot.levels[1] = 1000;
  EXPECT_EQ(CurveTableLines(slot.header, slot.levels)[10],
            "   25 = %1000.0 dB            250 =  51.0 dB           2500 =  61.0 dB");
}

// Zero bytes must come out as blanks of the same width: the file name keeps its 14 places. The
// weighting is at index 5 because an empty name gets no memory line.
TEST(CurveTable, UnfilledTextFieldsAreBlanks) {
  core::CurveSlot slot;  // a header nothing has filled holds zero bytes
  std::vector<std::string> lines = CurveTableLines(slot.header, slot.levels);
  EXPECT_EQ(lines[0], "Tabular Data for - " + std::string(14, ' '));
  EXPECT_EQ(lines[5], " SPL Weight. . .     ");
  for (const std::string& line : lines) EXPECT_EQ(line.find('\0'), std::string::npos) << line;
}

// The send and receive rooms of a NIC graph as the NIC fit leaves them.
struct NicFixture {
  core::CurveSlot first = Ramp("SEND.MEM", 0);
  core::CurveSlot second = Ramp("RECV.MEM", 0);
  core::CurveSlot result;
  core::GraphInfo info;
  std::array<float, 17> delta{};
  NicFixture() {
    first.header.splLevel = 97.5f;
    second.header.splLevel = 52.25f;
    second.header.splWeighting = "Flat";
    // Band 8, 125 Hz, falls from 48.0 to 7.5 dB. The offset of 40.5 is exact in binary, so the
    // printed differences carry no rounding.
    for (int band = 1; band <= core::kBandCount; ++band) second.levels[band] -= 40.5f;
    core::ResetToUserCurve(result.header);
    result.header.fileName = first.header.fileName;
    result.header.captured = first.header.captured;
    result.header.splLevel = 45.25f;
    result.header.dataTag = "NIC 41";
    // Bands 8 to 23 are 125 Hz to 4000 Hz, the sixteen bands that the NIC table prints.
    for (int band = 8; band <= 23; ++band) result.levels[band] = 40.5f;
    // Entry k belongs to band k + 7, and entry 0 is not filled. The quarter steps test rounding on
    // both sides of zero: -7.25 prints as -7.3 and 0.75 as 0.8.
    for (int k = 1; k <= 16; ++k) delta[k] = static_cast<float>(k) - 8.25f;
    info.jobTitle[0] = "Wall test";
    info.notes[0] = "   Send - SEND Memory  3 - Office, north wall";
    info.notes[1] = "Receive - RECV Memory  3 - Office, north wall";
  }
  NicTableData data() const { return {first, second, result, info, delta}; }
};

// The printed title carries the file name SEND.MEM, while the screen shows the job title "Wall
// test". The notes are compared through str() because they keep their padding to 75 characters,
// the longest line allowed here.
TEST(NicTable, PrinterLines) {
  NicFixture f;
  const std::string notes1 = f.info.notes[0].str();
  const std::string notes2 = f.info.notes[1].str();
  const std::vector<std::string> expected = {
      "NIC Tabular Data for Job - SEND.MEM      ",
      " Captured - 12/31/93 23:59:58",
      " This Data is NIC 41",
      " SPL Comparison - Send SPL  97.5 dB A-wt - Rec SPL  52.3 dB Flat =  45.3 dB",
      "",
      notes1,
      notes2,
      "",
      "",
      "                 125    160    200    250    315    400    500    630",
      "",
      "      Send -    48.0   49.0   50.0   51.0   52.0   53.0   54.0   55.0",
      "   Receive -     7.5    8.5    9.5   10.5   11.5   12.5   13.5   14.5",
      "Difference -    40.5   40.5   40.5   40.5   40.5   40.5   40.5   40.5",
      " NIC Delta -    -7.3   -6.3   -5.3   -4.3   -3.3   -2.3   -1.3   -0.3",
      "",
      "",
      "                 800   1000   1250   1600   2000   2500   3150   4000",
      "",
      "      Send -    56.0   57.0   58.0   59.0   60.0   61.0   62.0   63.0",
      "   Receive -    15.5   16.5   17.5   18.5   19.5   20.5   21.5   22.5",
      "Difference -    40.5   40.5   40.5   40.5   40.5   40.5   40.5   40.5",
      " NIC Delta -     0.8    1.8    2.8    3.8    4.8    5.8    6.8    7.8",
  };
  std::vector<std::string> lines = NicTableLines(f.data());
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(notes1.size(), 75u);
  for (const std::string& line : lines) EXPECT_LE(line.size(), 75u) << line;
}

// Compared with the print, the screen sets the notes one column and the band rows two columns to
// the right. It also has one empty row less above the first block, so that block's heading is at
// row 8 where the print has it at index 9.
TEST(NicTable, ScreenShowsTheJobTitleAndPlacesTheRows) {
  TestProgram p;
  NicFixture f;
  p.state.firstCurve = f.first;
  p.state.secondCurve = f.second;
  p.state.resultCurve = f.result;
  p.state.graphInfo = f.info;
  p.state.nicDelta = f.delta;
  core::OpenWorkWindow(p.state, 25);
  ShowNicTable(p.state);
  // Window place (0, 0) is screen cell (2, 3).
  auto row = [&](int windowRow) { return RowText(p.screen, windowRow + 3).substr(1, 78); };
  // Only the beginning of a row is compared; what stands to its right is left unchecked.
  auto starts = [&](int windowRow, const std::string& text) {
    EXPECT_EQ(row(windowRow).substr(0, text.size()), text) << "row " << windowRow;
  };
  starts(0, "NIC Tabular Data for Job - Wall test      ");
  starts(1, " Captured - 12/31/93 23:59:58");
  starts(2, " This Data is NIC 41");
  starts(3, " SPL Comparison - Send SPL  97.5 dB A-wt - Rec SPL  52.3 dB Flat =  45.3 dB");
  starts(5, " " + f.info.notes[0].str());
  starts(6, " " + f.info.notes[1].str());
  starts(8, "                   125    160    200    250    315    400    500    630");
  starts(10, "        Send -    48.0   49.0   50.0   51.0   52.0   53.0   54.0   55.0");
  starts(13, "   NIC Delta -    -7.3   -6.3   -5.3   -4.3   -3.3   -2.3   -1.3   -0.3");
  starts(16, "                   800   1000   1250   1600   2000   2500   3150   4000");
  starts(20, "  Difference -    40.5   40.5   40.5   40.5   40.5   40.5   40.5   40.5");
  starts(21, "   NIC Delta -     0.8    1.8    2.8    3.8    4.8    5.8    6.8    7.8");
  // These rows are compared over the whole 78 columns, so stray text anywhere in them fails the
  // test.
  for (int r : {4, 7, 9, 14, 15, 17}) EXPECT_EQ(row(r), std::string(78, ' ')) << "row " << r;
}

// The title, memory and capture lines of the print share one screen row, so everything after them
// moves up by two: kSiteTable[11], the first row of bands, appears at row 9.
TEST(CurveTable, ScreenPutsTheHeadOnOneRow) {
  TestProgram p;
  core::CurveSlot slot = Ramp("SITE.MBK", 0);
  core::OpenWorkWindow(p.state, 25);
  // Text already in the window must not show in the rows checked below.
  p.kit.WriteWindow(ui::Window::Work, "left over");
  ShowCurveTable(p.state, slot);
  auto row = [&](int windowRow) { return RowText(p.screen, windowRow + 3).substr(1, 78); };
  EXPECT_EQ(row(0).substr(0, 74),
            "Tabular Data for - SITE.MBK       Memory - 3 Captured - 12/31/93 23:59:58 ");
  EXPECT_EQ(row(1).substr(0, 48), "  Note: Office, north wall                      ");
  EXPECT_EQ(row(2), std::string(78, ' '));
  EXPECT_EQ(row(3).substr(0, 22), " dB SPL. . .  85.3 dB ");
  EXPECT_EQ(row(7).substr(0, 21), " Filter Decay. . Med ");
  EXPECT_EQ(row(8), std::string(78, ' '));
  EXPECT_EQ(row(9).substr(0, 68), kSiteTable[11]);
  EXPECT_EQ(row(18).substr(0, 68), kSiteTable[20]);
  EXPECT_EQ(row(19), std::string(78, ' '));
}

// Print Tabular through a file destination: one job, CR LF lines; a printer that
// fails gives a message box and the command still ends.
class PrintTabularTest : public ::testing::Test {
 protected:
  // The process id keeps test programs running at the same time out of each other's folders.
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("rk77-tables-" + std::to_string(::getpid()));
  void SetUp() override { std::filesystem::create_directories(dir); }
  // The variable belongs to the whole process, so leaving it set would send prints of later tests
  // to a folder that is gone.
  void TearDown() override {
    ::unsetenv("RK77_PRINTER");
    std::filesystem::remove_all(dir);
  }
  static std::string Read(const std::filesystem::path& path) {
    // Binary mode keeps the CR LF pairs as written, which the comparison of the whole file depends
    // on.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Prints the tables to the file `out` and returns the screen as the message about it
  // stands, before Enter takes it away.
  static std::string PrintTo(TestProgram& p, const std::filesystem::path& out) {
    ::setenv("RK77_PRINTER", ("file:" + out.string()).c_str(), 1);
    std::string shown;
    // The capture and the Enter key are queued before the call, because the message box is
    // answered while PrintTabular is still running. If no message appears, the returned text stays
    // empty and the searches in it fail.
    p.backend.add([&](ui::Console&) { shown = core::testing::ScreenText(p.screen); });
    p.backend.key(13);
    PrintTabular(p.state);
    return shown;
  }
};

TEST_F(PrintTabularTest, TwoCurvesThreeEmptyLinesApartAsOneJob) {
  TestProgram p;
  p.state.firstCurve = Ramp("SITE.MBK", 0);
  p.state.secondCurve = Ramp("OFFICE.MEM", core::kTrue);
  const std::filesystem::path out = dir / "table.txt";
  const std::string shown = PrintTo(p, out);
  EXPECT_NE(shown.find(" Printed to file "), std::string::npos) << shown;
  EXPECT_NE(shown.find("/table.txt."), std::string::npos) << shown;

  // The first table and its rating line, three empty lines, then the second table (an
  // octave file: ten head lines and five rows of bands) and its rating line.
  std::vector<std::string> lines = kSiteTable;
  lines.insert(
      lines.end(),
      {"", " LZ 76.9 LA 74.4 LC 73.0  NC(2019) >NC-70 SIL 63.3  >RC-50(H) LMF 61.8", "", "", ""});
  const std::vector<std::string> printed = TabularPrintLines(p.state);
  // 26 lines up to the second title, then 10 of head, 5 of bands, an empty line and the ratings:
  // 43. This is an ASSERT because the checks after it index into the vector.
  ASSERT_EQ(printed.size(), lines.size() + 10 + 5 + 2);
  EXPECT_EQ(std::vector<std::string>(printed.begin(), printed.begin() + lines.size()), lines);
  EXPECT_EQ(printed[lines.size()], "Tabular Data for - OFFICE.MEM    ");
  EXPECT_EQ(printed[lines.size() + 10], " 31.5 =  42.0 dB           1000 =  57.0 dB");
  EXPECT_EQ(printed[printed.size() - 2], "");
  EXPECT_EQ(printed.back().substr(0, 4), " LZ ");
  lines = printed;
  std::string expected;
  // Each line ends in CR LF, the last one too, and the file holds nothing besides these lines.
  for (const std::string& line : lines) expected += line + "\r\n";
  EXPECT_EQ(Read(out), expected);

  // In NIC mode only the NIC table, whatever else would apply.
  p.state.graphInfo.graphMode = core::kModeNic;
  EXPECT_EQ(TabularPrintLines(p.state)[0].substr(0, 27), "NIC Tabular Data for Job - ");
  p.state.secondCurve.header.active = core::kFalse;
  EXPECT_EQ(TabularPrintLines(p.state).size(), 23u);
}

TEST_F(PrintTabularTest, AFailingPrinterIsReportedAndTheCommandEnds) {
  TestProgram p;
  p.state.firstCurve = Ramp("SITE.MBK", 0);
  // The folder "missing" is never created, so the file cannot be opened. That PrintTo returns at
  // all shows that the command ended after Enter.
  const std::filesystem::path out = dir / "missing" / "table.txt";
  const std::string shown = PrintTo(p, out);
  EXPECT_NE(shown.find("Unable to print to file"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Press Enter or Return to Continue!"), std::string::npos) << shown;
  EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace
}  // namespace reports

namespace reports {
namespace {

// Each curve table ends with the line of its ratings, after an empty row; a NIC
// table gives the ratings of the difference on its "This Data is" row.
TEST(RatingLines, CurveAndNicTablesShowTheRatings) {
  core::CurveSlot third = Ramp("SITE.MBK", 0);
  const std::string line = CurveRatingLine(third);
  // The figures can be checked by hand. The 500, 1000, 2000 and 4000 Hz octaves sum to 58.85,
  // 61.85, 64.85 and 67.85 dB; their mean is the SIL of 63.3, and the mean of the first three is
  // the LMF of 61.8.
  EXPECT_EQ(line, " LZ 76.9 LA 74.4 LC 73.0  NC(2019) >NC-70 SIL 63.3  >RC-50(H) LMF 61.8");
  EXPECT_LE(line.size(), 75u);

  TestProgram p;
  core::OpenWorkWindow(p.state, 25);
  auto row = [&](int windowRow) { return RowText(p.screen, windowRow + 3).substr(1, 78); };
  ShowCurveTable(p.state, third);
  EXPECT_EQ(row(19), std::string(78, ' '));
  EXPECT_EQ(row(20).substr(0, line.size()), line);
  // An octave table's five rows of bands end at row 13: its ratings at row 15.
  core::CurveSlot octave = Ramp("OFFICE.MEM", core::kTrue);
  // The table before this one had bands in rows 14 and 16, which must now be blank.
  p.kit.ClearWindow(ui::Window::Work);
  ShowCurveTable(p.state, octave);
  EXPECT_EQ(row(14), std::string(78, ' '));
  EXPECT_EQ(row(15).substr(0, 4), " LZ ");
  EXPECT_EQ(row(16), std::string(78, ' '));

  // A loud source room, every third 110 dB: the line still fits the window's 78 columns.
  core::CurveSlot loud = third;
  // Thirty equal bands add 10 log 30 = 14.8 dB to 110, hence LZ 124.8.
  for (int band = 1; band <= core::kBandCount; ++band) loud.levels[band] = 110.0f;
  const std::string loudLine = CurveRatingLine(loud);
  EXPECT_LE(loudLine.size(), 78u) << loudLine;
  EXPECT_EQ(loudLine.substr(0, 30), " LZ 124.8 LA 121.9 LC 123.6  N") << loudLine;
  // With a rumble below it as well: the line still fits.
  for (int band = 1; band <= 3; ++band) loud.levels[band] = 150.0f;  // 25 .. 40 Hz
  const std::string rumbleLine = CurveRatingLine(loud);
  EXPECT_LE(rumbleLine.size(), 78u) << rumbleLine;
  // This line has 76 characters, more than the 75 asked of the ordinary line above but within the
  // window. LZ comes from the three loud bands alone: 150 + 10 log 3 = 154.8.
  EXPECT_EQ(rumbleLine,
            " LZ 154.8 LA 123.1 LC 151.8  NC(2019) >NC-70 SIL 114.8  >RC-50(RH) LMF 114.8");

  // The fixture's send and receive levels are 40.5 dB apart in every band.
  NicFixture f;
  p.state.firstCurve = f.first;
  p.state.secondCurve = f.second;
  p.state.resultCurve = f.result;
  p.state.graphInfo = f.info;
  // TabularPrintLines chooses the NIC table by this mode; ShowNicTable is called directly.
  p.state.graphInfo.graphMode = core::kModeNic;
  p.state.nicDelta = f.delta;
  const std::string printed = TabularPrintLines(p.state)[2];
  // "NIC 41" is the data tag set in the fixture, while the ratings after it are added to the row
  // by TabularPrintLines.
  EXPECT_EQ(printed.substr(0, 39), " This Data is NIC 41   Dw (C; Ctr) 41 (");
  EXPECT_NE(printed.find("   OITC 41"), std::string::npos) << printed;
  p.kit.ClearWindow(ui::Window::Work);
  ShowNicTable(p.state);
  EXPECT_EQ(row(2).substr(0, printed.size()), printed);
}

}  // namespace
}  // namespace reports
