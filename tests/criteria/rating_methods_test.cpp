#include "criteria/rating_methods.h"

#include <gtest/gtest.h>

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
        MethodFigures figures = FiguresOf(method.method, slot, *spectrum);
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

}  // namespace
}  // namespace criteria
