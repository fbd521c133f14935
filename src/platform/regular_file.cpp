#include "platform/regular_file.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <utility>

namespace platform {
namespace {

std::optional<ReadError> KindProblem(const struct stat& info) {
  if (S_ISDIR(info.st_mode)) return ReadError{ReadError::Kind::kFolder};
  if (!S_ISREG(info.st_mode)) return ReadError{ReadError::Kind::kNotRegular};
  return std::nullopt;
}

// The kernel's own file systems, whose files show the kernel's state and talk to it
// rather than hold data; some look regular yet are endless or are used up by reading.
bool IsKernelFileSystem(const struct statfs& fs) {
  constexpr unsigned long kConfigFs = 0x62656570;  // not in every linux/magic.h
  constexpr unsigned long kFuseControl = 0x65735543;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
    case SELINUX_MAGIC:
    case SMACK_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case BPF_FS_MAGIC:
    case PSTOREFS_MAGIC:
    case EFIVARFS_MAGIC:
    case BINFMTFS_MAGIC:
    case kConfigFs:
    case kFuseControl:
      return true;
    default:
      return false;
  }
}

ReadError SystemError(int code) {
  return ReadError{ReadError::Kind::kSystem, code};
}

// A descriptor closed when it goes out of scope.
class OpenFile {
 public:
  explicit OpenFile(int fd) : fd_(fd) {}
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  int fd() const { return fd_; }

 private:
  int fd_;
};

// Opens a regular file for reading, or says why not. The kind is checked before the
// open, so a pipe or a device is never opened (opening some devices already does
// something), and again on what was opened, in case the path changed in between. The
// open does not wait for a pipe's writer, and a terminal does not become ours.
int OpenRegular(const char* path, struct stat& info, ReadError& error) {
  if (::stat(path, &info) != 0) {
    error = SystemError(errno);
    return -1;
  }
  if (auto problem = KindProblem(info)) {
    error = *problem;
    return -1;
  }
  int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = SystemError(errno);
    return -1;
  }
  std::optional<ReadError> problem;
  if (::fstat(fd, &info) != 0) {
    problem = SystemError(errno);
  } else {
    problem = KindProblem(info);
  }
  // A kernel file is told by what was opened: opening one does nothing yet, reading may.
  struct statfs fs {};
  if (!problem && ::fstatfs(fd, &fs) == 0 && IsKernelFileSystem(fs))
    problem = ReadError{ReadError::Kind::kKernel};
  if (problem) {
    ::close(fd);
    error = *problem;
    return -1;
  }
  return fd;
}

// Reads up to `length` bytes from `offset` of a regular file into `bytes`, which is cut
// to what came. The buffer starts at what the file's size says is there (and a byte
// more, so one read finds the end) and grows only if the file does.
bool ReadAt(int fd, uint64_t offset, size_t length, uint64_t fileSize, std::vector<uint8_t>& bytes,
            int& code) {
  uint64_t expected = fileSize > offset ? fileSize - offset + 1 : 1;
  bytes.resize(static_cast<size_t>(std::min<uint64_t>(length, expected)));
  size_t done = 0;
  constexpr auto kLastOffset = static_cast<uint64_t>(std::numeric_limits<off_t>::max());
  while (done < length && offset <= kLastOffset - done) {
    if (done == bytes.size()) bytes.resize(std::min(length, bytes.size() * 2));
    const size_t asked = bytes.size() - done;
    ssize_t n = ::pread(fd, bytes.data() + done, asked, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      code = errno;
      return false;
    }
    if (n == 0) break;  // the end of the file
    done += static_cast<size_t>(n);
    // A regular file gives less than asked for only at its end, so the read that
    // tells the end is not needed.
    if (static_cast<size_t>(n) < asked) break;
  }
  bytes.resize(done);
  return true;
}

}  // namespace

std::optional<std::vector<uint8_t>> ReadRegularFileRange(const std::filesystem::path& path,
                                                         uint64_t offset, size_t length,
                                                         ReadError* error) {
  return ReadRegularFileRange(path.c_str(), offset, length, error);
}

std::optional<std::vector<uint8_t>> ReadRegularFileRange(const char* path, uint64_t offset,
                                                         size_t length, ReadError* error) {
  struct stat info {};
  ReadError problem;
  OpenFile file(OpenRegular(path, info, problem));
  std::vector<uint8_t> bytes;
  int code = 0;
  if (file.fd() >= 0 &&
      ReadAt(file.fd(), offset, length, static_cast<uint64_t>(info.st_size), bytes, code))
    return bytes;
  if (file.fd() >= 0) problem = SystemError(code);
  if (error) *error = problem;
  return std::nullopt;
}

}  // namespace platform
