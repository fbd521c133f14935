#pragma once
// Curves: 30 band levels with the header that says where they came from, the three
// curve slots, the band table and the graph annotation block.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/bands.h"
#include "core/fixed_text.h"

namespace core {

// Band levels in dB, index 1 (25 Hz) to 30 (20 kHz); element 0 is not used.
// Exactly 0.0 means the band has no value.
using BandLevels = std::array<float, kBandCount + 1>;

// The nominal centre of band 1 to 30 in Hz as data files write it ("31.5", "10000").
std::string_view BandHertz(int band);

// Octave bands are 2, 5, 8, ... 29.
constexpr bool IsOctaveBand(int band) {
  return band >= 1 && band <= kBandCount && IsOctaveThird(ThirdOfBand(band));
}

inline constexpr int16_t kTrue = -1;
inline constexpr int16_t kFalse = 0;

// The 107-byte curve header; graph files store it byte for byte.
//   0 fileName[14]  14 memoryNumber i16  16 active i16  18 maxLevel f32
//  22 octaveData i16  24 note[40]  64 splLevel f32  68 splWeighting[4]
//  72 splResponse[4]  76 filterWeighting[4]  80 filterDecay[4]  84 captured[17]
// 101 dataTag[6]
struct MemoryHeader {
  FixedText<14> fileName;
  int16_t memoryNumber = 0;
  int16_t active = 0;
  float maxLevel = 0;
  int16_t octaveData = 0;
  FixedText<40> note;
  float splLevel = 0;
  FixedText<4> splWeighting;
  FixedText<4> splResponse;
  FixedText<4> filterWeighting;
  FixedText<4> filterDecay;
  FixedText<17> captured;
  FixedText<6> dataTag;

  bool operator==(const MemoryHeader&) const = default;
};

inline constexpr size_t kMemoryHeaderSize = 107;
std::array<uint8_t, kMemoryHeaderSize> PackHeader(const MemoryHeader& header);
MemoryHeader UnpackHeader(std::span<const uint8_t, kMemoryHeaderSize> bytes);

struct CurveSlot {
  MemoryHeader header;
  BandLevels levels{};
  bool isActive() const { return header.active != 0; }
};

// Sets the header of a curve made by hand or computed ("User.MEM"); levels untouched.
void ResetToUserCurve(MemoryHeader& header);

// The 400-byte graph annotation block; graph files store it whole.
//   0 graphId[8]  8 titleLinesSet i16  10 notesSet i16  12 graphMode i16
//  14 labelCount i16  16 companyTitle1[14]  30 companyTitle2[14]
//  44 jobTitle[7][14]  142 graphDate[14]  156 ratingLine[19]  175 notes[3][75]
struct GraphInfo {
  FixedText<8> graphId;
  int16_t titleLinesSet = 0;
  int16_t notesSet = 0;
  int16_t graphMode = 0;
  int16_t labelCount = 0;
  FixedText<14> companyTitle1;
  FixedText<14> companyTitle2;
  std::array<FixedText<14>, 7> jobTitle;
  FixedText<14> graphDate;
  FixedText<19> ratingLine;
  std::array<FixedText<75>, 3> notes;

  bool operator==(const GraphInfo&) const = default;
};

inline constexpr size_t kGraphInfoSize = 400;
std::array<uint8_t, kGraphInfoSize> PackGraphInfo(const GraphInfo& info);
GraphInfo UnpackGraphInfo(std::span<const uint8_t, kGraphInfoSize> bytes);

// graphMode values.
inline constexpr int16_t kModeNormal = 0;
inline constexpr int16_t kModePnc = 1;
inline constexpr int16_t kModeNc = 2;
inline constexpr int16_t kModeNr = 3;
inline constexpr int16_t kModeNic = 4;
// The RC Mark II page (Graph "RC"); graph files of this program store it as well.
inline constexpr int16_t kModeRc = 5;

}  // namespace core
