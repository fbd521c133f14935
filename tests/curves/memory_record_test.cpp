#include "curves/memory_record.h"

#include <gtest/gtest.h>

#include <string>

#include "curves/record_file.h"

namespace curves {
namespace {

Measurement FlatMeasurement(int16_t word, uint8_t rangeNibble, uint8_t status = 0x50) {
  Measurement m;
  m.bandWords.fill(word);
  m.rangeByte = rangeNibble;
  m.statusByte = status;
  return m;
}

TEST(MemoryRecord, BandWordsAgainstTheRangeBase) {
  struct Case {
    uint8_t rangeByte;
    int16_t word;
    float level;
  };
  const Case cases[] = {
      {0x07, 123, 82.3f},                       // 70 dB + 12.3
      {0x07, 0, 70.0f},   {0x07, -409, 29.1f},  // just above the floor
      {0x07, -410, 0.0f},                       // 41 dB below the range base: no value
      {0x07, -600, 0.0f}, {0xF7, 123, 82.3f},   // the high nibble is not used
      {0x0F, 25, 152.5f}, {0x01, -100, 0.0f},   // would be 0.0 dB anyway
  };
  for (const Case& c : cases) {
    core::CurveSlot slot;
    Measurement m = FlatMeasurement(c.word, c.rangeByte);
    ASSERT_TRUE(ApplyMeasurement(m, slot).active);
    EXPECT_NEAR(slot.levels[1], c.level, 1e-4)
        << "range " << int(c.rangeByte) << " word " << c.word;
    EXPECT_NEAR(slot.levels[30], c.level, 1e-4);
  }
}

TEST(MemoryRecord, OverallAndMaxLevel) {
  struct Case {
    uint16_t overallWord;
    float splLevel;
  };
  const Case cases[] = {{0x4000 + 853, 85.3f}, {0x4000, 0.0f}, {0x4000 - 5, -0.5f}};
  for (const Case& c : cases) {
    core::CurveSlot slot;
    Measurement m = FlatMeasurement(0, 5);
    m.overallWord = c.overallWord;
    ApplyMeasurement(m, slot);
    EXPECT_FLOAT_EQ(slot.header.splLevel, c.splLevel) << c.overallWord;
  }

  // maxLevel is the highest band; a band without value counts as 0.0.
  core::CurveSlot slot;
  Measurement m = FlatMeasurement(-450, 4);  // every band empty
  m.bandWords[9] = 55;
  ApplyMeasurement(m, slot);
  EXPECT_FLOAT_EQ(slot.header.maxLevel, 45.5f);
  m = FlatMeasurement(-500, 4);
  ApplyMeasurement(m, slot);
  EXPECT_EQ(slot.header.maxLevel, 0.0f);
  m = FlatMeasurement(-200, 9);  // all bands hold values: 70 dB
  m.bandWords[0] = -300;
  ApplyMeasurement(m, slot);
  EXPECT_FLOAT_EQ(slot.header.maxLevel, 70.0f);
}

TEST(MemoryRecord, StatusByte) {
  struct Case {
    uint8_t status;
    const char* splWeighting;
    const char* splResponse;
    const char* filterDecay;  // "keep" when the field must not change
    bool decayError;
    int16_t octaveData;
    const char* filterWeighting;
  };
  const Case cases[] = {
      {0xC6, "A-wt", "Slow", "keep", true, core::kFalse, "A-wt"},
      {0x50, "Flat", "Fast", "Slow", false, core::kFalse, "Flat"},
      {0x69, "C-wt", "Peak", "Med ", false, core::kFalse, "Flat"},
      {0xBD, "C-wt", "Impl", "Fast", false, core::kTrue, "C-wt"},
      {0x13, "keep", "Fast", "Slow", false, core::kTrue, "Flat"},  // weighting 3 writes nothing
      {0x93, "keep", "Fast", "Slow", false, core::kTrue,
       "keep"},  // ... and bit 7 copies what is kept
  };
  for (const Case& c : cases) {
    core::CurveSlot slot;
    slot.header.splWeighting = "kept";
    slot.header.filterDecay = "kept";
    DecodeResult result = ApplyMeasurement(FlatMeasurement(0, 6, c.status), slot);
    const std::string where = "status " + std::to_string(c.status);
    auto expected = [](const char* text) { return std::string(text) == "keep" ? "kept" : text; };
    EXPECT_EQ(slot.header.splWeighting.str(), expected(c.splWeighting)) << where;
    EXPECT_EQ(slot.header.splResponse.str(), c.splResponse) << where;
    EXPECT_EQ(slot.header.filterDecay.str(), expected(c.filterDecay)) << where;
    EXPECT_EQ(result.decayError.has_value(), c.decayError) << where;
    EXPECT_EQ(slot.header.octaveData, c.octaveData) << where;
    EXPECT_EQ(slot.header.filterWeighting.str(), expected(c.filterWeighting)) << where;
    EXPECT_EQ(slot.header.active, core::kTrue);
  }
  EXPECT_EQ(DecayErrorText(0xC6), "~fltdcy error- stat2 = C6");
  EXPECT_EQ(DecayErrorText(0x0C), "~fltdcy error- stat2 = C");
}

TEST(MemoryRecord, InactiveMemoryLeavesTheSlotAlone) {
  core::CurveSlot slot;
  slot.header.note = "previous";
  slot.levels[4] = 33.0f;
  core::CurveSlot before = slot;
  Measurement m = FlatMeasurement(100, 0xA0);  // range nibble 0
  EXPECT_FALSE(ApplyMeasurement(m, slot).active);
  EXPECT_EQ(slot.header, before.header);
  EXPECT_EQ(slot.levels, before.levels);
}

TEST(MemoryRecord, DatesFromPackedBcd) {
  struct Case {
    std::array<uint8_t, 6> bcd;
    std::string captured;
  };
  const Case cases[] = {
      {{0x94, 0x08, 0x15, 0x13, 0x05, 0x09}, "08/15/94 13:05:09"},
      {{0x00, 0x01, 0x01, 0x00, 0x00, 0x00}, "01/01/00 00:00:00"},
      {{0x94, 0x12, 0x31, 0x23, 0x59, 0x59}, "12/31/94 23:59:59"},
  };
  for (const Case& c : cases) EXPECT_EQ(CapturedText(c.bcd), c.captured);
  // A byte that is not BCD gives a wider text; the header field cuts it to 17.
  core::CurveSlot slot;
  MemoryRecord record;
  record.dateBcd = {0x94, 0xFF, 0x15, 0x13, 0x05, 0x09};
  record.measurement = FlatMeasurement(0, 5);
  ApplyMemoryRecord(record, slot);
  EXPECT_EQ(slot.header.captured.size(), 17u);
}

TEST(MemoryRecord, ReadsTheRecordLayoutAndRoundTrips) {
  MemoryRecord record;
  record.dateBcd = {0x94, 0x08, 0x15, 0x13, 0x05, 0x09};
  record.note = std::string("Plant room, chiller 2") + std::string(19, ' ');
  record.measurement = FlatMeasurement(0, 7, 0xC6);
  record.measurement.bandWords[0] = 123;
  record.measurement.bandWords[29] = -2;
  record.measurement.overallWord = 0x4000 + 853;

  std::array<uint8_t, kMemoryRecordSize> bytes = WriteMemoryRecord(record);
  EXPECT_EQ(bytes[0], 0x94);
  EXPECT_EQ(std::string(bytes.begin() + 6, bytes.begin() + 27), "Plant room, chiller 2");
  EXPECT_EQ(bytes[46], 123);
  EXPECT_EQ(bytes[47], 0);
  EXPECT_EQ(bytes[104], 0xFE);
  EXPECT_EQ(bytes[105], 0xFF);
  EXPECT_EQ(bytes[106], (853 & 0xFF));
  EXPECT_EQ(bytes[107], 0x43);
  EXPECT_EQ(bytes[108], 0xC6);
  EXPECT_EQ(bytes[109], 7);
  EXPECT_EQ(ReadMemoryRecord(bytes), record);

  core::CurveSlot slot;
  slot.header.dataTag = "NC-35";
  ApplyMemoryRecord(record, slot);
  EXPECT_EQ(slot.header.note.str(), record.note);
  EXPECT_EQ(slot.header.captured.str(), "08/15/94 13:05:09");
  EXPECT_EQ(slot.header.dataTag.str(), "      ");
  EXPECT_FLOAT_EQ(slot.levels[1], 82.3f);
  EXPECT_FLOAT_EQ(slot.header.splLevel, 85.3f);
}

TEST(RecordFrame, LayoutAndNote) {
  FrameRecord frame = FlatMeasurement(-50, 6, 0x50);
  frame.overallWord = 0x4000 + 700;
  std::array<uint8_t, kFrameRecordSize> bytes = WriteFrameRecord(frame);
  EXPECT_EQ(bytes[0], 0xCE);  // -50
  EXPECT_EQ(bytes[1], 0xFF);
  EXPECT_EQ(bytes[60], 700 & 0xFF);
  EXPECT_EQ(bytes[62], 0x50);
  EXPECT_EQ(bytes[63], 6);
  EXPECT_EQ(ReadFrameRecord(bytes), frame);

  core::CurveSlot slot;
  slot.header.captured = "08/15/94 13:05:09";
  ASSERT_TRUE(ApplyFrameRecord(frame, 7, slot).active);
  EXPECT_EQ(slot.header.note.str(), "Record Frame #  7" + std::string(23, ' '));
  EXPECT_EQ(slot.header.captured.str(), std::string(17, ' '));
  EXPECT_FLOAT_EQ(slot.header.splLevel, 70.0f);
  EXPECT_FLOAT_EQ(slot.levels[12], 55.0f);
  ApplyFrameRecord(frame, 1234, slot);
  EXPECT_EQ(slot.header.note.trimmed(), "Record Frame #  1234");
}

TEST(RecordFrame, FrameCountsAndTypedNumbers) {
  EXPECT_EQ(ReadFrameCount(WriteRecordFileHeader(30)), 30);
  std::array<uint8_t, kFrameRecordSize> header{};
  header[1] = 0x80;  // 32768 read as a signed word
  EXPECT_EQ(ReadFrameCount(header), -32768);

  EXPECT_EQ(CheckFrameCount(0).message(), "~~Invalid Record file - Contains ZERO Frames..");
  EXPECT_EQ(CheckFrameCount(-32768).message(), "~~Invalid Record file - Frame Count Above 32767..");
  EXPECT_FALSE(CheckFrameCount(-1));
  EXPECT_TRUE(CheckFrameCount(1));
  EXPECT_TRUE(CheckFrameCount(32767));

  struct Case {
    std::string text;
    int frame;
  };
  const Case cases[] = {
      {"1    ", 1}, {"  12 ", 12}, {"31   ", 31}, {"2.5  ", 3}, {"2.4", 2},    {"abc  ", 0},
      {"     ", 0}, {"", 0},       {"-3   ", -3}, {"7x   ", 7}, {"99999", -1}, {"+4", 4},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseFrameNumber(c.text), c.frame) << '"' << c.text << '"';
}

TEST(BankList, LinesForActiveAndInactiveMemories) {
  MemoryRecord record;
  record.note = "Office 3rd floor" + std::string(24, ' ');
  record.measurement = FlatMeasurement(0, 5);
  EXPECT_EQ(BankListLine(3, record), " Memory 3 - Note: Office 3rd floor" + std::string(24, ' '));
  EXPECT_EQ(BankListLine(19, record).substr(0, 18), " Memory 19 - Note:");
  record.measurement.rangeByte = 0x50;
  EXPECT_EQ(BankListLine(0, record), " Memory 0 - Note: ** Memory NOT Active **");
}

}  // namespace
}  // namespace curves
