#include "ui/text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace ui {
namespace {

using namespace std::string_view_literals;

TEST(TextTest, TrimsBlanksOnTheSideAsked) {
  struct Case {
    std::string_view text, left, right, both;
  };
  const Case cases[] = {
      {"  AB C  ", "AB C  ", "  AB C", "AB C"},
      {"ABC", "ABC", "ABC", "ABC"},
      {"    ", "", "", ""},
      {"", "", "", ""},
      {"\tA ", "\tA ", "\tA", "\tA"},  // only blanks are trimmed
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TrimLeft(c.text), c.left) << '"' << c.text << '"';
    EXPECT_EQ(TrimRight(c.text), c.right) << '"' << c.text << '"';
    EXPECT_EQ(Trim(c.text), c.both) << '"' << c.text << '"';
  }
}

TEST(TextTest, ZeroBytesOfAnUnfilledFieldAreTrimmedOnlyWhenAsked) {
  const std::string_view field = "SITE \0\0\0"sv;
  EXPECT_EQ(TrimRight(field), field);
  EXPECT_EQ(TrimRight(field, kBlankOrZero), "SITE");
  EXPECT_EQ(TrimRight("\0\0"sv, kBlankOrZero), "");
}

TEST(TextTest, WidthsAndZeroBytes) {
  EXPECT_EQ(FitToWidth("ABCDEF", 4), "ABCD");
  EXPECT_EQ(FitToWidth("AB", 4), "AB  ");
  EXPECT_EQ(FitToWidth("", 0), "");
  EXPECT_EQ(PadRight("AB", 4), "AB  ");
  EXPECT_EQ(PadRight("ABCDEF", 4), "ABCDEF");  // never cut
  EXPECT_EQ(BlanksForZeros("A\0B\0"sv), "A B ");
  EXPECT_EQ(UpToZero("NAME\0\0X"sv), "NAME");
  EXPECT_EQ(UpToZero("NAME"), "NAME");
}

// Names from disk, the analyzer and the command line: only a..z change, so a byte of
// another code page or a control character comes through as it was.
TEST(TextTest, CapitalsAndPrintableTouchOnlyTheirOwnBytes) {
  EXPECT_EQ(UpperCase("office.mem z@[`{"), "OFFICE.MEM Z@[`{");
  EXPECT_EQ(UpperCase("caf\xe9\t"), "CAF\xe9\t");
  EXPECT_EQ(Printable("A\aB\x7f\x1b[2J\xe9"), "A?B??[2J\xe9");
}

}  // namespace
}  // namespace ui
