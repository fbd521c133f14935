#pragma once
// The analyzer's measurement records, decoded into curve slots without touching the
// screen: the 110-byte memory record of ".MEM" and ".MBK" files and the 64-byte frame
// of ".REC" files. The encoders are their twins (sample files, tests).

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "core/curve_model.h"
#include "core/outcome.h"

namespace curves {

inline constexpr size_t kMemoryRecordSize = 110;
inline constexpr size_t kMemoryFileSize = 111;  // byte 0 unused, then one memory record
inline constexpr size_t kFrameRecordSize = 64;
inline constexpr int kBankMemoryCount = 20;
inline constexpr size_t kBankSize = kMemoryRecordSize * kBankMemoryCount;
inline constexpr uint16_t kOverallLevelOffset = 0x4000;

// What a memory record and a frame have in common.
//   band words: tenths of a dB relative to the range base, band 1 first
//   overall word: overall level in tenths of a dB plus 0x4000
//   statusByte: bits 0-1 overall weighting, 2-3 response, 4-5 filter decay,
//               6 set for 1/3-octave data, 7 set when the bands carry the overall weighting
//   rangeByte: low nibble the range base in 10 dB steps, 0 = no measurement
struct Measurement {
  std::array<int16_t, core::kBandCount> bandWords{};
  uint16_t overallWord = kOverallLevelOffset;
  uint8_t statusByte = 0;
  uint8_t rangeByte = 0;

  int rangeBase() const { return (rangeByte & 0x0F) * 10; }
  bool isActive() const { return (rangeByte & 0x0F) != 0; }
  bool operator==(const Measurement&) const = default;
};

// The 110-byte memory record:
//   0 date[6] packed BCD: year, month, day, hour, minute, second
//   6 note[40]  46 band words 30 x i16  106 overall u16  108 statusByte  109 rangeByte
struct MemoryRecord {
  std::array<uint8_t, 6> dateBcd{};
  std::string note = std::string(40, ' ');  // 40 characters
  Measurement measurement;
  bool operator==(const MemoryRecord&) const = default;
};

// The 64-byte frame: 0 band words 30 x i16  60 overall u16  62 statusByte  63 rangeByte
using FrameRecord = Measurement;

MemoryRecord ReadMemoryRecord(std::span<const uint8_t, kMemoryRecordSize> bytes);
std::array<uint8_t, kMemoryRecordSize> WriteMemoryRecord(const MemoryRecord& record);
FrameRecord ReadFrameRecord(std::span<const uint8_t, kFrameRecordSize> bytes);
std::array<uint8_t, kFrameRecordSize> WriteFrameRecord(const FrameRecord& frame);

// The frame count in the first word of a record file's header record.
int16_t ReadFrameCount(std::span<const uint8_t, kFrameRecordSize> header);
std::array<uint8_t, kFrameRecordSize> WriteRecordFileHeader(int16_t frameCount);

// The outcome of putting a record into a slot.
struct DecodeResult {
  bool active = false;  // false: the range nibble was 0 and the slot was not touched
  // Set when bits 4-5 of the status byte are 0: filterDecay was left as it was and
  // the caller shows DecayErrorText.
  std::optional<uint8_t> decayError;
};

// "~fltdcy error- stat2 = " and the status byte in upper-case hexadecimal.
std::string DecayErrorText(uint8_t statusByte);

// Levels and settings of an active measurement into the slot, as the analyzer means
// them: bands more than 41 dB below the range base have no value (0.0); maxLevel
// starts at -1.0 and is raised by every band, 0.0 included; a weighting code of 3
// and a decay code of 0 leave their fields as they were. Sets active -1.
// An inactive measurement changes nothing.
DecodeResult ApplyMeasurement(const Measurement& measurement, core::CurveSlot& slot);

// A memory record into the slot: the measurement, captured "MM/DD/YY HH:MM:SS", the
// note, dataTag blank.
DecodeResult ApplyMemoryRecord(const MemoryRecord& record, core::CurveSlot& slot);

// Frame `frameNumber` into the slot: the measurement, no date, note
// "Record Frame # " and the number with its sign position, dataTag blank.
DecodeResult ApplyFrameRecord(const FrameRecord& frame, int frameNumber, core::CurveSlot& slot);

// "MM/DD/YY HH:MM:SS" from the six BCD bytes (year first).
std::string CapturedText(const std::array<uint8_t, 6>& dateBcd);

// The line of memory n in the bank list.
std::string BankListLine(int memoryNumber, const MemoryRecord& record);

// Whether a record file's frame count can be used; a failure says why as window text.
// 0 frames, and counts over 32767 (negative as a signed word) leave nothing to show.
core::Status CheckFrameCount(int16_t frameCount);

}  // namespace curves
