#include "platform/dos_files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <sstream>

namespace platform {
namespace {

namespace fs = std::filesystem;

TEST(DosPatternTest, MatchesLikeDos) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  const Case cases[] = {
      {"*.*", "ROOM1.MEM", true},
      {"*.*", "README", true},
      {"*", "ROOM1.MEM", true},
      {"*", "README", true},
      {"*.m*", "ROOM1.MEM", true},
      {"*.m*", "BANK.MBK", true},
      {"*.m*", "room1.mem", true},
      {"*.M*", "bank.mbk", true},
      {"*.m*", "README", false},
      {"*.m*", "TEST.REC", false},
      {"*.rec", "X.REC", true},
      {"*.rec", "X.RE", false},
      {"*.rec", "X.RECS", false},
      {"*.grf", "PLOT.GRF", true},
      {"R*.MEM", "ROOM1.MEM", true},
      {"R*.MEM", "BOOM1.MEM", false},
      {"ROOM?.MEM", "ROOM1.MEM", true},
      {"ROOM?.MEM", "ROOM.MEM", true},
      {"ROOM?.MEM", "ROOM12.MEM", false},
      {"R?OM.MEM", "ROOM.MEM", true},
      {"R?OM.MEM", "ROM.MEM", false},
      {"*.???", "A.B", true},
      {"*.???", "A", true},
      {"ROOM1.MEM", "room1.mem", true},
      {"ROOM1.MEM", "ROOM1.MBK", false},
      {"ROOM1", "ROOM1", true},
      {"ROOM1", "ROOM1.MEM", false},
      {"R*", "ROOM1.MEM", true},
      {"*.", "README", true},
      {"*.", "ROOM1.MEM", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MatchesDosPattern(c.pattern, c.name), c.matches) << c.pattern << " vs " << c.name;
}

TEST(DosPatternTest, PlainNames) {
  struct Case {
    std::string name;
    bool plain;
  };
  const Case cases[] = {
      {"ROOM1.MEM", true},
      {"A", true},
      {"ABCDEFGH.IJK", true},
      {"room-1_x.m~1", true},
      {"ABCDEFGHI", false},
      {"A.BCDE", false},
      {"", false},
      {".", false},
      {"..", false},
      {".MEM", false},
      {"ROOM.", false},
      {"A.B.C", false},
      {"..\\X.MEM", false},
      {"DIR/X.MEM", false},
      {"A B.MEM", false},
      {"A*.MEM", false},
      {"A?.MEM", false},
      {"C:X.MEM", false},
      {"X\tY", false},
      {std::string("X\0Y", 3), false},
      {"A\x7f", false},
      {"\xc3\xa9.MEM", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsPlainDosName(c.name), c.plain) << c.name;
}

// A temporary folder that is also the current folder while a test runs.
class DosFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    oldCurrent_ = fs::current_path();
    dir_ = fs::temp_directory_path() /
           ("rk77-dos-test-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(oldCurrent_);
    std::error_code ec;
    fs::permissions(dir_, fs::perms::all, ec);
    fs::remove_all(dir_, ec);
  }

  static void Put(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path().empty() ? "." : path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::string Get(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Names in the folder, sorted, to see that no temporary file was left behind.
  static std::vector<std::string> Listing(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_, oldCurrent_;
};

TEST_F(DosFilesTest, ResolvesEveryPartWhateverItsCase) {
  Put("Data/Room1.mem", "x");
  Put("Data/Sub/Deep.GRF", "y");
  Put("rk77.prm", "p");
  struct Case {
    std::string dosPath;
    fs::path expected;
  };
  const Case cases[] = {
      {"RK77.PRM", "rk77.prm"},
      {".\\RK77.PRM", "rk77.prm"},
      {"C:RK77.PRM", "rk77.prm"},
      {"DATA\\ROOM1.MEM", "Data/Room1.mem"},
      {"data/sub\\deep.grf", "Data/Sub/Deep.GRF"},
      {"c:.\\data\\.\\SUB\\DEEP.GRF", "Data/Sub/Deep.GRF"},
      {"DATA\\NEW.GRF", "Data/NEW.GRF"},           // a new file in an existing folder
      {"NOFOLDER\\X\\Y.MEM", "NOFOLDER/X/Y.MEM"},  // nothing there: taken as given
      {"DATA\\", "Data"},
      {"", "."},
      {"C:\\" + dir_.relative_path().string() + "\\DATA\\ROOM1.MEM", dir_ / "Data/Room1.mem"},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolveDosPath(c.dosPath), c.expected) << c.dosPath;

  Put("Twice.MEM", "a");
  Put("TWICE.MEM", "b");
  EXPECT_EQ(ResolveDosPath("TWICE.MEM"), "TWICE.MEM");  // the exact name first
  EXPECT_EQ(ResolveDosPath("twice.mem"), "TWICE.MEM");  // then the first in name order
  Put("Two.m", "a");  // a short name is looked up spelling by spelling
  Put("TWO.m", "b");
  EXPECT_EQ(ResolveDosPath("two.m"), "TWO.m");
  fs::create_symlink("nowhere", "Ln.m");  // a link to nothing is listed, so it is found
  EXPECT_EQ(ResolveDosPath("LN.M"), "Ln.m");
}

TEST_F(DosFilesTest, FileExistsTellsFilesFromFolders) {
  Put("Data/Room1.mem", "x");
  EXPECT_EQ(FileExists("DATA\\ROOM1.MEM"), 1);
  EXPECT_EQ(FileExists("data"), 2);
  EXPECT_EQ(FileExists("DATA\\"), 2);
  EXPECT_EQ(FileExists("DATA\\NONE.MEM"), 0);
  EXPECT_EQ(FileExists("NONE\\ROOM1.MEM"), 0);
  EXPECT_EQ(FileExists(""), 0);
}

TEST_F(DosFilesTest, FindFilesListsMatchingPlainNamesInUpperCase) {
  Put("data/room1.mem", "");
  Put("data/Bank.MBK", "");
  Put("data/TEST.REC", "");
  Put("data/readme", "");
  Put("data/long name.mem", "");
  Put("data/toolongname.mem", "");
  fs::create_directories("data/Sub.mbx");
  fs::create_directories("data/other");

  struct Case {
    std::string pattern;
    int attributes;
    std::vector<DirEntry> expected;
  };
  auto sorted = [](std::vector<DirEntry> entries) {
    std::sort(entries.begin(), entries.end(),
              [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return entries;
  };
  const Case cases[] = {
      {"DATA\\*.m*", 0, {{"BANK.MBK", false}, {"ROOM1.MEM", false}}},
      {"DATA\\*.m*", 16, {{"BANK.MBK", false}, {"ROOM1.MEM", false}, {"SUB.MBX", true}}},
      {"c:data/*.rec", 0, {{"TEST.REC", false}}},
      {".\\data\\*.*",
       16,
       {{"BANK.MBK", false},
        {"OTHER", true},
        {"README", false},
        {"ROOM1.MEM", false},
        {"SUB.MBX", true},
        {"TEST.REC", false}}},
      {"DATA\\", 16, {}},
      {"MISSING\\*.*", 16, {}},
      {"*.*", 16, {{"DATA", true}}},
  };
  for (const Case& c : cases) {
    std::vector<DirEntry> got = sorted(FindFiles(c.pattern, c.attributes));
    ASSERT_EQ(got.size(), c.expected.size()) << c.pattern;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].name, c.expected[i].name) << c.pattern;
      EXPECT_EQ(got[i].isDirectory, c.expected[i].isDirectory) << c.pattern << " " << got[i].name;
    }
  }

  // Two names that differ only in case would look the same in a list: shown once.
  Put("data/Room1.MEM", "");
  EXPECT_EQ(FindFiles("DATA\\ROOM1.MEM", 0).size(), 1u);
}

TEST_F(DosFilesTest, ReadFileBlockPadsWithZerosPastTheEnd) {
  Put("Data/Rec1.rec", "ABCDEFGHIJ");
  struct Case {
    uint64_t offset;
    size_t length;
    std::string expected;
  };
  const Case cases[] = {
      {0, 4, "ABCD"},
      {8, 4, std::string("IJ\0\0", 4)},
      {10, 3, std::string(3, '\0')},
      {1000, 2, std::string(2, '\0')},
      {~uint64_t{0} - 1, 2, std::string(2, '\0')},
      {3, 0, ""},
  };
  for (const Case& c : cases) {
    auto block = ReadFileBlock("DATA\\REC1.REC", c.offset, c.length);
    ASSERT_TRUE(block) << c.offset << ": " << block.message();
    EXPECT_EQ(std::string(block.value().begin(), block.value().end()), c.expected) << c.offset;
  }

  EXPECT_EQ(ReadFileBlock("DATA\\NONE.REC", 0, 4).message(),
            "Cannot read DATA\\NONE.REC: No such file or directory");
  EXPECT_EQ(ReadFileBlock("DATA", 0, 4).message(), "Cannot read DATA: Is a directory");
}

TEST_F(DosFilesTest, ReadFilePrefixIsAtMostTheLengthAskedFor) {
  Put("Data/Plot1.grf", "ABCDEFGHIJ");
  struct Case {
    size_t maxLength;
    std::string expected;
  };
  const Case cases[] = {{4, "ABCD"}, {10, "ABCDEFGHIJ"}, {64, "ABCDEFGHIJ"}, {0, ""}};
  for (const Case& c : cases) {
    auto bytes = ReadFilePrefix("DATA\\PLOT1.GRF", c.maxLength);
    ASSERT_TRUE(bytes) << c.maxLength << ": " << bytes.message();
    EXPECT_EQ(std::string(bytes.value().begin(), bytes.value().end()), c.expected) << c.maxLength;
  }

  EXPECT_EQ(ReadFilePrefix("DATA\\NONE.GRF", 4).message(),
            "Cannot read DATA\\NONE.GRF: No such file or directory");
  EXPECT_EQ(ReadFilePrefix("DATA", 4).message(), "Cannot read DATA: Is a directory");
}

// The window's loaders read through these: a pipe in the data directory (or a name
// linked to a device) is refused with its reason instead of hanging the program.
TEST_F(DosFilesTest, PipesAndDevicesAreNotRead) {
  fs::create_directories("Data");
  ASSERT_EQ(::mkfifo("Data/Pipe.mem", 0600), 0);
  fs::create_symlink("/dev/zero", "Data/ZERO.REC");
  for (const char* name : {"DATA\\PIPE.MEM", "DATA\\ZERO.REC"}) {
    EXPECT_EQ(ReadFileBlock(name, 0, 110).message(),
              "Cannot read " + std::string(name) + ": it is not a regular file");
    EXPECT_EQ(ReadFilePrefix(name, 4).message(),
              "Cannot read " + std::string(name) + ": it is not a regular file");
  }
}

TEST_F(DosFilesTest, WriteFileAtomicallyReplacesTheFileThatExists) {
  Put("Data/Plot1.grf", "old");
  fs::permissions("Data/Plot1.grf", fs::perms(0640));
  base::Status written = WriteFileAtomically("DATA\\PLOT1.GRF", "new contents");
  ASSERT_TRUE(written) << written.message();
  EXPECT_EQ(Get("Data/Plot1.grf"), "new contents");
  EXPECT_EQ(fs::status("Data/Plot1.grf").permissions(), fs::perms(0640));

  written = WriteFileAtomically("DATA\\NEW.PRN", std::string("a\0b", 3));
  ASSERT_TRUE(written) << written.message();
  EXPECT_EQ(Get("Data/NEW.PRN"), std::string("a\0b", 3));
  EXPECT_EQ(Listing("Data"), (std::vector<std::string>{"NEW.PRN", "Plot1.grf"}));
}

TEST_F(DosFilesTest, FailedWritesKeepTheOldFileAndLeaveNoTemporary) {
  Put("Data/Keep.grf", "old");
  fs::create_directories("Data/Folder.grf");
  struct Case {
    const char* dosPath;
    const char* message;
  };
  const Case cases[] = {
      {"NOFOLDER\\X.GRF", "Cannot write NOFOLDER\\X.GRF: No such file or directory"},
      {"DATA\\FOLDER.GRF", "Cannot write DATA\\FOLDER.GRF: Is a directory"},
      {"DATA\\KEEP.GRF\\X.GRF", "Cannot write DATA\\KEEP.GRF\\X.GRF: Not a directory"},
      {"DATA\\", "Cannot write DATA\\: Is a directory"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WriteFileAtomically(c.dosPath, "new").message(), c.message) << c.dosPath;
  }
  EXPECT_EQ(Get("Data/Keep.grf"), "old");
  EXPECT_EQ(Listing("Data"), (std::vector<std::string>{"Folder.grf", "Keep.grf"}));

  // A write that fails once the temporary file exists (a file size limit stands in for
  // a full disk): the temporary is removed and the old file stays whole.
  struct rlimit oldLimit {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = oldLimit;
  small.rlim_cur = 100;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  base::Status written = WriteFileAtomically("DATA\\KEEP.GRF", std::string(5000, 'x'));
  setrlimit(RLIMIT_FSIZE, &oldLimit);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(written.message(), "Cannot write DATA\\KEEP.GRF: File too large");
  EXPECT_EQ(Get("Data/Keep.grf"), "old");
  EXPECT_EQ(Listing("Data"), (std::vector<std::string>{"Folder.grf", "Keep.grf"}));
}

}  // namespace
}  // namespace platform
