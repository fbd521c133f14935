// rk77-batch's ratings against the window's, and saved graph files: rendered as saved
// and their comments exported through the CSV quoting.

#include <gtest/gtest.h>

#include "batch/csv.h"
#include "graphfile/graph_file_format.h"
#include "input/curve_input.h"
#include "support/batch_support.h"
#include "support/csv_rows.h"

namespace batch {
namespace {

using namespace batch::testing;

// The row of the window's final screen that holds the rating line.
std::string WindowRatingRow(const TempFolder& folder, const std::string& file, int downs) {
  std::string script = "key esc\nkey alt-g\n";
  for (int i = 0; i < downs; ++i) script += "key down\n";
  script += "key enter\n";
  std::ofstream(folder / "mode.script") << script;
  fs::create_directories(folder / "shots");
  Ran ran = RunIn(folder.path(), kWindowProgram,
                  {"--headless", "--script", "mode.script", "--shots", "shots", "--open",
                   (kSamples / file).string()});
  EXPECT_EQ(ran.status, 3) << ran.err;
  std::istringstream lines(ReadWhole(folder / "shots" / "final.txt"));
  std::string line;
  for (int row = 1; row <= 20 && std::getline(lines, line); ++row) {
  }
  return line;
}

// rate gives the rating the window shows on the graph page in each mode, for curves
// that fit a curve of the family and for curves above all of them.
TEST(BatchRate, RatingsAreTheWindowsRatings) {
  TempFolder folder("rate");
  const std::vector<std::string> files = {"OFFICE.MEM", "ROAD.MEM", "PLANT.MEM", "SITE.MBK@3"};
  std::vector<std::string> args = {"rate", "--csv"};
  for (const auto& f : files) args.push_back((kSamples / f).string());
  Ran ran = Batch(folder.path(), args);
  ASSERT_EQ(ran.status, 0) << ran.err;
  auto records = testing_support::CsvRows(ran.out);
  ASSERT_EQ(records.size(), files.size() + 1);
  EXPECT_EQ(records[0], (std::vector<std::string>{"file", "index", "nc", "pnc", "nr"}));
  for (size_t i = 0; i < files.size(); ++i) {
    const auto& record = records[i + 1];
    // Graph menu: Normal, NC, PNC, NR.
    const std::pair<int, std::string> modes[] = {{1, record[2]}, {2, record[3]}, {3, record[4]}};
    for (const auto& [downs, rating] : modes) {
      std::string row = WindowRatingRow(folder, files[i], downs);
      EXPECT_NE(row.find("This Data is " + rating), std::string::npos)
          << files[i] << " mode " << downs << ": " << row;
    }
  }
  EXPECT_EQ(records[3][2], "NC----");  // PLANT.MEM is above every NC curve
}

TEST(BatchNic, SendAndReceiveGiveTheClassAndTheDeficiencies) {
  TempFolder folder("nic");
  std::string send = (kSamples / "SEND.MEM").string(), recv = (kSamples / "RECV.MEM").string();
  Ran csv = Batch(folder.path(), {"nic", send, recv, "--csv"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  auto records = testing_support::CsvRows(csv.out);
  ASSERT_EQ(records.size(), 17u);
  // The class is the contour's value at 500 Hz once it is fitted; no deficiency may
  // pass 8 dB and they add up to at most 32 dB.
  double total = 0;
  int contourAt500 = -1;
  for (size_t i = 1; i < records.size(); ++i) {
    double deficiency = std::stod(records[i][3]);
    EXPECT_LE(deficiency, 8.0) << records[i][0];
    total += deficiency;
    if (records[i][0] == "500") contourAt500 = std::stoi(records[i][2]);
  }
  EXPECT_LE(total, 32.0);
  Ran text = Batch(folder.path(), {"nic", send, recv});
  EXPECT_EQ(text.out.rfind("NIC " + std::to_string(contourAt500) + "\t", 0), 0u) << text.out;
  EXPECT_NE(text.out.find("This Data is NIC " + std::to_string(contourAt500)), std::string::npos);
  // The table's note lines name the two rooms, as the window's NIC page does.
  EXPECT_NE(text.out.find("   Send - SEND Memory "), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("Receive - RECV Memory "), std::string::npos) << text.out;

  Ran bank = Batch(folder.path(), {"nic", (kSamples / "SITE.MBK").string(), recv});
  EXPECT_EQ(bank.status, 1);
  EXPECT_NE(bank.err.find("name one as FILE@N"), std::string::npos) << bank.err;
}

// A saved graph: NC mode, two curves, notes with a comma, quotes, a line break and
// code-page-437 letters, and a label.
void WriteSampleGraph(const fs::path& path) {
  auto office = input::LoadInput(input::ParseInputName((kSamples / "OFFICE.MEM").string()), false);
  auto road = input::LoadInput(input::ParseInputName((kSamples / "ROAD.MEM").string()), false);
  ASSERT_EQ(office.curves.size(), 1u);
  ASSERT_EQ(road.curves.size(), 1u);
  core::GraphInfo info;
  info.graphMode = core::kModeNc;
  info.notesSet = core::kTrue;
  info.notes[0] = "Office, 3rd floor: \"AHU on\"";
  info.notes[1] = "B\x81ro \x94stlich";  // "Büro östlich" in code page 437
  info.labelCount = 1;
  core::LabelTable labels;
  labels[1] = {"AHU", 40, 10};
  auto bytes = graphfile::WriteGraphFile(info, office.curves[0].page.first,
                                         road.curves[0].page.first, labels);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

TEST(BatchGraphFile, RendersAsSavedAndExportsItsComments) {
  TempFolder folder("graph");
  WriteSampleGraph(folder / "ROOMS.GRF");

  // The window opens the graph; the picture is its screen.
  std::ofstream(folder / "end.script") << "# nothing: the graph is the final screen\n";
  fs::create_directories(folder / "shots");
  Ran window =
      RunIn(folder.path(), kWindowProgram,
            {"--headless", "--script", "end.script", "--shots", "shots", "--open", "ROOMS.GRF"});
  ASSERT_EQ(window.status, 3) << window.err;
  std::string shownText = ReadWhole(folder / "shots" / "final.txt");
  EXPECT_NE(shownText.find("AHU"), std::string::npos) << shownText;
  EXPECT_NE(shownText.find("Büro östlich"), std::string::npos) << shownText;
  EXPECT_NE(shownText.find("This Data is NC-"), std::string::npos) << shownText;
  Picture screen = ReadPng(folder / "shots" / "final.png");
  ASSERT_EQ(screen.width, 640);

  Ran render = Batch(folder.path(), {"render", "ROOMS.GRF", "-o", "pictures", "--width", "1280"});
  ASSERT_EQ(render.status, 0) << render.err;
  EXPECT_EQ(std::distance(fs::directory_iterator(folder / "pictures"), fs::directory_iterator()),
            1);
  Picture page = ReadPng(folder / "pictures" / "ROOMS.png");
  ASSERT_EQ(page.width, 1280);
  int wrong = 0;
  for (int y = 0; y < page.height; ++y)
    for (int x = 0; x < page.width; ++x)
      wrong += page.lit(x, y) != screen.lit(x * 640 / page.width, y * 200 / page.height);
  EXPECT_EQ(wrong, 0);

  // Both curves in the wide export; the notes are one field with CR LF between lines.
  Ran exported = Batch(folder.path(), {"export", "--wide", "ROOMS.GRF"});
  ASSERT_EQ(exported.status, 0) << exported.err;
  auto records = testing_support::CsvRows(exported.out);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[1][5], "Office, 3rd floor: \"AHU on\"\r\nBüro östlich");
  EXPECT_EQ(records[1][1], "0");
  EXPECT_EQ(records[2][1], "1");

  std::ofstream(folder / "BROKEN.GRF", std::ios::binary) << "GRV01.6" << std::string(100, '\0');
  Ran broken = Batch(folder.path(), {"info", "BROKEN.GRF", "ROOMS.GRF"});
  EXPECT_EQ(broken.status, 1);
  EXPECT_NE(broken.err.find("BROKEN.GRF: damaged graph file: Truncated"), std::string::npos)
      << broken.err;
  EXPECT_NE(broken.out.find("ROOMS.GRF\t1\tgraph second curve"), std::string::npos) << broken.out;
}

}  // namespace
}  // namespace batch
