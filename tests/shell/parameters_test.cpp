#include "shell/parameters.h"

#include <gtest/gtest.h>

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
    core::Parameters p = ParseParameters(c.text);
    EXPECT_EQ(p.dataDirectory, c.expected.dataDirectory) << c.name;
    EXPECT_EQ(p.companyName1, c.expected.companyName1) << c.name;
    EXPECT_EQ(p.companyName2, c.expected.companyName2) << c.name;
    EXPECT_EQ(p.reservedLine, c.expected.reservedLine) << c.name;
  }
}

TEST(ParametersFile, LongLinesAreCut) {
  core::Parameters p = ParseParameters(std::string(10000, 'x') + "\r\nAcme\r\n");
  EXPECT_EQ(p.dataDirectory.size(), 255u);
  EXPECT_EQ(p.companyName1, "Acme");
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
      {"                        ", ".\\"}, {"", ".\\"},        {"C:\\DATA   ", "C:\\DATA\\"},
      {"C:\\DATA\\  ", "C:\\DATA\\"},      {"  X  ", "  X\\"},
  };
  for (const Case& c : cases) EXPECT_EQ(NormalisedDataDirectory(c.typed), c.stored) << c.typed;
}

}  // namespace
}  // namespace shell
