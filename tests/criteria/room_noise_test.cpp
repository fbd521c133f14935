#include "criteria/room_noise.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "criteria/noise_criteria.h"
#include "criteria/octave_criteria.h"
#include "criteria/spectrum_support.h"
#include "curves/memory_record.h"
#include "support/sample_curve.h"

namespace criteria {
namespace {

using testing::Octaves;

// Octave levels from 16 Hz to 8 kHz.
using OctaveRow = std::array<float, kRoomOctaves>;

// NC-40 and NC-50 of ANSI/ASA S12.2-2019 Table 1, as the phonometry library transcribes
// the table (phonometry/room/noise_criteria.py, NC_CURVES).
constexpr OctaveRow kNc40 = {84, 74, 64, 56, 50, 44, 41, 39, 38, 37};
constexpr OctaveRow kNc50 = {87, 79, 71, 64, 58, 54, 51, 49, 48, 47};
// RC-35 by the rule of Table D.1, worked by hand: 35 dB at 1 kHz, 5 dB more an octave
// lower, 16 Hz as 31.5 Hz (the library's RC report example starts from this curve).
constexpr OctaveRow kRc35 = {60, 60, 55, 50, 45, 40, 35, 30, 25, 20};

// The row as octave bands, with the octaves j raised by the dB given.
BandSpectrum OctavesOf(OctaveRow row, std::initializer_list<std::pair<int, float>> raised = {}) {
  for (auto [j, dB] : raised) row[static_cast<size_t>(j)] += dB;
  BandSpectrum spectrum;
  spectrum.width = BandWidth::kOctave;
  for (int j = 0; j < kRoomOctaves; ++j)
    spectrum.set(ThirdOfOctave(j), row[static_cast<size_t>(j)]);
  return spectrum;
}

TEST(ClassicOnOctaves, OfficeReadsOneCurveHigherOnOctaveSums) {
  core::CurveSlot office = SampleCurve("OFFICE.MEM");
  EXPECT_EQ(RateCriteria(core::kModeNc, office.levels), "NC-40");
  BandSpectrum spectrum = SpectrumOfCurve(office);
  EXPECT_EQ(RateCriteriaOnOctaves(core::kModeNc, spectrum).rating, "NC-45");

  // An octave curve holds its octaves already: the same rating as the classic one.
  core::CurveSlot lobby = SampleCurve("LOBBY.MEM");
  for (int mode : {core::kModePnc, core::kModeNc, core::kModeNr})
    EXPECT_EQ(RateCriteriaOnOctaves(mode, SpectrumOfCurve(lobby)).rating,
              std::string(ui::Trim(RateCriteria(mode, lobby.levels))))
        << mode;

  // A third missing from an octave the family reads: no rating, and the octave named.
  spectrum.set(ThirdOfBand(4), std::numeric_limits<float>::quiet_NaN());  // 50 Hz
  OctaveCriteriaRating nc = RateCriteriaOnOctaves(core::kModeNc, spectrum);
  EXPECT_FALSE(nc.rated());
  ASSERT_EQ(nc.missing.count, 1);
  EXPECT_FLOAT_EQ(nc.missing.hz[0], 63);
  EXPECT_TRUE(RateCriteriaOnOctaves(core::kModeNr, spectrum).missing.count == 1);
}

TEST(Nc2019, Ratings) {
  // The table row and the rules: "Tests for phonometry.room.room_noise" of the
  // phonometry library (tests/test_room_noise.py), which checks them against the
  // standard's Table 1 and clause 5.2.
  struct Case {
    const char* what;
    BandSpectrum spectrum;
    const char* rating;
    bool bySil;
    float bandHz;
    double sil;
  };
  BandSpectrum nc50Loud125 = OctavesOf(kNc50, {{3, 3}});   // 125 Hz, 67 dB = NC-55
  BandSpectrum nc40Above = OctavesOf(kNc40, {{2, 0.1f}});  // 63 Hz just over NC-40
  const Case cases[] = {
      {"NC-30 row", Octaves(16, {81, 68, 57, 48, 41, 35, 32, 29, 28, 27}), "NC-31", true, 0, 31},
      {"on the NC-40 curve: SIL 40.5 gives NC-40", OctavesOf(kNc40), "NC-40", true, 0, 40.5},
      {"a band 0.1 dB over NC-40", nc40Above, "NC-41", false, 63, 40.5},
      {"125 Hz 3 dB over NC-50", nc50Loud125, "NC-55", false, 125, 50.5},
      {"110 dB in every band", Octaves(16, {110, 110, 110, 110, 110, 110, 110, 110, 110, 110}),
       ">NC-70", false, 4000, 110},
      // No band reaches NC-15 and the SIL is 5: beyond the table, no number made up.
      {"below NC-15", Octaves(16, {5, 5, 5, 5, 5, 5, 5, 5, 5, 5}), "<NC-15", false, 0, 5},
      // On the NC-15 curve at 8 kHz (11 dB), under it elsewhere: tangent to NC-15.
      {"touching NC-15", Octaves(16, {5, 5, 5, 5, 5, 5, 5, 5, 5, 11}), "NC-15", false, 8000, 5},
  };
  // The program's table holds the published rows.
  for (int j = 0; j < kRoomOctaves; ++j) {
    EXPECT_FLOAT_EQ(NcCurveLevel(40, j), kNc40[static_cast<size_t>(j)]) << "NC-40 " << j;
    EXPECT_FLOAT_EQ(NcCurveLevel(50, j), kNc50[static_cast<size_t>(j)]) << "NC-50 " << j;
  }
  for (const Case& c : cases) {
    Nc2019Rating nc = RateNc2019(c.spectrum);
    ASSERT_TRUE(nc.rated()) << c.what;
    EXPECT_EQ(nc.rating, c.rating) << c.what;
    EXPECT_EQ(nc.bySil, c.bySil) << c.what;
    EXPECT_FLOAT_EQ(nc.bandHz, c.bandHz) << c.what;
    EXPECT_DOUBLE_EQ(nc.sil, c.sil) << c.what;
  }
}

TEST(Nc2019, AnalyzerDataIsRatedFrom31Hz) {
  // OFFICE.MEM's octave sums (three thirds each, worked by hand from its export):
  // 500 Hz 46.2, 1 kHz 41.1, 2 kHz 35.6, 4 kHz 30.8, so SIL 38.4. NC-38 is 42.4 dB at
  // 500 Hz, which 46.2 exceeds; NC-42 there is 46 and NC-43 is 47: NC-43 by tangency,
  // 500 Hz governing. The analyzer has no 16 Hz octave, and the rating says so.
  Nc2019Rating nc = RateNc2019(SpectrumOfCurve(SampleCurve("OFFICE.MEM")));
  ASSERT_TRUE(nc.rated());
  EXPECT_EQ(nc.rating, "NC-43");
  EXPECT_FLOAT_EQ(nc.bandHz, 500);
  EXPECT_TRUE(nc.without16Hz);
  EXPECT_NEAR(nc.sil, 38.4, 0.05);

  // A band the rule needs to decide is still needed: 500 Hz (a SIL band) and 63 Hz.
  for (double hz : {500.0, 63.0}) {
    BandSpectrum gap = OctavesOf(kNc40);
    gap.set(*ThirdIndexOf(hz), std::numeric_limits<float>::quiet_NaN());
    Nc2019Rating lacking = RateNc2019(gap);
    EXPECT_FALSE(lacking.rated()) << hz;
    ASSERT_EQ(lacking.missing.count, 1) << hz;
    EXPECT_FLOAT_EQ(lacking.missing.hz[0], static_cast<float>(hz));
  }
}

TEST(RcMarkII, CurvesAndRatings) {
  // RC Mark II curves as the phonometry library's tests transcribe the standard's
  // Table D.1 (tests/test_room_noise.py, test_rc_curves_match_table_d1).
  struct Row {
    int rc;
    float levels[kRoomOctaves];
  };
  const Row rows[] = {
      {25, {55, 55, 45, 40, 35, 30, 25, 20, 15, 10}},
      {30, {55, 55, 50, 45, 40, 35, 30, 25, 20, 15}},
      {31, {56, 56, 51, 46, 41, 36, 31, 26, 21, 16}},
      {38, {63, 63, 58, 53, 48, 43, 38, 33, 28, 23}},
      {50, {75, 75, 70, 65, 60, 55, 50, 45, 40, 35}},
  };
  for (const Row& row : rows)
    for (int j = 0; j < kRoomOctaves; ++j)
      EXPECT_FLOAT_EQ(RcCurveLevel(row.rc, j), row.levels[j]) << row.rc << " " << j;

  RcRating neutral = RateRc(OctavesOf(kRc35));
  EXPECT_EQ(neutral.rating, "RC-35(N)");
  EXPECT_DOUBLE_EQ(neutral.lmf, 35);
  EXPECT_NEAR(neutral.qai, 0, 1e-9);

  // 10 dB too much at 31.5 and 63 Hz (the analyzer has no 16 Hz): a rumble.
  BandSpectrum rumble = OctavesOf(kRc35, {{1, 10}, {2, 10}});
  rumble.set(ThirdOfOctave(0), std::numeric_limits<float>::quiet_NaN());
  RcRating rc = RateRc(rumble);
  EXPECT_EQ(rc.rating, "RC-35(R)");
  EXPECT_NEAR(rc.lf, 10, 1e-9);
  EXPECT_NEAR(rc.qai, 10, 1e-9);

  // A louder 4 kHz band (outside the mean LMF): 8 dB gives a high factor of 4.4 dB,
  // a QAI under 5 dB, yet the band is over the hiss tolerance; 10 dB gives 6.0 dB.
  BandSpectrum hiss = OctavesOf(kRc35, {{8, 8}});
  EXPECT_EQ(RateRc(hiss).quality, "H");
  hiss = OctavesOf(kRc35, {{8, 10}});
  EXPECT_EQ(RateRc(hiss).rating, "RC-35(H)");
  EXPECT_NEAR(RateRc(hiss).hf, 10 * std::log10(4.0), 1e-6);

  // LMF 35.5 rounds to the even 36.
  BandSpectrum half = OctavesOf(kRc35, {{5, 0.5f}, {6, 0.5f}, {7, 0.5f}});
  EXPECT_EQ(RateRc(half).rc, 36);

  BandSpectrum gap = OctavesOf(kRc35);
  gap.set(ThirdOfOctave(1), std::numeric_limits<float>::quiet_NaN());
  RcRating missing = RateRc(gap);
  EXPECT_FALSE(missing.rated());
  EXPECT_FLOAT_EQ(missing.missing.hz[0], 31.5f);
}

TEST(RcMarkII, SpectralQualityOfPublishedExamples) {
  // The worked examples of the phonometry library, which rates by the deviation rule
  // of the standard's clause D.3: its RC report example (scripts/reports/room.py,
  // _room_criteria_example: the RC-35 curve with 250 Hz 8 dB up, rendered as
  // .github/reports/ansi_s12_2_room_criteria_example.pdf), the spectra of its guide
  // (docs/buildings/rooms/room-noise.md, sections 2 and 3) and the tag cases of its
  // tests (tests/test_room_noise.py, test_rc_*).
  struct Case {
    const char* what;
    BandSpectrum spectrum;
    const char* rating;
    double lmf;
  };
  auto curveWith = [](std::initializer_list<std::pair<int, float>> raised) {
    return OctavesOf(kRc35, raised);
  };
  const Case cases[] = {
      {"report example", Octaves(16, {60, 60, 55, 50, 53, 40, 35, 30, 25, 20}), "RC-35(R)", 35},
      {"guide, ventilation-dominated room", Octaves(16, {62, 62, 59, 57, 52, 42, 35, 29, 24, 19}),
       "RC-35(R)", 106.0 / 3},
      {"guide, duct rumble", Octaves(16, {66, 64, 62, 56, 48, 40, 34, 28, 24, 19}), "RC-34(R)", 34},
      {"guide, diffuser hiss", Octaves(16, {52, 52, 50, 46, 43, 39, 35, 34, 38, 34}), "RC-36(H)",
       36},
      {"250 Hz 8 dB over", curveWith({{4, 8}}), "RC-35(R)", 35},
      {"4 kHz 5 dB over", curveWith({{8, 5}}), "RC-35(H)", 35},
      {"both", curveWith({{4, 8}, {8, 5}}), "RC-35(RH)", 35},
      {"exactly at the tolerances", curveWith({{4, 5}, {8, 3}}), "RC-35(N)", 35},
  };
  for (const Case& c : cases) {
    RcRating rc = RateRc(c.spectrum);
    ASSERT_TRUE(rc.rated()) << c.what;
    EXPECT_EQ(rc.rating, c.rating) << c.what;
    EXPECT_NEAR(rc.lmf, c.lmf, 1e-5) << c.what;
  }
}

}  // namespace
}  // namespace criteria
