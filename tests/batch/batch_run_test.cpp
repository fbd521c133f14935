// rk77-batch run as a user runs it: the CSV against the window program's own reading
// of the memories, the pictures against the window's screen, and the exit statuses
// of runs with good and bad inputs.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <map>

#include "batch/csv.h"
#include "curves/memory_file.h"
#include "curves/memory_record.h"
#include "support/batch_support.h"
#include "support/csv_rows.h"
#include "support/program_rig.h"

namespace batch {
namespace {

using namespace batch::testing;

std::vector<std::vector<std::string>> Records(const std::string& csv, char separator = ',') {
  return testing_support::CsvRows(csv, separator);
}

// The long-form CSV of a bank holds, for every active memory and band, the level the
// window program reads for that memory, to the one decimal the curve tables print; an
// empty band is an empty field; inactive memories have no rows.
TEST(BatchExport, BankRowsAreTheMemoriesAsTheWindowReadsThem) {
  TempFolder folder("export-bank");
  // The sample bank, with two bands of memory 2 far below its range: no value.
  std::string bank = ReadWhole(kSamples / "SITE.MBK");
  std::vector<uint8_t> bytes(bank.begin(), bank.end());
  auto record = curves::ReadMemoryRecord(
      std::span<const uint8_t, curves::kMemoryRecordSize>(bytes.data() + 2 * 110, 110));
  record.measurement.bandWords[0] = -450;
  record.measurement.bandWords[29] = -420;
  auto patched = curves::WriteMemoryRecord(record);
  std::copy(patched.begin(), patched.end(), bytes.begin() + 2 * 110);
  std::ofstream(folder / "SITE.MBK", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));

  Ran ran = Batch(folder.path(), {"export", "SITE.MBK"});
  ASSERT_EQ(ran.status, 0) << ran.err;
  auto records = Records(ran.out);
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records[0],
            (std::vector<std::string>{"file", "index", "band_hz", "level_db", "weighting", "date",
                                      "time", "captured", "duration_s"}));

  std::map<int, std::vector<std::vector<std::string>>> byMemory;
  for (size_t i = 1; i < records.size(); ++i) {
    ASSERT_EQ(records[i].size(), 9u) << i;
    byMemory[std::stoi(records[i][1])].push_back(records[i]);
  }

  core::testing::TestProgram window;
  window.state.parameters.dataDirectory = folder.path().string() + "/";
  int emptyBands = 0;
  for (int memory = 0; memory < 20; ++memory) {
    core::CurveSlot slot;
    slot.header.fileName = "SITE.MBK";
    slot.header.memoryNumber = static_cast<int16_t>(memory);
    bool inactive = memory == 6 || memory == 11 || memory >= 17;
    if (inactive) {
      EXPECT_EQ(byMemory.count(memory), 0u) << memory;
      continue;
    }
    curves::ReadMemory(window.state, slot);
    ASSERT_TRUE(slot.isActive()) << memory;
    const auto& rows = byMemory[memory];
    ASSERT_EQ(rows.size(), 30u) << memory;
    std::string captured = slot.header.captured.trimmed();
    for (int band = 1; band <= 30; ++band) {
      const auto& row = rows[static_cast<size_t>(band - 1)];
      float level = slot.levels[band];
      EXPECT_EQ(row[3].empty(), level == 0.0f) << memory << " band " << band;
      if (level == 0.0f) {
        ++emptyBands;
      } else {
        EXPECT_NEAR(std::stod(row[3]), level, 0.05 + 1e-6) << memory << " band " << band;
        EXPECT_EQ(row[3].find('.'), row[3].size() - 2) << row[3];  // one decimal
      }
      EXPECT_EQ(row[5] + " " + row[6], captured) << memory;
      EXPECT_EQ(row[4], slot.header.filterWeighting.trimmed()) << memory;
    }
  }
  EXPECT_EQ(emptyBands, 2);
}

