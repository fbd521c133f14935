#include "curves/analyzer_files.h"

#include <optional>
#include <string>

#include "core/byte_io.h"
#include "core/file_kind.h"

namespace curves {

core::Status CheckChosenFile(std::string_view name, uint64_t size) {
  std::optional<core::FileKind> kind = core::KindOfName(name);
  const std::string shown(name);
  if (!kind) return core::Failure{shown + " is not a file of the analyzer (.MEM, .MBK or .REC)"};
  const std::string holds = shown + " holds " + std::to_string(size) + " bytes";
  switch (*kind) {
    case core::FileKind::kMemory:
      if (size != kMemoryFileSize)
        return core::Failure{holds + ", a memory file " + std::to_string(kMemoryFileSize)};
      break;
    case core::FileKind::kBank:
      if (size != kBankSize) return core::Failure{holds + ", a bank " + std::to_string(kBankSize)};
      break;
    case core::FileKind::kRecord:
      if (size < kFrameRecordSize || size > kLargestRecordFileSize)
        return core::Failure{holds + ", a record file " + std::to_string(kFrameRecordSize) +
                             " to " + std::to_string(kLargestRecordFileSize)};
      break;
    default:
      break;
  }
  return core::Succeeded();
}

namespace {

std::optional<std::span<const uint8_t>> At(std::span<const uint8_t> file, RecordPlace place) {
  if (place.offset > file.size() || file.size() - place.offset < place.size) return std::nullopt;
  return file.subspan(static_cast<size_t>(place.offset), place.size);
}

}  // namespace

MemoryRecord MemoryOfRecordBytes(std::span<const uint8_t> record) {
  return ReadMemoryRecord(core::FixedBytes<kMemoryRecordSize>(record));
}

FrameRecord FrameOfRecordBytes(std::span<const uint8_t> record) {
  return ReadFrameRecord(core::FixedBytes<kFrameRecordSize>(record));
}

std::optional<MemoryRecord> MemoryOfMemoryFile(std::span<const uint8_t> file) {
  auto bytes = At(file, kMemoryFileRecord);
  if (!bytes) return std::nullopt;
  return MemoryOfRecordBytes(*bytes);
}

std::optional<MemoryRecord> MemoryOfBank(std::span<const uint8_t> file, int memory) {
  if (memory < 0 || memory >= kBankMemoryCount) return std::nullopt;
  auto bytes = At(file, BankMemoryPlace(memory));
  if (!bytes) return std::nullopt;
  return MemoryOfRecordBytes(*bytes);
}

std::optional<int16_t> FrameCountOfRecordFile(std::span<const uint8_t> file) {
  auto bytes = At(file, kRecordFileHeader);
  if (!bytes) return std::nullopt;
  return ReadFrameCount(bytes->first<kFrameRecordSize>());
}

std::optional<FrameRecord> FrameOfRecordFile(std::span<const uint8_t> file, int frame) {
  if (frame < 1) return std::nullopt;
  auto bytes = At(file, RecordFramePlace(frame));
  if (!bytes) return std::nullopt;
  return FrameOfRecordBytes(*bytes);
}

}  // namespace curves
