// What the reader's two system sides (regular_file.cpp, regular_file_win32.cpp) share.
#include <cstring>
#include <limits>

#include "platform/regular_file.h"

namespace platform {

std::string ReadError::text() const {
  switch (kind) {
    case Kind::kFolder:
      return "it is a folder";
    case Kind::kNotRegular:
      return "it is not a regular file";
    case Kind::kTooLarge:
      return "it is larger than " + SizeText(bound);
    case Kind::kKernel:
      return "it is a kernel file of /proc or /sys, not a data file";
    case Kind::kSystem:
      break;
  }
  return std::strerror(code);
}

std::string SizeText(size_t bytes) {
  constexpr size_t kMiB = size_t{1} << 20;
  if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
  return std::to_string(bytes) + " bytes";
}

base::Outcome<std::string> ReadRegularFile(const std::filesystem::path& path, size_t maxBytes) {
  ReadError problem{ReadError::Kind::kTooLarge, 0, maxBytes};
  std::optional<std::vector<uint8_t>> bytes;
  // One byte more than the bound tells a file that is too large, also one that grew
  // after its size was looked at.
  if (maxBytes < std::numeric_limits<size_t>::max())
    bytes = ReadRegularFileRange(path, 0, maxBytes + 1, &problem);
  if (bytes && bytes->size() <= maxBytes) return std::string(bytes->begin(), bytes->end());
  if (bytes) problem = ReadError{ReadError::Kind::kTooLarge, 0, maxBytes};
  return base::Failure{problem.text()};
}

}  // namespace platform