// The decimal-comma form: ';' between fields, ',' in numbers, and it reads back to
// the same values as the plain form; octave data leaves the other bands empty.
TEST(BatchExport, DecimalCommaFormReadsBackToTheSameValues) {
  TempFolder folder("export-comma");
  std::vector<std::string> files = {(kSamples / "OFFICE.MEM").string(),
                                    (kSamples / "LOBBY.MEM").string()};
  std::vector<std::string> plainArgs = {"export", "--wide", files[0], files[1]};
  std::vector<std::string> commaArgs = plainArgs;
  commaArgs.push_back("--decimal-comma");
  Ran plain = Batch(folder.path(), plainArgs);
  Ran comma = Batch(folder.path(), commaArgs);
  ASSERT_EQ(plain.status, 0) << plain.err;
  ASSERT_EQ(comma.status, 0) << comma.err;
  auto p = Records(plain.out);
  auto c = Records(comma.out, ';');
  ASSERT_EQ(p.size(), 3u);
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(c[0][7], "31,5");
  for (size_t r = 0; r < p.size(); ++r) {
    ASSERT_EQ(p[r].size(), 42u);  // 37, then bands, the three overall levels and the duration
    ASSERT_EQ(c[r].size(), 42u);
    for (size_t f = 0; f < p[r].size(); ++f) {
      std::string back = c[r][f];
      if (f >= 6)
        for (char& ch : back)
          if (ch == ',') ch = '.';
      EXPECT_EQ(back, p[r][f]) << "row " << r << " field " << f;
    }
  }
  // LOBBY.MEM holds octave bands: 31.5 Hz has a level, 25 Hz and 40 Hz do not.
  EXPECT_EQ(p[2][6], "");
  EXPECT_NE(p[2][7], "");
  EXPECT_EQ(p[2][8], "");
}

// -o writes the same CSV to a file; a folder that does not exist leaves nothing.
TEST(BatchExport, OutputFileIsWrittenWhole) {
  TempFolder folder("export-file");
  std::string office = (kSamples / "OFFICE.MEM").string();
  Ran toStdout = Batch(folder.path(), {"export", office});
  Ran toFile = Batch(folder.path(), {"export", office, "-o", "levels.csv"});
  ASSERT_EQ(toFile.status, 0) << toFile.err;
  EXPECT_EQ(ReadWhole(folder / "levels.csv"), toStdout.out);
  Ran badFolder = Batch(folder.path(), {"export", office, "-o", "missing/levels.csv"});
  EXPECT_EQ(badFolder.status, 1);
  EXPECT_NE(badFolder.err.find("missing/levels.csv"), std::string::npos) << badFolder.err;
  EXPECT_FALSE(fs::exists(folder / "missing"));
}

