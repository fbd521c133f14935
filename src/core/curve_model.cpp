#include "core/curve_model.h"

#include "core/byte_io.h"

namespace core {

// Offsets in the header comment of curve_model.h.
std::array<uint8_t, kMemoryHeaderSize> PackHeader(const MemoryHeader& header) {
  ByteWriter out;
  WriteText(out, header.fileName);
  out.i16(header.memoryNumber);
  out.i16(header.active);
  out.f32(header.maxLevel);
  out.i16(header.octaveData);
  WriteText(out, header.note);
  out.f32(header.splLevel);
  WriteText(out, header.splWeighting);
  WriteText(out, header.splResponse);
  WriteText(out, header.filterWeighting);
  WriteText(out, header.filterDecay);
  WriteText(out, header.captured);
  WriteText(out, header.dataTag);
  return FixedBytes<kMemoryHeaderSize>(out.bytes());
}

MemoryHeader UnpackHeader(std::span<const uint8_t, kMemoryHeaderSize> bytes) {
  ByteReader in(bytes);
  MemoryHeader header;
  ReadText(in, header.fileName);
  header.memoryNumber = in.i16();
  header.active = in.i16();
  header.maxLevel = in.f32();
  header.octaveData = in.i16();
  ReadText(in, header.note);
  header.splLevel = in.f32();
  ReadText(in, header.splWeighting);
  ReadText(in, header.splResponse);
  ReadText(in, header.filterWeighting);
  ReadText(in, header.filterDecay);
  ReadText(in, header.captured);
  ReadText(in, header.dataTag);
  return header;
}

void ResetToUserCurve(MemoryHeader& header) {
  header.fileName = "User.MEM";
  header.memoryNumber = 0;
  header.active = kTrue;
  header.maxLevel = 0.0f;
  header.octaveData = kFalse;
  header.note = "";
  header.splLevel = 0.0f;
  header.splWeighting = "";
  header.splResponse = "";
  header.filterWeighting = "Flat";
  header.filterDecay = "Fast";
  header.captured = "";
  header.dataTag = "";
}

// Offsets in the GraphInfo comment of curve_model.h.
std::array<uint8_t, kGraphInfoSize> PackGraphInfo(const GraphInfo& info) {
  ByteWriter out;
  WriteText(out, info.graphId);
  out.i16(info.titleLinesSet);
  out.i16(info.notesSet);
  out.i16(info.graphMode);
  out.i16(info.labelCount);
  WriteText(out, info.companyTitle1);
  WriteText(out, info.companyTitle2);
  for (const FixedText<14>& line : info.jobTitle) WriteText(out, line);
  WriteText(out, info.graphDate);
  WriteText(out, info.ratingLine);
  for (const FixedText<75>& line : info.notes) WriteText(out, line);
  return FixedBytes<kGraphInfoSize>(out.bytes());
}

GraphInfo UnpackGraphInfo(std::span<const uint8_t, kGraphInfoSize> bytes) {
  ByteReader in(bytes);
  GraphInfo info;
  ReadText(in, info.graphId);
  info.titleLinesSet = in.i16();
  info.notesSet = in.i16();
  info.graphMode = in.i16();
  info.labelCount = in.i16();
  ReadText(in, info.companyTitle1);
  ReadText(in, info.companyTitle2);
  for (FixedText<14>& line : info.jobTitle) ReadText(in, line);
  ReadText(in, info.graphDate);
  ReadText(in, info.ratingLine);
  for (FixedText<75>& line : info.notes) ReadText(in, line);
  return info;
}

}  // namespace core
