#include "core/format_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace core {
namespace {

struct Case {
  std::string mask;
  float value;
  std::string expected;
};

void ExpectCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(FormatNumber(c.mask, c.value), c.expected)
        << "mask \"" << c.mask << "\" value " << c.value;
  }
}

TEST(FormatNumber, ProgramMasksAndFlags) {
  ExpectCases({
      {"###.#", 120.0f, "120.0"},
      {"###.#", 5.25f, "  5.3"},
      {"###.#", 0.35f, "  0.3"},  // stored as 0.349999994
      {"###.#", 0.0f, "  0.0"},
      {"###.#", -12.34f, "-12.3"},
      {"###.#", -0.04f, " -0.0"},  // negative although it rounds to zero
      {"###.#", -123.4f, "%-123.4"},
      {"###.#", 1234.5f, "%1234.5"},
      {"  ###.#", 87.25f, "   87.3"},
      {"0#", 5.0f, "05"},
      {"0#", 12.0f, "12"},
      {"0#", 123.0f, "%123"},
      {"##", 7.5f, " 8"},
      {"#,###.##", 1234.5f, "1,234.50"},
      {"##,###.##", 1234.5f, " 1,234.50"},
      {"+###.#", 3.0f, "  +3.0"},
      {"**#.#", 5.0f, "**5.0"},
      {"0##.#", -5.0f, "0-5.0"},
  });
}

TEST(FormatNumber, SignsCurrencyAndSeparators) {
  ExpectCases({
      {"$####.#", 12.5f, "  $12.5"},
      {"+$####.#", -12.5f, "  -$12.5"},  // the sign stands before the "$"
      {"+#####.#", -2.0f, "    -2.0"},   // "+" adds nothing to a negative number
      {"###,###,###", 1234567.0f, "  1,234,567"},
      {"####,###.#", 123456.5f, " 123,456.5"},
      {"#########,.#", -1234.5f, "    -1,234.5"},
      {"#######,.#", -123.4f, "    -123.4"},  // the sign is not a digit: no separator
      {"####,", 1000.0f, "1,000"},
      {"***,", 1000.0f, "%1,000"},  // too wide: no fill after the "%"
      {"#.###", 0.5f, "0.500"},
      {"#.", 0.5f, " 1"},  // a final point asks for no decimals
      {"########", 1e6f, " 1000000"},
  });
}

// Single precision decides the rounding: the stored value is rounded, not the literal.
TEST(FormatNumber, RoundsTheStoredSingle) {
  ExpectCases({
      {"###.#", 0.25f, "  0.3"},  // exact in binary: half goes away from zero
      {"###.#", -0.25f, " -0.3"},
      {"###.#", 0.15f, "  0.2"},  // stored as 0.150000006
      {"###.#", 2.675f, "  2.7"},
      {"###.##", 2.675f, "  2.67"},   // stored as 2.67499995
      {"###.##", 1.005f, "  1.00"},   // stored as 1.00499999
      {"###.#", 99.95f, " 99.9"},     // stored as 99.9499969
      {"#####.#", 8.05f, "    8.1"},  // stored as 8.05000019
      {"###.#", 81.45f, " 81.4"},     // stored as 81.4499969
  });
}

TEST(FormatNumber, MaskOverTwentyFourCharactersIsAnError) {
  EXPECT_NO_THROW(FormatNumber(std::string(24, '#'), 1.0f));
  try {
    FormatNumber(std::string(25, '#'), 1.0f);
    FAIL() << "no error for a 25-character mask";
  } catch (const FormatError& e) {
    EXPECT_EQ(e.code, 5);
  }
}

TEST(FormatNumber, OddValuesGiveTextNotACrash) {
  EXPECT_FALSE(FormatNumber("###.#", std::nanf("")).empty());
  EXPECT_FALSE(FormatNumber("###.#", INFINITY).empty());
  EXPECT_EQ(FormatNumber("###.#", 0.001f), "  0.0");
  EXPECT_EQ(FormatNumber("", 0.0f), "%0");
}

TEST(NumberText, HasOnePositionForTheSign) {
  EXPECT_EQ(NumberText(3), " 3");
  EXPECT_EQ(NumberText(27), " 27");
  EXPECT_EQ(NumberText(0), " 0");
  EXPECT_EQ(NumberText(-5), "-5");
}

}  // namespace
}  // namespace core
