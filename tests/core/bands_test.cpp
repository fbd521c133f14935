// The one table of nominal centres and the one reading of a band's name.

#include "core/bands.h"

#include <gtest/gtest.h>

#include "core/curve_model.h"

namespace core {
namespace {

TEST(Bands, NamesOfBands) {
  struct Case {
    const char* name;
    std::optional<int> third;
  };
  const Case cases[] = {
      {"1k", 20},    {"31.5", 5},     {"12.5k", 31},     {"1000 Hz", 20}, {"1 kHz", 20},
      {"31,5", 5},   {"12.5kHz", 31}, {" 63 ", 8},       {"10", 0},       {"20000", 33},
      {"16K", 32},   {"1000hz", 20},  {"31.6", {}},      {"k", {}},       {"", {}},
      {"-1000", {}}, {"Hz", {}},      {"1000 Hz x", {}}, {"25 Hz", 4},    {"8000", 29},
  };
  for (const Case& c : cases) EXPECT_EQ(ThirdOfName(c.name), c.third) << '"' << c.name << '"';
  // The frequency of a name that is no centre still reads, so a reader can say so.
  EXPECT_EQ(HertzOfName("1100 Hz"), 1100.0);
  EXPECT_EQ(HertzOfName("1,25k"), 1250.0);
  EXPECT_EQ(HertzOfName("31.6"), 31.6);
  EXPECT_EQ(HertzOfName("Hz"), std::nullopt);
  EXPECT_EQ(HertzOfName("1e999"), std::nullopt);
}

TEST(Bands, CentresThirdsAndOctaves) {
  EXPECT_EQ(nominalThirds.front().hz, 10);
  EXPECT_EQ(nominalThirds[ThirdOfBand(1)].name, "25");
  EXPECT_EQ(nominalThirds[ThirdOfBand(kBandCount)].name, "20000");
  EXPECT_EQ(BandHertz(27), "10000");
  EXPECT_EQ(BandHertz(2), "31.5");
  EXPECT_EQ(BandHertz(0), "");
  // Octave j is centred on third 3j + 2 and holds the thirds either side.
  struct Case {
    int third, octave;
  };
  const Case cases[] = {{0, 0}, {1, 0},  {2, 0},   {3, 0},  {4, 1},
                        {5, 1}, {17, 5}, {31, 10}, {33, 10}};
  for (const Case& c : cases) EXPECT_EQ(OctaveOfThird(c.third), c.octave) << c.third;
  EXPECT_EQ(nominalThirds[ThirdOfOctave(5)].hz, 500);
  for (int j = 0; j < kOctaveCount; ++j) EXPECT_EQ(OctaveOfThird(ThirdOfOctave(j)), j);
}

}  // namespace
}  // namespace core
