#include "criteria/rating_methods.h"

#include <gtest/gtest.h>

#include "criteria/spectrum_support.h"

namespace criteria {
namespace {

// Every method gives one figure for each of its keys, in order, rated or not.
TEST(RatingMethods, FiguresFollowTheKeys) {
  core::CurveSlot slot;
  slot.header.active = core::kTrue;
  slot.header.filterWeighting = "Flat";
  for (int band = 1; band <= core::kBandCount; ++band) slot.levels[band] = 35;
  BandSpectrum full = SpectrumOfCurve(slot);
  for (int i = 0; i < kThirdCount; ++i) full.set(i, 35);  // 10 Hz .. 20 kHz: inside every table
  const BandSpectrum empty;
  for (std::span<const MethodInfo> list : {CurveMethods(), DifferenceMethods()}) {
    for (const MethodInfo& method : list) {
      const BandSpectrum* spectra[] = {&full, &empty};
      for (const BandSpectrum* spectrum : spectra) {
        Rating figures = RatingOf(method.method, slot, *spectrum);
        ASSERT_EQ(figures.figures.size(), method.keys.size()) << method.name;
        for (size_t k = 0; k < method.keys.size(); ++k)
          EXPECT_EQ(figures.figures[k].key, method.keys[k]) << method.name;
        const bool rated = figures.figures.front().kind != Figure::Kind::kNull;
        // The classic three read the curve as held and always rate.
        EXPECT_EQ(rated, spectrum == &full || method.missingKey.empty()) << method.name;
        EXPECT_EQ(figures.missing.empty(), rated) << method.name;
      }
    }
  }
  EXPECT_EQ(FindMethod(CurveMethods(), "nc-oct")->method, Method::kNcOct);
  EXPECT_EQ(FindMethod(CurveMethods(), "dw"), nullptr);
  EXPECT_EQ(DecibelText(-0.04), "0.0");
}

// A rating carries its number and designation as values beside its text. The curves
// are the published NC-40 (63 Hz .. 8 kHz: 64 57 50 45 41 39 38 37 dB) and RC-35
// (1 kHz at 35, 5 dB an octave falling, 31.5 Hz at 60) tables, so each rating is
// worked by hand.
TEST(RatingMethods, RatingsCarryTheirNumbers) {
  using testing::Octaves;
  core::CurveSlot nc40;
  nc40.header.active = core::kTrue;
  nc40.header.filterWeighting = "Flat";
  const float ncLevels[] = {64, 57, 50, 45, 41, 39, 38, 37};
  for (int j = 0; j < 8; ++j) nc40.levels[5 + 3 * j] = ncLevels[j];
  core::CurveSlot loud = nc40;
  for (int band = 1; band <= core::kBandCount; ++band) loud.levels[band] = 130;
  const BandSpectrum rcRumble = Octaves(31.5, {60, 55, 50, 51, 40, 35, 30, 25, 20});
  const BandSpectrum rcNeutral = Octaves(31.5, {60, 55, 50, 45, 40, 35, 30, 25, 20});

  struct Case {
    const char* name;
    Method method;
    const core::CurveSlot* slot;
    const BandSpectrum* spectrum;
    std::string text;
    std::optional<double> value;
    std::string designation;
    Range range = Range::kAt;
  };
  const BandSpectrum none;
  const Case cases[] = {
      {"NC-40 curve", Method::kNc, &nc40, &none, "NC-40", 40, ""},
      {"above every NC curve", Method::kNc, &loud, &none, "NC----", 70, "", Range::kAbove},
      {"RC-35 with rumble at 250 Hz", Method::kRc, &nc40, &rcRumble, "RC-35(R)", 35, "(R)"},
      {"RC-35 neutral", Method::kRc, &nc40, &rcNeutral, "RC-35(N)", 35, "(N)"},
      {"RC without bands", Method::kRc, &nc40, &none, "", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    const Rating rating = RatingOf(c.method, *c.slot, *c.spectrum);
    EXPECT_EQ(rating.method, c.method) << c.name;
    EXPECT_EQ(rating.figures.front().value, c.text) << c.name;
    EXPECT_EQ(rating.value(), c.value) << c.name;
    EXPECT_EQ(rating.designation, c.designation) << c.name;
    EXPECT_EQ(rating.range, c.range) << c.name;
  }
  const Rating rc = RatingOf(Method::kRc, nc40, rcNeutral);
  ASSERT_NE(rc.find("lmf_db"), nullptr);
  EXPECT_EQ(rc.find("lmf_db")->number, 35.0);
  EXPECT_EQ(rc.find("nc"), nullptr);
}

}  // namespace
}  // namespace criteria
