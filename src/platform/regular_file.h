#pragma once
// The one way the program reads a file it was given from outside (a memory, bank,
// record or graph file, the parameters file, a script): only a regular file is read,
// and never more than the caller's bound, so a path that names a folder, a pipe that
// nobody writes or a device that never ends gives a reason at once instead of a hang
// or an exhausted memory. A file of the kernel's pseudo file systems (/proc, /sys) is
// refused too, though it looks regular. A symbolic link is followed to what it names.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/outcome.h"

namespace platform {

// Why a file was not read.
struct ReadError {
  enum class Kind {
    kSystem,      // the system's error `code` (errno): no such file, permission denied, ...
    kFolder,      // the path names a folder
    kNotRegular,  // a pipe, a device, a socket
    kTooLarge,    // the file holds more than `bound` bytes
    kKernel,      // a file of the kernel's own file systems (/proc, /sys): reading one
                  // can take something away (/proc/kmsg) and it is never a data file
  };
  Kind kind = Kind::kSystem;
  int code = 0;
  size_t bound = 0;

  // "it is a folder", "it is not a regular file", "it is larger than 100 bytes", "it is
  // a kernel file of /proc or /sys, not a data file", or the system's error text.
  std::string text() const;
};

// The bytes of a regular file of at most `maxBytes`. Anything else fails with the reason
// (ReadError::text).
base::Outcome<std::string> ReadRegularFile(const std::filesystem::path& path, size_t maxBytes);

// Up to `length` bytes from `offset` of a regular file: fewer when the file ends
// first, none when it ends before `offset`. The rest of the file is not read, so a
// caller that wants to tell an oversized file asks for one byte more than it takes.
std::optional<std::vector<uint8_t>> ReadRegularFileRange(const std::filesystem::path& path,
                                                         uint64_t offset, size_t length,
                                                         ReadError* error);
// The same for a path as the system takes it (no std::filesystem::path to build: the
// batch tool reads thousands of files a run).
std::optional<std::vector<uint8_t>> ReadRegularFileRange(const char* path, uint64_t offset,
                                                         size_t length, ReadError* error);

// A size in the words of a message: "65536 bytes", "16 MiB".
std::string SizeText(size_t bytes);

}  // namespace platform
