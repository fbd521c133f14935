#include "shell/parameters.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/platform_test_support.h"
#include "support/program_rig.h"

namespace shell {
namespace {

TEST(ParametersFile, ReadsWhatCanBeRead) {
  struct Case {
    const char* name;
    std::string text;
    core::Parameters expected;
  };
  const Case cases[] = {
      {"four CR LF lines",
       "C:\\DATA\\\r\nAcme\r\nNoise Ltd\r\nkeep me\r\n",
       {"C:\\DATA\\", "Acme", "Noise Ltd", "keep me"}},
      {"fewer lines", "DATA\\\r\nAcme\r\n", {"DATA\\", "Acme", "", ""}},
      {"no line ends", "DATA\\", {"DATA\\", "", "", ""}},
      {"LF and lone CR", "A\nB\rC\r\nD", {"A", "B", "C", "D"}},
      {"binary bytes dropped",
       std::string("DA\0TA\x01\\\r\n\x7f"
                   "Acme\r\n",
                   15),
       {"DATA\\", "Acme", "", ""}},
      {"empty file", "", {}},
      {"extra lines ignored", "1\r\n2\r\n3\r\n4\r\n5\r\n", {"1", "2", "3", "4"}},
  };
  for (const Case& c : cases) {
    core::Outcome<core::Parameters> parsed = ParseParameters(c.text);
    core::Parameters p = parsed ? parsed.value() : core::Parameters{"refused", "", "", ""};
    EXPECT_EQ(p.dataDirectory, c.expected.dataDirectory) << c.name;
    EXPECT_EQ(p.companyName1, c.expected.companyName1) << c.name;
    EXPECT_EQ(p.companyName2, c.expected.companyName2) << c.name;
    EXPECT_EQ(p.reservedLine, c.expected.reservedLine) << c.name;
  }
}

// A line is read whole up to the length of a Linux path; a longer one refuses the file
// instead of being cut into a different setting.
TEST(ParametersFile, LinesUpToALinuxPathAreReadWholeLongerOnesRefused) {
  const std::string longest(core::kMaxParametersLineLength, 'x');
  core::Outcome<core::Parameters> p = ParseParameters(longest + "\r\nAcme\r\n");
  ASSERT_TRUE(p);
  EXPECT_EQ(p.value().dataDirectory, longest);
  EXPECT_EQ(p.value().companyName1, "Acme");

  struct Case {
    std::string text;
    const char* says;
  };
  const Case cases[] = {
      {longest + "x\r\nAcme\r\n", "line 1 is longer than 4095 characters"},
      {"DATA\\\r\n\r\n\r\n" + longest + "yz", "line 4 is longer than 4095 characters"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseParameters(c.text).message(), c.says);
  }
  // Control characters do not count, and a fifth line is never read.
  EXPECT_TRUE(ParseParameters(longest + "\x01\r\n"));
  EXPECT_TRUE(ParseParameters("1\r\n2\r\n3\r\n4\r\n" + longest + "x"));
}

TEST(ParametersFile, WritesFourCrLfLines) {
  EXPECT_EQ(FormatParameters({"C:\\DATA\\", "Acme", "", "r"}), "C:\\DATA\\\r\nAcme\r\n\r\nr\r\n");
}

TEST(ParametersFile, DataDirectoryAsTyped) {
  struct Case {
    const char* typed;
    const char* stored;
  };
  const Case cases[] = {
      {"                        ", ".\\"},
      {"", ".\\"},
      {"C:\\DATA   ", "C:\\DATA\\"},
      {"C:\\DATA\\  ", "C:\\DATA\\"},
      {"  X  ", "  X\\"},
      // A Linux path is stored as typed; an old one that ends in "\" stays as it was.
      {"/home/ann/data  ", "/home/ann/data"},
      {"./DATA", "./DATA"},
      {"/home/ann/data/", "/home/ann/data/"},
      {"/srv/data\\", "/srv/data\\"},
  };
  for (const Case& c : cases) EXPECT_EQ(NormalisedDataDirectory(c.typed), c.stored) << c.typed;
}

// A folder of its own as the current folder, for the file in the current folder.
class ParametersInFolder : public platform::testing::TempFolder {
 protected:
  void SetUp() override {
    TempFolder::SetUp();
    home_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(home_);
    TempFolder::TearDown();
  }
  std::filesystem::path home_;
};

TEST_F(ParametersInFolder, ReadsTheFileWhateverTheCaseOfItsName) {
  std::ofstream("RK77.PRM", std::ios::binary) << "DATA\\\r\nAcme\r\n";
  core::testing::TestProgram p;
  EXPECT_EQ(ReadParameters(p.state).message(), "");
  EXPECT_EQ(p.state.parameters.dataDirectory, "DATA\\");
  EXPECT_EQ(p.state.parameters.companyName1, "Acme");
}

// A parameters file that is a folder, a pipe nobody writes or a device without end
// must neither end nor block start-up: the parameters stay empty and the reason is given.
TEST_F(ParametersInFolder, WhatIsNotARegularFileIsNotRead) {
  struct Case {
    const char* name;
    void (*make)();
    const char* why;
  };
  const Case cases[] = {
      {"folder", [] { std::filesystem::create_directory("rk77.prm"); }, "it is a folder"},
      {"fifo", [] { ASSERT_EQ(::mkfifo("rk77.prm", 0600), 0); }, "it is not a regular file"},
      {"link to /dev/zero", [] { std::filesystem::create_symlink("/dev/zero", "rk77.prm"); },
       "it is not a regular file"},
      {"huge", [] { std::ofstream("rk77.prm") << std::string(1 << 20, 'x'); },
       "it is larger than 65536 bytes"},
      {"a line longer than a Linux path",
       [] { std::ofstream("rk77.prm") << std::string(5000, 'x') << "\r\nAcme\r\n"; },
       "line 1 is longer than 4095 characters"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all("rk77.prm");
    c.make();
    core::testing::TestProgram p;
    p.state.parameters.companyName1 = "kept";
    EXPECT_EQ(ReadParameters(p.state).message(), c.why) << c.name;
    EXPECT_EQ(p.state.parameters.companyName1, "kept") << c.name;
  }
}

}  // namespace
}  // namespace shell
