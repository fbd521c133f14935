// Ties and table ends: levels written as decimals are rounded and compared as those
// decimals, whatever single precision holds, and each rule's ties go its own way.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "criteria/insulation.h"
#include "criteria/overall_levels.h"
#include "criteria/rating_methods.h"
#include "criteria/room_noise.h"
#include "criteria/spectrum_support.h"

namespace criteria {
namespace {

using testing::Octaves;
using testing::Thirds;

TEST(ExactHalves, DecimalsReadAsWritten) {
  struct Case {
    float level;
    long long hundredths;
    const char* text;  // to 0.1 dB, halves away from zero
  };
  // 30.95f and 45.35f lie just below their decimals, 57.35f just above.
  const Case cases[] = {
      {30.95f, 3095, "31.0"}, {45.35f, 4535, "45.4"},    {57.35f, 5735, "57.4"},
      {57.3f, 5730, "57.3"},  {-30.95f, -3095, "-31.0"}, {-0.04f, -4, "0.0"},
      {0.0001f, 0, "0.0"},    {45.349f, 4535, "45.3"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(core::HundredthsOf(c.level), c.hundredths) << c.level;
    EXPECT_EQ(DecibelText(c.level), c.text) << c.level;
  }
  // Halves to the even neighbour, or away from zero.
  EXPECT_EQ(core::RoundHalfEven(775, 10), 78);
  EXPECT_EQ(core::RoundHalfEven(445, 10), 44);
  EXPECT_EQ(core::RoundHalfEven(-445, 10), -44);
  EXPECT_EQ(core::RoundHalfAway(275, 10), 28);
  EXPECT_EQ(core::RoundHalfAway(-275, 10), -28);
}

// The mean of 500 Hz, 1 kHz and 2 kHz is the LMF; the RC number is it rounded with
// halves to the even neighbour. Each spectrum is the RC curve of its number elsewhere.
TEST(ExactHalves, RcOfAHalfLmf) {
  struct Case {
    float mid[3];
    int rc;
  };
  // (44.3 + 44.5 + 44.7) / 3 = 44.5 -> 44; (77.3 + 77.5 + 77.7) / 3 = 77.5 -> 78;
  // (35.4 + 35.5 + 35.6) / 3 = 35.5 -> 36.
  const Case cases[] = {
      {{44.3f, 44.5f, 44.7f}, 44}, {{77.3f, 77.5f, 77.7f}, 78}, {{35.4f, 35.5f, 35.6f}, 36}};
  for (const Case& c : cases) {
    BandSpectrum spectrum;
    spectrum.width = BandWidth::kOctave;
    for (int j = 0; j < kRoomOctaves; ++j) spectrum.set(ThirdOfOctave(j), RcCurveLevel(c.rc, j));
    for (int k = 0; k < 3; ++k) spectrum.set(ThirdOfOctave(5 + k), c.mid[k]);
    RcRating rc = RateRc(spectrum);
    EXPECT_EQ(rc.rc, c.rc) << c.mid[1];
  }
}

TEST(ExactHalves, SilOfAHalfPrintsUp) {
  // (30.9 + 31.0 + 30.9 + 31.0) / 4 = 30.95, shown to 0.1 dB as 31.0.
  BandSpectrum spectrum = Octaves(16, {60, 55, 50, 40, 35, 30.9f, 31.0f, 30.9f, 31.0f, 20});
  Rating figures = RatingOf(Method::kNc2019, {}, spectrum);
  ASSERT_EQ(figures.figures[1].key, "sil_db");
  EXPECT_EQ(figures.figures[1].value, "31.0");
}

// STC takes each TL to whole dB first, halves up. A flat 45.5 dB is 46 in every band:
// at STC 46 the nine bands whose contour is above its 500 Hz value (by 1, 2, 3 and six
// times 4 dB) fall short by 30 dB in all, none over 8; at STC 47 by 1 + 2 + 3 + 4 + six
// times 5 = 40, over 32. So STC 46; taken as 45 dB it would be a point lower. The same
// for 27.5 dB: STC 28.
TEST(ExactHalves, StcOfAHalfDifference) {
  struct Case {
    float send, receive;
    int stc;
  };
  const Case cases[] = {{80.3f, 34.8f, 46}, {72.3f, 44.8f, 28}};
  for (const Case& c : cases) {
    BandSpectrum send, receive;
    for (int i = *ThirdIndexOf(125); i <= *ThirdIndexOf(4000); ++i) {
      send.set(i, c.send);
      receive.set(i, c.receive);
    }
    const BandSpectrum difference = DifferenceOf(send, receive);
    EXPECT_EQ(RateStc(difference).stc, c.stc) << c.send << " - " << c.receive;
    // What a US report calls NIC is the same classification of the difference.
    Rating nic = RatingOf(Method::kNicE413, {}, difference);
    EXPECT_EQ(nic.figures[0].value, std::to_string(c.stc));
    EXPECT_EQ(nic.value(), c.stc);
  }
}

TEST(TableEnds, RatingsBeyondTheirTables) {
  // NC: every band 5 dB lies under NC-15 (SIL 5): "<NC-15" and no number; 110 dB in
  // every band is over NC-70.
  Rating quiet = RatingOf(Method::kNc2019, {}, Octaves(16, {5, 5, 5, 5, 5, 5, 5, 5, 5, 5}));
  // The text says so, and the number is the end of the table it lies beyond.
  EXPECT_EQ(quiet.figures[0].value, "<NC-15");
  EXPECT_EQ(quiet.range, Range::kBelow);
  EXPECT_EQ(quiet.value(), 15);
  EXPECT_EQ(quiet.figures[3].value, "below");
  Rating loud = RatingOf(Method::kNc2019, {},
                         Octaves(16, {110, 110, 110, 110, 110, 110, 110, 110, 110, 110}));
  EXPECT_EQ(loud.figures[0].value, ">NC-70");
  EXPECT_EQ(loud.range, Range::kAbove);
  EXPECT_EQ(loud.value(), 70);
  EXPECT_EQ(loud.figures[3].value, "above");

  // RC: an LMF of -3 dB (the RC-(-3) curve: 22 dB at 31.5 Hz is under the 55 dB floor)
  // is below RC-25, the table's lowest curve; the tag is still given.
  BandSpectrum low = Octaves(16, {55, 55, 17, 12, 7, 2, -3, -8, -13, -18});
  RcRating rc = RateRc(low);
  EXPECT_EQ(rc.rc, -3);
  EXPECT_EQ(rc.range, RatingRange::kBelow);
  EXPECT_EQ(rc.rating.substr(0, 6), "<RC-25");
  Rating figures = RatingOf(Method::kRc, {}, low);
  EXPECT_EQ(figures.value(), 25);
  EXPECT_EQ(figures.range, Range::kBelow);
  EXPECT_EQ(figures.figures[3].value, "below");
}

TEST(OverallLevels, FromTheBandsPresent) {
  // One band: the overall levels are its level with its weights (1 kHz: 0 and 0).
  OverallLevels one = LevelsOf(Thirds(1000, {60}));
  ASSERT_TRUE(one.rated());
  EXPECT_NEAR(one.lz, 60, 1e-9);
  EXPECT_NEAR(one.la, 60, 1e-9);
  EXPECT_EQ(one.missing.count, 29);  // the rest of 25 Hz .. 20 kHz

  // FLAT1.MEM's shape: 60 dB in the thirds 25 Hz to 12.5 kHz, 16 and 20 kHz empty.
  // LZ = 60 + 10 lg 28 = 74.47 dB, and the two empty bands are named.
  BandSpectrum flat;
  for (int i = ThirdOfBand(1); i <= *ThirdIndexOf(12500); ++i) flat.set(i, 60);
  OverallLevels levels = LevelsOf(flat);
  ASSERT_TRUE(levels.rated());
  EXPECT_EQ(levels.bands, 28);
  EXPECT_NEAR(levels.lz, 60 + 10 * std::log10(28.0), 1e-6);
  ASSERT_EQ(levels.missing.count, 2);
  EXPECT_FLOAT_EQ(levels.missing.hz[0], 16000);
  EXPECT_FLOAT_EQ(levels.missing.hz[1], 20000);
  // LA adds 10 lg of the sum of the A factors; at 100 Hz (-19.1) and 1 kHz (0) alone
  // it is 60 + 10 lg(1 + 10^-1.91) = 60.053 dB.
  OverallLevels two = LevelsOf(
      Thirds(100, {60, -1000, -1000, -1000, -1000, -1000, -1000, -1000, -1000, -1000, 60}));
  EXPECT_NEAR(two.la, 60 + 10 * std::log10(1 + std::pow(10.0, -1.91)), 1e-6);

  EXPECT_FALSE(LevelsOf(BandSpectrum{}).rated());

  // The same as the analyzer holds it (FLAT1.MEM: 0.0 is a band without a level): the
  // levels from its 28 bands, and NC of 2019 from its octaves with the 16 Hz note.
  core::CurveSlot slot;
  slot.header.active = core::kTrue;
  slot.header.filterWeighting = "Flat";
  for (int band = 1; band <= 28; ++band) slot.levels[static_cast<size_t>(band)] = 60;
  const BandSpectrum analyzer = SpectrumOfCurve(slot);
  OverallLevels flat1 = LevelsOf(analyzer);
  EXPECT_EQ(flat1.bands, 28);
  EXPECT_NEAR(flat1.lz, 60 + 10 * std::log10(28.0), 1e-6);
  EXPECT_EQ(flat1.missing.count, 2);
  Nc2019Rating nc = RateNc2019(analyzer);
  EXPECT_TRUE(nc.rated());
  EXPECT_TRUE(nc.without16Hz);
  EXPECT_EQ(RatingOf(Method::kNc2019, slot, analyzer).reason, "16 Hz not measured");
}

TEST(Weighting, CorrectionsBelow25Hz) {
  // IEC 61672-1 Table 3 at 10, 12.5, 16 and 20 Hz.
  const float a[] = {-70.4f, -63.4f, -56.7f, -50.5f};
  const float c[] = {-14.3f, -11.2f, -8.5f, -6.2f};
  for (int third = 0; third < 4; ++third) {
    EXPECT_FLOAT_EQ(AWeightingOfThird(third), a[third]);
    EXPECT_FLOAT_EQ(CWeightingOfThird(third), c[third]);
  }
  EXPECT_FLOAT_EQ(AWeightingOfThird(ThirdOfBand(1)), -44.7f);  // 25 Hz, the program's table
  // An A-weighted octave row keeps its 16 Hz octave, brought back to flat.
  BandSpectrum levels;
  levels.width = BandWidth::kOctave;
  levels.level[*ThirdIndexOf(16)] = 20;
  BandSpectrum flat = FlatSpectrumOf(levels, "A-wt");
  EXPECT_FLOAT_EQ(flat.at(*ThirdIndexOf(16)), 76.7f);
}

}  // namespace
}  // namespace criteria
