#include "criteria/nic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/room_curve.h"

namespace criteria {
namespace {

// A send curve at `send` dB and a receive curve `difference` dB lower in every band.
struct Pair {
  core::CurveSlot first, second;
};
Pair Differing(float difference, float send = 100) {
  Pair p{testing_support::RoomCurve(0, 0), testing_support::RoomCurve(0, 0)};
  for (int band = 1; band <= core::kBandCount; ++band) {
    p.first.levels[band] = send;
    p.second.levels[band] = send - difference;
  }
  return p;
}

TEST(ComputeNic, RatingExamples) {
  struct Case {
    const char* what;
    float difference;
    int nic;
  };
  const Case cases[] = {
      {"identical curves", 0, 0},
      {"50 dB apart", 50, 50},
      {"100 dB apart", 100, 90},
      {"negative difference counts by its size", -50, 50},
  };
  for (const Case& c : cases) {
    Pair p = Differing(c.difference);
    NicResult r = ComputeNic(p.first, p.second, 0);
    EXPECT_EQ(r.nic, c.nic) << c.what;
    EXPECT_EQ(r.nicContourShift, 90 - c.nic) << c.what;
  }
}

TEST(ComputeNic, FiftyDbDeficienciesAndDeltas) {
  Pair p = Differing(50);
  NicResult r = ComputeNic(p.first, p.second, 0);
  // The contour at NIC 50 is 40 dB below its 90-dB position.
  const float expected[] = {16, 13, 10, 7, 4, 1, 0, -1, -2, -3, -4, -4, -4, -4, -4, -4};
  for (int k = 1; k <= 16; ++k) EXPECT_EQ(r.nicDelta[k], expected[k - 1]) << "k " << k;
}

TEST(ComputeNic, NineDbDeficiencyNeverFitsAtThatPosition) {
  // 500 Hz (k 7, band 14) 9 dB below the contour at 90; everything else far above.
  Pair p = Differing(200);
  p.second.levels[14] = p.first.levels[14] - 81;
  NicResult r = ComputeNic(p.first, p.second, 0);
  EXPECT_EQ(r.nic, 89);
  EXPECT_EQ(r.nicDelta[7], -8);
  // 40 dB at 125 .. 250 Hz: 250 Hz (contour 83) is 9 dB below the contour lowered by
  // 34 and 8 dB below it lowered by 35, where the sum is 0 + 2 + 5 + 8 = 15.
  Pair low = Differing(200);
  for (int band : {8, 9, 10, 11}) low.second.levels[band] = low.first.levels[band] - 40;
  EXPECT_EQ(ComputeNic(low.first, low.second, 0).nic, 55);
}

TEST(ComputeNic, SummedDeficiencyOver32) {
  // 2 dB below the contour in 16 bands sums to exactly 32 and fits; 2.1 dB does not,
  // and the contour goes one step further down.
  for (float below : {2.0f, 2.1f}) {
    Pair p = Differing(0, 120);
    for (int k = 1; k <= 16; ++k)
      p.second.levels[k + 7] =
          p.first.levels[k + 7] - (static_cast<float>(nicContour[k]) - 30 - below);
    EXPECT_EQ(ComputeNic(p.first, p.second, 0).nic, below == 2.0f ? 60 : 59) << below;
  }
}

TEST(ComputeNic, ResultCurveHeaderAndLevels) {
  Pair p = Differing(45.5f, 95);
  p.first.header.splLevel = 97.5f;
  p.second.header.splLevel = 52.25f;
  p.first.header.captured = "09/14/94 10:20:30";
  p.first.levels[12] = 120;  // the largest difference, 70.5 dB, at 315 Hz
  p.first.levels[5] = 10;    // bands outside 125 Hz .. 4 kHz do not count
  NicResult r = ComputeNic(p.first, p.second, 0);
  const core::MemoryHeader& h = r.resultCurve.header;
  EXPECT_EQ(h.fileName, p.first.header.fileName);
  EXPECT_EQ(h.active, core::kTrue);
  EXPECT_FLOAT_EQ(h.splLevel, 45.25f);
  EXPECT_EQ(h.captured.view(), "09/14/94 10:20:30");
  EXPECT_EQ(h.dataTag.view(), "NIC 45");
  EXPECT_EQ(h.filterWeighting.view(), "Flat");
  EXPECT_EQ(h.filterDecay.view(), "Fast");
  EXPECT_EQ(h.octaveData, 0);
  EXPECT_FLOAT_EQ(h.maxLevel, 70.5f);
  for (int band = 1; band <= 30; ++band) {
    float expected = band < 8 || band > 23 ? 0.0f : (band == 12 ? 70.5f : 45.5f);
    EXPECT_FLOAT_EQ(r.resultCurve.levels[band], expected) << "band " << band;
  }
  Pair same = Differing(0);
  EXPECT_EQ(ComputeNic(same.first, same.second, 0).resultCurve.header.dataTag.view(), "NIC 0 ");
  EXPECT_EQ(ComputeNic(same.first, same.second, 0).resultCurve.header.maxLevel, 0.0f);
}

TEST(ComputeNic, OctaveWarning) {
  Pair p = Differing(30);
  EXPECT_FALSE(ComputeNic(p.first, p.second, 0).octaveWarning);
  p.second.header.octaveData = core::kTrue;
  EXPECT_TRUE(ComputeNic(p.first, p.second, 0).octaveWarning);
  p.second.header.octaveData = 0;
  p.first.header.octaveData = core::kTrue;
  // The calculation goes on all the same.
  NicResult r = ComputeNic(p.first, p.second, 0);
  EXPECT_TRUE(r.octaveWarning);
  EXPECT_EQ(r.nic, 30);
}

TEST(ComputeNic, SendAndReceiveNoteLines) {
  Pair p = Differing(30);
  p.first.header.fileName = "SEND.MEM";
  p.first.header.memoryNumber = 0;
  p.first.header.note = "Source room, loudspeaker";
  p.second.header.fileName = "RECEIVING.MBK";  // more than 6 characters before the "."
  p.second.header.memoryNumber = 12;
  p.second.header.note = "";
  NicResult r = ComputeNic(p.first, p.second, 0);
  ASSERT_TRUE(r.noteLines);
  std::string send = "   Send - SEND Memory  0 - Source room, loudspeaker";
  std::string receive = "Receive - RECEIV Memory  12 - ";
  EXPECT_EQ((*r.noteLines)[0].view(), send + std::string(75 - send.size(), ' '));
  EXPECT_EQ((*r.noteLines)[1].view(), receive + std::string(75 - receive.size(), ' '));
  // The user's notes stay.
  EXPECT_FALSE(ComputeNic(p.first, p.second, core::kTrue).noteLines);
}

TEST(ComputeNic, LevelsThatAreNotNumbersOrOutOfRange) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (float odd : {nan, inf, -inf, 1e30f, -1e30f, -5.0f, 200.0f}) {
    Pair p = Differing(50);
    p.first.levels[10] = odd;
    NicResult r = ComputeNic(p.first, p.second, 0);
    EXPECT_GE(r.nic, 0) << odd;
    EXPECT_LE(r.nic, 90) << odd;
    EXPECT_EQ(r.nicContourShift, 90 - r.nic);
  }
  // Every band not a number: no deficiency anywhere, as the comparisons leave it.
  Pair all = Differing(0);
  for (int band = 1; band <= 30; ++band) all.first.levels[band] = nan;
  NicResult r = ComputeNic(all.first, all.second, 0);
  EXPECT_EQ(r.nic, 90);
  EXPECT_EQ(r.resultCurve.header.maxLevel, -1.0f);
}

}  // namespace
}  // namespace criteria