// Good and bad inputs in one run: each bad one is named on standard error with its
// reason, the good ones are still done, and the status says that some were refused.
TEST(BatchRun, BadInputsAreNamedAndTheRunGoesOn) {
  TempFolder folder("bad-inputs");
  fs::copy_file(kSamples / "OFFICE.MEM", folder / "Büro 3. OG.mem");
  std::ofstream(folder / "SHORT.MEM", std::ios::binary) << std::string(50, '\x01');
  std::ofstream(folder / "PICTURE.MEM", std::ios::binary) << std::string(4000, '\x89');
  fs::create_directory(folder / "FOLDER.MEM");
  // The sample bank cut inside memory 9: memories 0 to 8 are read (6 is not active).
  std::string bank = ReadWhole(kSamples / "SITE.MBK");
  std::ofstream(folder / "SITE.MBK", std::ios::binary) << bank.substr(0, 1000);
  std::ofstream(folder / "notes.doc") << "not a measurement";
  std::string recordFile = (kSamples / "TRAFFIC.REC").string();

  struct Case {
    std::string argument;
    std::string reason;  // part of the line on standard error
  };
  const std::vector<Case> bad = {
      {"SHORT.MEM", "damaged"},
      {"PICTURE.MEM", "not a memory file: larger than 111 bytes"},
      {"FOLDER.MEM", "is a folder"},
      {"SITE.MBK", "memories 9 to 19 are cut short: the file ends at byte 1000"},
      {"notes.doc", "not a file of the analyzer"},
      {"MISSING.MEM", "No such file"},
      {recordFile + "@12", "not active"},
      {recordFile + "@31", "frames 1 to 30"},
  };
  std::vector<Case> refused = bad;
  if (geteuid() != 0) {  // root reads a file whatever its permissions
    std::ofstream(folder / "LOCKED.MEM", std::ios::binary) << ReadWhole(kSamples / "OFFICE.MEM");
    fs::permissions(folder / "LOCKED.MEM", fs::perms::none);
    refused.push_back({"LOCKED.MEM", "Permission denied"});
  }
  std::vector<std::string> args = {"info", "Büro 3. OG.mem"};
  for (const Case& c : refused) args.push_back(c.argument);
  args.push_back(recordFile + "@2");

  for (const std::string command : {"info", "export", "render"}) {
    args[0] = command;
    std::vector<std::string> run = args;
    if (command == "render") {
      run.push_back("-o");
      run.push_back("pictures");
      run.push_back("--width=640");
    }
    Ran ran = Batch(folder.path(), run);
    EXPECT_EQ(ran.status, 1) << command << "\n" << ran.err;
    for (const Case& c : refused) {
      // info lists an inactive frame as such instead of refusing it.
      if (command == "info" && c.reason == "not active") continue;
      bool named = false;
      std::istringstream lines(ran.err);
      for (std::string line; std::getline(lines, line);)
        if (line.find(c.argument + ": ") != std::string::npos &&
            line.find(c.reason) != std::string::npos)
          named = true;
      EXPECT_TRUE(named) << command << ": " << c.argument << " (" << c.reason << ")\n" << ran.err;
    }
    if (command == "render") {
      std::vector<std::string> written;
      for (const auto& entry : fs::directory_iterator(folder / "pictures"))
        written.push_back(entry.path().filename().string());
      std::sort(written.begin(), written.end());
      // Nothing of the refused inputs, and no temporary file left behind.
      std::vector<std::string> expected = {"Büro 3. OG.png", "TRAFFIC-2.png"};
      for (int memory : {0, 1, 2, 3, 4, 5, 7, 8})
        expected.push_back("SITE-" + std::to_string(memory) + ".png");
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(written, expected);
    } else {
      EXPECT_NE(ran.out.find("Büro 3. OG.mem"), std::string::npos) << command;
      EXPECT_NE(ran.out.find("TRAFFIC.REC"), std::string::npos) << command;
    }
  }

  // A name finds its file whatever the case of its letters.
  Ran good = Batch(folder.path(), {"info", "Büro 3. og.MEM", recordFile});
  EXPECT_EQ(good.status, 0) << good.err;
  EXPECT_EQ(good.err, "");
  EXPECT_NE(good.out.find("Büro 3. og.MEM\t0\tmemory\tyes"), std::string::npos) << good.out;
}

TEST(BatchRun, UsageErrorsExitWithTwo) {
  TempFolder folder("usage");
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"draw", "OFFICE.MEM"},
      {"info"},
      {"render", "OFFICE.MEM"},
      {"render", "OFFICE.MEM", "-o", "out", "--width", "12"},
      {"render", "OFFICE.MEM", "-o", "out", "--mode", "loud"},
      {"info", "OFFICE.MEM", "--wide"},
      {"nic", "SEND.MEM"},
  };
  for (const auto& args : cases) {
    Ran ran = Batch(folder.path(), args);
    std::string shown;
    for (const auto& a : args) shown += a + " ";
    EXPECT_EQ(ran.status, 2) << shown;
    EXPECT_NE(ran.err.find("--help"), std::string::npos) << shown << ran.err;
    EXPECT_FALSE(fs::exists(folder / "out")) << shown;
  }
  EXPECT_EQ(Batch(folder.path(), {"--version"}).out.rfind("rk77-batch ", 0), 0u);
}

// The window program shows `file` of a data folder holding only it; the screen it
// shows, as its final shot.
Picture WindowScreen(const TempFolder& folder, const std::string& file) {
  fs::create_directories(folder / "DATA");
  fs::copy_file(kSamples / file, folder / "DATA" / file, fs::copy_options::overwrite_existing);
  std::ofstream(folder / "rk77.prm", std::ios::binary)
      << "DATA\\\r\nAcme Acoustics\r\nSite Services\r\n\r\n";
  std::ofstream(folder / "show.script") << "key alt-f\nkey enter\nkey enter\n";
  fs::create_directories(folder / "shots");
  Ran ran = RunIn(folder.path(), kWindowProgram,
                  {"--headless", "--script", "show.script", "--shots", "shots"});
  EXPECT_EQ(ran.status, 3) << ran.err;
  return ReadPng(folder / "shots" / "final.png");
}

