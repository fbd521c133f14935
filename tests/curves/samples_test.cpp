// The sample files of samples/ decoded as the program decodes them: they must stay
// readable and look like the places they describe.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "curves/memory_record.h"

namespace curves {
namespace {

std::vector<uint8_t> ReadSample(const std::string& name) {
  std::ifstream in(std::string(RK77_SOURCE_DIR) + "/samples/" + name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

core::CurveSlot MemorySample(const std::string& name) {
  std::vector<uint8_t> bytes = ReadSample(name);
  EXPECT_EQ(bytes.size(), kMemoryFileSize) << name;
  bytes.resize(kMemoryFileSize);
  core::CurveSlot slot;
  DecodeResult result =
      ApplyMemoryRecord(ReadMemoryRecord(std::span<const uint8_t, kMemoryRecordSize>(
                            bytes.data() + 1, kMemoryRecordSize)),
                        slot);
  EXPECT_TRUE(result.active) << name;
  EXPECT_FALSE(result.decayError) << name;
  return slot;
}

float Peak(const core::CurveSlot& slot, int from, int to) {
  return *std::max_element(slot.levels.begin() + from, slot.levels.begin() + to + 1);
}

TEST(Samples, MemoriesLookLikeTheirPlaces) {
  core::CurveSlot office = MemorySample("OFFICE.MEM");
  EXPECT_GE(office.header.maxLevel, 45.0f);
  EXPECT_LE(office.header.maxLevel, 57.0f);
  EXPECT_GT(Peak(office, 1, 10), Peak(office, 20, 30));
  EXPECT_EQ(office.header.captured.str().substr(6, 2), "94");

  core::CurveSlot plant = MemorySample("PLANT.MEM");
  EXPECT_GT(plant.header.maxLevel, 80.0f);

  core::CurveSlot lobby = MemorySample("LOBBY.MEM");
  EXPECT_EQ(lobby.header.octaveData, core::kTrue);
  EXPECT_GT(lobby.levels[17], 0.0f);

  core::CurveSlot send = MemorySample("SEND.MEM");
  core::CurveSlot receive = MemorySample("RECV.MEM");
  for (int band = 1; band <= core::kBandCount; ++band) {
    float drop = send.levels[band] - receive.levels[band];
    EXPECT_GT(drop, 15.0f) << band;
    EXPECT_LT(drop, 60.0f) << band;
  }
  EXPECT_GT(send.levels[26] - receive.levels[26], send.levels[7] - receive.levels[7]);
}

TEST(Samples, BankHasActiveAndUnusedMemories) {
  std::vector<uint8_t> bank = ReadSample("SITE.MBK");
  ASSERT_EQ(bank.size(), kBankSize);
  int active = 0;
  for (int n = 0; n < kBankMemoryCount; ++n) {
    MemoryRecord record = ReadMemoryRecord(std::span<const uint8_t, kMemoryRecordSize>(
        bank.data() + kMemoryRecordSize * n, kMemoryRecordSize));
    if (record.measurement.isActive()) {
      ++active;
      EXPECT_NE(record.note.find("Site survey"), std::string::npos) << n;
    }
  }
  EXPECT_GT(active, 10);
  EXPECT_LT(active, kBankMemoryCount);
}

TEST(Samples, RecordFileFramesDecode) {
  std::vector<uint8_t> file = ReadSample("TRAFFIC.REC");
  ASSERT_GE(file.size(), kFrameRecordSize);
  int16_t frames =
      ReadFrameCount(std::span<const uint8_t, kFrameRecordSize>(file.data(), kFrameRecordSize));
  ASSERT_EQ(file.size(), kFrameRecordSize * static_cast<size_t>(frames + 1));
  int inactive = 0;
  for (int k = 1; k <= frames; ++k) {
    FrameRecord frame = ReadFrameRecord(std::span<const uint8_t, kFrameRecordSize>(
        file.data() + kFrameRecordSize * k, kFrameRecordSize));
    core::CurveSlot slot;
    if (!ApplyFrameRecord(frame, k, slot).active) ++inactive;
  }
  EXPECT_GE(frames, 25);
  EXPECT_GE(inactive, 1);
  EXPECT_LE(inactive, 3);
}

}  // namespace
}  // namespace curves
