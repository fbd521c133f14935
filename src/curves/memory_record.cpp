#include "curves/memory_record.h"

#include <cstdio>

#include "core/byte_io.h"
#include "core/format_number.h"

namespace curves {
namespace {

// A level word more than this far below the range base means "no value".
constexpr float kFloorDb = -41.0f;

constexpr const char* kWeightingTexts[] = {"Flat", "C-wt", "A-wt"};
constexpr const char* kResponseTexts[] = {"Fast", "Slow", "Peak", "Impl"};
constexpr const char* kDecayTexts[] = {nullptr, "Slow", "Med ", "Fast"};

Measurement ReadMeasurement(core::ByteReader& in) {
  Measurement m;
  for (int16_t& word : m.bandWords) word = in.i16();
  m.overallWord = in.u16();
  m.statusByte = in.u8();
  m.rangeByte = in.u8();
  return m;
}

void WriteMeasurement(core::ByteWriter& out, const Measurement& m) {
  for (int16_t word : m.bandWords) out.i16(word);
  out.u16(m.overallWord);
  out.u8(m.statusByte);
  out.u8(m.rangeByte);
}

int BcdValue(uint8_t byte) {
  return 10 * (byte >> 4) + (byte & 0x0F);
}

}  // namespace

MemoryRecord ReadMemoryRecord(std::span<const uint8_t, kMemoryRecordSize> bytes) {
  core::ByteReader in(bytes);
  MemoryRecord record;
  for (uint8_t& b : record.dateBcd) b = in.u8();
  record.note = in.text(40);
  record.measurement = ReadMeasurement(in);
  return record;
}

std::array<uint8_t, kMemoryRecordSize> WriteMemoryRecord(const MemoryRecord& record) {
  core::ByteWriter out;
  for (uint8_t b : record.dateBcd) out.u8(b);
  out.text(record.note, 40);
  WriteMeasurement(out, record.measurement);
  return core::FixedBytes<kMemoryRecordSize>(out.bytes());
}

FrameRecord ReadFrameRecord(std::span<const uint8_t, kFrameRecordSize> bytes) {
  core::ByteReader in(bytes);
  return ReadMeasurement(in);
}

std::array<uint8_t, kFrameRecordSize> WriteFrameRecord(const FrameRecord& frame) {
  core::ByteWriter out;
  WriteMeasurement(out, frame);
  return core::FixedBytes<kFrameRecordSize>(out.bytes());
}

int16_t ReadFrameCount(std::span<const uint8_t, kFrameRecordSize> header) {
  core::ByteReader in(header);
  return in.i16();
}

std::array<uint8_t, kFrameRecordSize> WriteRecordFileHeader(int16_t frameCount) {
  core::ByteWriter out;
  out.i16(frameCount);
  out.zeros(kFrameRecordSize - 2);
  return core::FixedBytes<kFrameRecordSize>(out.bytes());
}

std::string DecayErrorText(uint8_t statusByte) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(statusByte));
  return std::string("~fltdcy error- stat2 = ") + hex;
}

DecodeResult ApplyMeasurement(const Measurement& m, core::CurveSlot& slot) {
  DecodeResult result;
  if (!m.isActive()) return result;
  core::MemoryHeader& h = slot.header;
  const float rangeBase = static_cast<float>(m.rangeBase());

  h.splLevel =
      static_cast<float>(static_cast<int16_t>(m.overallWord - kOverallLevelOffset)) / 10.0f;
  h.maxLevel = -1.0f;
  for (int band = 1; band <= core::kBandCount; ++band) {
    float v = static_cast<float>(m.bandWords[static_cast<size_t>(band - 1)]) / 10.0f;
    float level = v > kFloorDb ? v + rangeBase : 0.0f;
    if (level > h.maxLevel) h.maxLevel = level;
    slot.levels[static_cast<size_t>(band)] = level;
  }

  const uint8_t status = m.statusByte;
  const int weighting = status & 0x03;
  if (weighting < 3) h.splWeighting = kWeightingTexts[weighting];
  h.filterWeighting = "Flat";
  if (status & 0x80) h.filterWeighting = h.splWeighting.view();
  h.splResponse = kResponseTexts[(status >> 2) & 0x03];
  const int decay = (status >> 4) & 0x03;
  if (decay == 0) {
    result.decayError = status;
  } else {
    h.filterDecay = kDecayTexts[decay];
  }
  h.octaveData = (status & 0x40) ? core::kFalse : core::kTrue;
  h.active = core::kTrue;
  result.active = true;
  return result;
}

DecodeResult ApplyMemoryRecord(const MemoryRecord& record, core::CurveSlot& slot) {
  DecodeResult result = ApplyMeasurement(record.measurement, slot);
  if (!result.active) return result;
  slot.header.captured = CapturedText(record.dateBcd);
  slot.header.note = record.note;
  slot.header.dataTag = "";
  return result;
}

DecodeResult ApplyFrameRecord(const FrameRecord& frame, int frameNumber, core::CurveSlot& slot) {
  DecodeResult result = ApplyMeasurement(frame, slot);
  if (!result.active) return result;
  slot.header.captured = "";
  slot.header.note = "Record Frame # " + core::NumberText(frameNumber);
  slot.header.dataTag = "";
  return result;
}

std::string CapturedText(const std::array<uint8_t, 6>& dateBcd) {
  auto part = [&](size_t i) {
    return core::FormatNumber("0#", static_cast<float>(BcdValue(dateBcd[i])));
  };
  return part(1) + "/" + part(2) + "/" + part(0) + " " + part(3) + ":" + part(4) + ":" + part(5);
}

std::string BankListLine(int memoryNumber, const MemoryRecord& record) {
  std::string line = " Memory" + core::NumberText(memoryNumber) + " - Note: ";
  if (!record.measurement.isActive()) return line + "** Memory NOT Active **";
  return line + record.note;
}

core::Status CheckFrameCount(int16_t frameCount) {
  if (frameCount == 0) return core::Failure{"~~Invalid Record file - Contains ZERO Frames.."};
  if (frameCount < 0) return core::Failure{"~~Invalid Record file - Frame Count Above 32767.."};
  return core::Succeeded();
}

}  // namespace curves
