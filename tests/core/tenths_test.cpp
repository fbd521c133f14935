// Tenths of a dB as a level's decimal reads: single precision holds 57.35 as
// 57.3499985, which a plain rounding of level x 10 would take down to 573.

#include "core/tenths.h"

#include <gtest/gtest.h>

#include <cmath>

namespace core {
namespace {

TEST(Tenths, AsTheDecimalReads) {
  struct Case {
    float level;
    int32_t tenths;
  };
  const Case cases[] = {
      {57.3f, 573},  {57.35f, 574},  {57.34f, 573},  {57.25f, 573},  {-57.35f, -574},
      {0.04f, 0},    {0.05f, 1},     {-0.05f, -1},   {0.0f, 0},      {30.95f, 310},
      {45.35f, 454}, {120.0f, 1200}, {-12.5f, -125}, {99.99f, 1000},
  };
  for (const Case& c : cases) EXPECT_EQ(TenthsOf(c.level), c.tenths) << c.level;
}

TEST(Tenths, LevelsNearAWholeTenthRoundAsThroughHundredths) {
  // A level at or beside a whole tenth takes a shorter way; it must give what rounding
  // the decimal to hundredths and then to tenths gives, for the singles either side
  // of each tenth and for large levels too.
  int differ = 0;
  for (int r = -3000; r <= 3000; ++r) {
    for (float centre : {static_cast<float>(r / 10.0), static_cast<float>(r * 50000.1)}) {
      float level = centre;
      for (int k = 0; k < 40; ++k) level = std::nextafter(level, -1e9f);
      for (int k = 0; k < 80; ++k, level = std::nextafter(level, 1e9f)) {
        if (TenthsOf(level) != RoundHalfAway(HundredthsOf(level), 10) && differ++ < 5)
          ADD_FAILURE() << level;
      }
    }
  }
  EXPECT_EQ(differ, 0);
}

}  // namespace
}  // namespace core