// Every picture pixel shows the screen pixel its column and row fall on, at the
// default size (each screen pixel 5 x 12) and at an odd width.
TEST(BatchRender, PicturesAreTheWindowsScreenPixelForPixel) {
  TempFolder folder("render");
  Picture screen = WindowScreen(folder, "OFFICE.MEM");
  ASSERT_EQ(screen.width, 640);
  ASSERT_EQ(screen.height, 200);

  struct Case {
    std::vector<std::string> size;
    int width, height;
  };
  const Case cases[] = {{{}, 3200, 2400}, {{"--width", "801"}, 801, 601}};
  for (const Case& c : cases) {
    std::vector<std::string> args = {"render", "DATA/OFFICE.MEM", "-o", "pictures"};
    args.insert(args.end(), c.size.begin(), c.size.end());
    Ran ran = Batch(folder.path(), args);
    ASSERT_EQ(ran.status, 0) << ran.err;
    Picture page = ReadPng(folder / "pictures" / "OFFICE.png");
    ASSERT_EQ(page.width, c.width);
    ASSERT_EQ(page.height, c.height);
    int wrong = 0, lit = 0;
    for (int y = 0; y < page.height; ++y)
      for (int x = 0; x < page.width; ++x) {
        bool expected = screen.lit(x * 640 / page.width, y * 200 / page.height);
        lit += expected;
        wrong += page.lit(x, y) != expected;
      }
    EXPECT_EQ(wrong, 0) << c.width;
    EXPECT_GT(lit, page.width * page.height / 50) << "a page with a graph on it";
  }
}

// A PDF page of the picture's 4:3 shape with a white margin of 10 mm around it;
// rasterised by poppler it shows the screen, ink on white with --paper.
TEST(BatchRender, PdfShowsTheScreen) {
  if (std::system("command -v pdftoppm >/dev/null 2>&1") != 0) GTEST_SKIP() << "no pdftoppm";
  TempFolder folder("render-pdf");
  Picture screen = WindowScreen(folder, "OFFICE.MEM");
  ASSERT_EQ(screen.width, 640);
  Ran ran = Batch(folder.path(),
                  {"render", "DATA/OFFICE.MEM", "-o", "pdf", "--format", "pdf", "--paper"});
  ASSERT_EQ(ran.status, 0) << ran.err;
  ASSERT_TRUE(fs::exists(folder / "pdf" / "OFFICE.pdf"));
  // At 150 dots an inch the picture (3200 x 2400 at 300) is 1600 x 1200 dots, each
  // screen pixel 2.5 x 6 of them, and 10 mm are 59 dots; sample the pixels' middles.
  Ran raster = RunIn(folder.path(), "pdftoppm",
                     {"-png", "-gray", "-singlefile", "-aa", "no", "-aaVector", "no", "-r", "150",
                      "pdf/OFFICE.pdf", "page"});
  ASSERT_EQ(raster.status, 0) << raster.err;
  Picture page = ReadPng(folder / "page.png");
  constexpr double kMargin = 150 * 10 / 25.4;
  ASSERT_NEAR(page.width, 1600 + 2 * kMargin, 1.0);
  ASSERT_NEAR(page.height, 1200 + 2 * kMargin, 1.0);
  int wrong = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 640; ++x) {
      int px = static_cast<int>(kMargin + (x + 0.5) * 2.5);
      int py = static_cast<int>(kMargin + (y + 0.5) * 6);
      bool ink = !page.lit(px, py);
      wrong += ink != screen.lit(x, y);
    }
  EXPECT_EQ(wrong, 0);
  // The margin is paper only.
  int inked = 0;
  for (int y = 0; y < page.height; ++y)
    for (int x = 0; x < page.width; ++x) {
      bool inMargin = x < kMargin - 1 || y < kMargin - 1 || x > page.width - kMargin ||
                      y > page.height - kMargin;
      inked += inMargin && !page.lit(x, y);
    }
  EXPECT_EQ(inked, 0);
}

}  // namespace
}  // namespace batch
