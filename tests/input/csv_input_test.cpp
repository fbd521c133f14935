// CSV band data through the one path loader: NAME.csv and NAME.csv@N as every batch
// command and --open name them.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "input/curve_input.h"

namespace input {
namespace {

namespace fs = std::filesystem;

class CsvInput : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("rk77-csv-input-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string put(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return (dir_ / name).string();
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  fs::path dir_;
};

std::string Refusals(const LoadedInput& loaded, const std::string& folder) {
  std::string text;
  for (const Refusal& r : loaded.refusals) {
    std::string name = r.name.starts_with(folder) ? r.name.substr(folder.size() + 1) : r.name;
    text += name + ": " + r.reason + "\n";
  }
  return text;
}

TEST_F(CsvInput, EachRowIsACurveNamedByItsRow) {
  std::string csv = put("Rooms.csv",
                        "note,weighting,16,31.5,1000\n"
                        "lobby,A,50,40,30\n"
                        "bad,Flat,50,x,30\n"
                        "roof,,55,45,35\n");
  LoadedInput all = LoadInput(ParseInputName(csv), false);
  ASSERT_EQ(all.curves.size(), 2u);
  EXPECT_EQ(Refusals(all, dir_.string()),
            "Rooms.csv@2: line 3: the 31.5 Hz level \"x\" is not a number\n");
  const Curve& lobby = all.curves[0];
  EXPECT_EQ(lobby.name, csv + "@1");
  EXPECT_EQ(lobby.kind, FileKind::kCsv);
  EXPECT_EQ(lobby.index, 1);
  EXPECT_TRUE(lobby.indexed);  // pictures are named ROOMS-1.png
  EXPECT_TRUE(lobby.active);
  EXPECT_EQ(lobby.page.first.header.fileName.trimmed(), "ROOMS.CSV");
  EXPECT_EQ(lobby.page.first.header.memoryNumber, 1);
  EXPECT_EQ(lobby.page.first.header.filterWeighting.trimmed(), "A-wt");
  EXPECT_EQ(lobby.page.first.header.note.trimmed(), "lobby");
  EXPECT_EQ(lobby.page.first.header.octaveData, core::kTrue);
  EXPECT_FLOAT_EQ(lobby.page.first.levels[2], 40.0f);
  // The 16 Hz octave is outside the curve and kept beside it.
  ASSERT_TRUE(lobby.bands);
  EXPECT_FLOAT_EQ(lobby.bands->level[2], 50.0f);
  EXPECT_EQ(all.curves[1].name, csv + "@3");

  struct Case {
    std::string argument;
    size_t curves;
    std::string refusals;
  };
  const Case cases[] = {
      {csv + "@3", 1, ""},
      {csv + "@2", 0, "Rooms.csv@2: line 3: the 31.5 Hz level \"x\" is not a number\n"},
      {csv + "@4", 0, "Rooms.csv@4: the file has rows 1 to 3\n"},
      {csv + "@0", 0, "Rooms.csv@0: the file has rows 1 to 3\n"},
      {put("header.csv", "1000\r\n"), 0,
       "header.csv: it holds a header and no rows of band levels\n"},
      {put("list.csv", "name,phone\nx,1\n"), 0,
       "list.csv: not band data: no header found in the first 500 lines (no line names three "
       "band centres, a band label such as \"Band [Hz]\" and centres, or band_hz and level_db "
       "columns); a band column is named by its centre (\"63\", \"1k\", \"31,5 Hz\", \"LZeq "
       "1000Hz\"); --csv-header-row N names the header's line\n"},
      {path("none.csv"), 0, "none.csv: cannot read (No such file or directory)\n"},
  };
  for (const Case& c : cases) {
    LoadedInput loaded = LoadInput(ParseInputName(c.argument), false);
    EXPECT_EQ(loaded.curves.size(), c.curves) << c.argument;
    EXPECT_EQ(Refusals(loaded, dir_.string()), c.refusals) << c.argument;
  }
  EXPECT_EQ(LoadInput(ParseInputName(csv + "@3"), false).curves[0].name, csv + "@3");
}

// A pipe or a device named .csv is refused at once; a folder's listing leaves CSV files
// out (they may be what an earlier run wrote there), naming one takes it.
TEST_F(CsvInput, OnlyRegularFilesNamedAsSuch) {
  ASSERT_EQ(::mkfifo(path("pipe.csv").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", path("zero.csv"));
  for (const char* name : {"pipe.csv", "zero.csv"}) {
    LoadedInput loaded = LoadInput(ParseInputName(path(name)), false);
    EXPECT_EQ(Refusals(loaded, dir_.string()),
              std::string(name) + ": cannot read (it is not a regular file)\n");
  }
  put("out.csv", "1000\n40\n");
  std::ofstream(dir_ / "ROOM.MEM") << "";
  EXPECT_EQ(InputsOfFolder(dir_.string()).value(), std::vector<std::string>{path("ROOM.MEM")});
  EXPECT_EQ(LoadInput(ParseInputName(path("out.csv")), false).curves.size(), 1u);
}

}  // namespace
}  // namespace input
