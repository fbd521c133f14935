// The replacing writer's parts that are alike on every system: its messages and its
// buffer. The POSIX and the Windows files make, write and place the file.
#include "platform/output_file.h"

namespace platform {
namespace {

// Small writes are gathered into pieces of kBufferSize; a write of kDirectWrite bytes
// or more goes out at once, without a copy.
constexpr size_t kBufferSize = 64 * 1024;
constexpr size_t kDirectWrite = 4096;

}  // namespace

ReplacingFile::~ReplacingFile() {
  discard();
}

base::Failure ReplacingFile::fail(const char* what, const std::string& reason) {
  reason_ = reason;
  error_ = std::string(what) + " " + path_ + " (" + reason + ")";
  discard();
  return base::Failure{error_};
}

// A step after a failure repeats its message; one before any open says so.
base::Status ReplacingFile::failed() const {
  if (!error_.empty()) return base::Failure{error_};
  return base::Failure{"cannot write " + path_ + " (it is not open)"};
}

base::Status ReplacingFile::flush() {
  if (fd_ < 0) return failed();
  if (buffer_.empty()) return base::Succeeded();
  base::Status written = writeOut(buffer_);
  buffer_.clear();
  return written;
}

base::Status ReplacingFile::write(std::string_view bytes) {
  if (fd_ < 0) return failed();
  if (bytes.size() < kDirectWrite && buffer_.size() + bytes.size() <= kBufferSize) {
    if (buffer_.capacity() < kBufferSize) buffer_.reserve(kBufferSize);
    buffer_.append(bytes);
    return base::Succeeded();
  }
  if (base::Status flushed = flush(); !flushed) return flushed;
  if (bytes.size() >= kDirectWrite) return writeOut(bytes);
  buffer_.append(bytes);
  return base::Succeeded();
}

}  // namespace platform
