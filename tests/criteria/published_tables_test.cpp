// The rating tables as published, probed through the ratings themselves, and the
// rules at their edges: each table value is typed here from the standard, not taken
// from the code under test.

#include <gtest/gtest.h>

#include "criteria/insulation.h"
#include "criteria/room_noise.h"
#include "criteria/spectrum_support.h"

namespace criteria {
namespace {

// ISO 717-1:2013, Table 3 (reference values for airborne sound, 1/3 octaves 100 Hz to
// 3150 Hz) and Table 4 (sound level spectra No. 1 for C and No. 2 for Ctr).
constexpr float kReference[] = {33, 36, 39, 42, 45, 48, 51, 52, 53, 54, 55, 56, 56, 56, 56, 56};
constexpr int kSpectrum1[] = {-29, -26, -23, -21, -19, -17, -15, -13,
                              -12, -11, -10, -9,  -9,  -9,  -9,  -9};
constexpr int kSpectrum2[] = {-20, -20, -18, -16, -15, -14, -13, -12,
                              -11, -9,  -8,  -9,  -10, -11, -13, -15};

BandSpectrum Thirds100(const float (&levels)[16], float plus = 0) {
  BandSpectrum spectrum;
  for (int i = 0; i < 16; ++i) spectrum.set(*ThirdIndexOf(100) + i, levels[i] + plus);
  return spectrum;
}

TEST(PublishedTables, Iso717ReferenceCurve) {
  // The reference curve itself: shifted 2 dB up it lies 2 dB over each of the 16
  // bands, 32 dB in all, the most allowed, so it rates 52 + 2 = 54 (raised 10 dB, 64).
  // A reference value one too high makes the sum 33 and the rating 53; one too low
  // leaves a sum of 31.
  for (float plus : {0.0f, 10.0f}) {
    const WeightedRating w = RateWeighted(Thirds100(kReference, plus));
    ASSERT_TRUE(w.rated());
    EXPECT_EQ(w.xw, 54 + static_cast<int>(plus));
    EXPECT_DOUBLE_EQ(w.deviationSum, 32.0);
  }
}

TEST(PublishedTables, Iso717SpectraBandByBand) {
  // One band at 0 dB among bands of 100 dB: the A-weighted sum of spectrum No. 1 (or
  // No. 2) minus R is that band's alone, X_A = -L_j, so Rw + C = -L_j for No. 1 and
  // Rw + Ctr = -L_j for No. 2, band by band.
  for (int j = 0; j < 16; ++j) {
    float levels[16];
    for (float& level : levels) level = 100;
    levels[j] = 0;
    const WeightedRating w = RateWeighted(Thirds100(levels));
    ASSERT_TRUE(w.rated()) << j;
    EXPECT_EQ(w.xw + w.c, -kSpectrum1[j]) << "spectrum No. 1, band " << j;
    EXPECT_EQ(w.xw + w.ctr, -kSpectrum2[j]) << "spectrum No. 2, band " << j;
  }
}

// ASTM E413-16: the STC contour (125 Hz to 4 kHz, relative to 500 Hz) fits when the
// deficiencies add up to at most 32 dB and none is over 8 dB.
TEST(PublishedTables, StcDeficiencyLimits) {
  const int contour[] = {-16, -13, -10, -7, -4, -1, 0, 1, 2, 3, 4, 4, 4, 4, 4, 4};
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> under;  // band index from 125 Hz, dB under STC-50
    int stc;
  };
  const Case cases[] = {
      // On the contour it moves up 2 dB more: 16 deficiencies of 2 dB.
      {"on the contour", {}, 52},
      {"sum exactly 32 (8 + 8 + 8 + 8)", {{0, 8}, {4, 8}, {8, 8}, {12, 8}}, 50},
      {"sum 33 (8 + 8 + 8 + 8 + 1)", {{0, 8}, {4, 8}, {8, 8}, {12, 8}, {15, 1}}, 49},
      {"a single deficiency of 8", {{6, 8}}, 50},
      {"a single deficiency of 9", {{6, 9}}, 49},
  };
  for (const Case& c : cases) {
    BandSpectrum tl;
    for (int i = 0; i < 16; ++i)
      tl.set(*ThirdIndexOf(125) + i, static_cast<float>(50 + contour[i]));
    for (auto [i, dB] : c.under)
      tl.set(*ThirdIndexOf(125) + i, static_cast<float>(50 + contour[i] - dB));
    const TransmissionClass stc = RateStc(tl);
    ASSERT_TRUE(stc.rated()) << c.name;
    EXPECT_EQ(stc.stc, c.stc) << c.name;
  }
}

// RC Mark II: the curve RC-35 is 35 dB at 1 kHz, 5 dB more an octave down and 5 less
// an octave up (60 at 31.5 Hz, 25 at 4 kHz). Rumble is a band at or below 500 Hz more
// than 5 dB over it, hiss one at or above 1 kHz more than 3 dB over it; the bands
// raised here (250 Hz, 4 kHz) are outside the 500 Hz to 2 kHz mean that sets the RC.
TEST(PublishedTables, RcToleranceEdges) {
  struct Case {
    const char* name;
    int octave;  // 1 = 31.5 Hz .. 8 = 4 kHz
    float over;
    std::string rating;
  };
  const Case cases[] = {
      {"250 Hz 5.0 dB over", 4, 5.0f, "RC-35(N)"},
      {"250 Hz 5.1 dB over", 4, 5.1f, "RC-35(R)"},
      {"4 kHz 3.0 dB over", 8, 3.0f, "RC-35(N)"},
      {"4 kHz 3.1 dB over", 8, 3.1f, "RC-35(H)"},
  };
  for (const Case& c : cases) {
    float levels[] = {60, 55, 50, 45, 40, 35, 30, 25};  // 31.5 Hz .. 4 kHz
    levels[c.octave - 1] += c.over;
    BandSpectrum spectrum = testing::Octaves(31.5, {levels[0], levels[1], levels[2], levels[3],
                                                    levels[4], levels[5], levels[6], levels[7]});
    const RcRating rc = RateRc(spectrum);
    ASSERT_TRUE(rc.rated()) << c.name;
    EXPECT_EQ(rc.rating, c.rating) << c.name;
  }
}

}  // namespace
}  // namespace criteria
