#include "core/format_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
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

// FormatNumber as it was written with printf's "%.6e" for the digits: the new digits
// must give the same bytes.
std::string PrintfFormatNumber(std::string_view mask, float value) {
  const size_t width = mask.size();
  size_t point = mask.find('.');
  const int decimals = point == std::string_view::npos ? 0 : static_cast<int>(width - point - 1);
  const double scale = std::pow(10.0, decimals);
  const double magnitude = std::floor(std::fabs(static_cast<double>(value)) * scale + 0.5);
  const float rounded = static_cast<float>(magnitude / scale);
  std::string s;
  if (std::isnan(rounded)) {
    s = "NaN";
  } else if (std::isinf(rounded)) {
    s = "Inf";
  } else if (rounded == 0.0f) {
    s = "0";
  } else {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6e", std::fabs(static_cast<double>(rounded)));
    std::string digits = buffer[0] + std::string(buffer + 2, 6);
    int exponent = std::atoi(buffer + 9);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    if (exponent < 0) {
      s = "." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    } else {
      size_t whole = static_cast<size_t>(exponent) + 1;
      s = digits.size() <= whole ? digits + std::string(whole - digits.size(), '0')
                                 : digits.substr(0, whole) + "." + digits.substr(whole);
    }
  }
  if (decimals > 0 && std::isfinite(rounded)) {
    size_t dot = s.find('.');
    if (dot == std::string::npos) {
      s += '.';
      dot = s.size() - 1;
    }
    while (s.size() - dot - 1 < static_cast<size_t>(decimals)) s += '0';
  }
  if (s.front() == '.') s.insert(s.begin(), '0');
  auto has = [&](char c) { return mask.find(c) != std::string_view::npos; };
  if (has('$')) s.insert(s.begin(), '$');
  if (value < 0.0f) s.insert(s.begin(), '-');
  if (has('+') && s.front() != '-') s.insert(s.begin(), '+');
  if (has(',')) {
    size_t dot = s.find('.');
    long p =
        dot == std::string::npos ? static_cast<long>(s.size()) + 1 : static_cast<long>(dot) + 1;
    for (long i = p - 4; i >= 1; i -= 3)
      if (s[static_cast<size_t>(i - 1)] >= '0' && s[static_cast<size_t>(i - 1)] <= '9')
        s.insert(static_cast<size_t>(i), 1, ',');
  }
  if (s.size() > width) return "%" + s;
  std::string field(width - s.size(), has('*') ? '*' : has('0') ? '0' : ' ');
  return field + s;
}

TEST(FormatNumber, SameBytesAsThePrintfDigits) {
  const std::string masks[] = {"###.#",    "######.#",          "0#",      "##",
                               "+####.##", "$#,###,###.##",     "***.###", "#.######",
                               "000.0000", std::string(24, '#')};
  std::vector<float> values = {0.05f,  0.15f, 0.25f,         2.675f,   99.95f,   99999.94f,
                               1e6f,   1e7f,  123456.7f,     3.4e38f,  1e-30f,   -1e-30f,
                               1e-45f, -0.0f, std::nanf(""), INFINITY, -INFINITY};
  std::mt19937 random(5);
  std::uniform_real_distribution<float> sound(-20.0f, 160.0f), wide(-2e6f, 2e6f);
  std::uniform_int_distribution<uint32_t> bits;
  for (int i = 0; i < 30000; ++i) {
    uint32_t any = bits(random);
    float raw;
    std::memcpy(&raw, &any, sizeof raw);
    values.push_back(i % 3 == 0 ? sound(random) : i % 3 == 1 ? wide(random) : raw);
  }
  for (const std::string& mask : masks)
    for (float value : values)
      ASSERT_EQ(FormatNumber(mask, value), PrintfFormatNumber(mask, value))
          << "mask \"" << mask << "\" value " << std::hexfloat << value;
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
