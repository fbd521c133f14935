#pragma once
// Where the analyzer's files keep their records, and their decoders over a file's
// bytes. Both the window's loaders (which read one record at its place) and the
// readers of whole files (the batch tool, --open) take the places from here.
//   .MEM  byte 0 unused, then one memory record                        111 bytes
//   .MBK  memories 0 to 19, one 110-byte record each from byte 0      2200 bytes
//   .REC  a 64-byte header (the frame count in its first word), then frame k at 64 k

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/outcome.h"
#include "curves/memory_record.h"

namespace curves {

struct RecordPlace {
  uint64_t offset = 0;
  size_t size = 0;
};

inline constexpr RecordPlace kMemoryFileRecord{1, kMemoryRecordSize};
inline constexpr RecordPlace kRecordFileHeader{0, kFrameRecordSize};
inline constexpr int kLargestFrameCount = 32767;
inline constexpr size_t kLargestRecordFileSize =
    kFrameRecordSize * (static_cast<size_t>(kLargestFrameCount) + 1);

// Memory n of a bank (0 to 19).
constexpr RecordPlace BankMemoryPlace(int memory) {
  return {kMemoryRecordSize * static_cast<uint64_t>(memory), kMemoryRecordSize};
}
// Frame k of a record file (from 1): the header is record 0.
constexpr RecordPlace RecordFramePlace(int frame) {
  return {kFrameRecordSize * static_cast<uint64_t>(frame), kFrameRecordSize};
}

// The decoders of a file's bytes from its start: nullopt when the bytes end before
// the record does.
std::optional<MemoryRecord> MemoryOfMemoryFile(std::span<const uint8_t> file);
std::optional<MemoryRecord> MemoryOfBank(std::span<const uint8_t> file, int memory);
std::optional<int16_t> FrameCountOfRecordFile(std::span<const uint8_t> file);
std::optional<FrameRecord> FrameOfRecordFile(std::span<const uint8_t> file, int frame);

// Why a file a chooser offered cannot be one of the analyzer's files, told from its
// name and size before a byte of it is decoded: a name of no known kind (a README.MD
// that "*.m*" matches), or a size no memory file, bank or record file has: a failure
// says which. Graph files and CSV files are left to their own readers.
core::Status CheckChosenFile(std::string_view name, uint64_t size);

// The bytes of one record read at its place (the window's loaders read exactly these).
MemoryRecord MemoryOfRecordBytes(std::span<const uint8_t> record);
FrameRecord FrameOfRecordBytes(std::span<const uint8_t> record);

}  // namespace curves
