#include "platform/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/temporary_files.h"

namespace platform {
namespace {

std::atomic<bool> unnamedAllowed{true};
// Whether an unnamed file is linked by its descriptor (AT_EMPTY_PATH): false once the
// kernel refused it, or while tests have it refused.
std::atomic<bool> linkByDescriptor{true};
std::atomic<bool> linkByDescriptorRefused{false};

std::string Reason(int code) {
  return std::strerror(code);
}

// Where the kernel refuses to link an unnamed file by its descriptor, the file is given
// its name through its /proc entry (the way open(2) shows for O_TMPFILE); without /proc
// it might never be named, so it is not used.
bool CanNameUnnamedFiles() {
  static const bool can = ::access("/proc/self/fd", X_OK) == 0;
  return can;
}

// Gives the unnamed file `fd` the name `path` (a link fails on a name that is there).
// Linking the descriptor itself spares the kernel the walk of /proc/self/fd/N, but it is
// allowed only with CAP_DAC_READ_SEARCH or, on newer kernels, to the file's opener;
// once refused, the /proc form is used for the rest of the run.
bool LinkUnnamed(int fd, const char* path) {
  if (linkByDescriptor.load(std::memory_order_relaxed)) {
    int code = EPERM;
    if (!linkByDescriptorRefused.load(std::memory_order_relaxed)) {
      if (::linkat(fd, "", AT_FDCWD, path, AT_EMPTY_PATH) == 0) return true;
      code = errno;
    }
    if (code != ENOENT && code != EPERM && code != EINVAL) {
      errno = code;
      return false;
    }
    linkByDescriptor.store(false, std::memory_order_relaxed);
  }
  char self[32];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
  return ::linkat(AT_FDCWD, self, AT_FDCWD, path, AT_SYMLINK_FOLLOW) == 0;
}

// The errors of a file system, or a kernel, without unnamed temporary files.
bool UnnamedUnsupported(int code) {
  return code == EOPNOTSUPP || code == ENOTSUP || code == EISDIR || code == EINVAL;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Makes a rename or link in `folder` itself durable. A folder that cannot be synced
// still holds the file, so this is not a failure.
void SyncFolder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

void AllowUnnamedTemporaries(bool allowed) {
  unnamedAllowed = allowed;
}

void RefuseLinksByDescriptor(bool refused) {
  linkByDescriptorRefused = refused;
  linkByDescriptor = true;
}

void ReplacingFile::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
  buffer_.clear();
  buffer_.shrink_to_fit();
}

base::Status ReplacingFile::open(const std::string& path, Durability durability) {
  discard();
  path_ = path;
  error_.clear();
  reason_.clear();
  replacing_ = false;
  synced_ = durability == Durability::kSynced;
  std::filesystem::path target(path);
  std::string name = target.filename().string();
  folder_ = target.parent_path().string();
  if (folder_.empty()) folder_ = target.is_absolute() ? "/" : ".";
  if (name.empty() || name == "." || name == "..") return fail("cannot create", Reason(EISDIR));

  struct stat old {};
  if (::stat(path.c_str(), &old) == 0) {
    if (S_ISDIR(old.st_mode)) return fail("cannot create", Reason(EISDIR));
    // A pipe or a device is never replaced by a file of ours, nor written into.
    if (!S_ISREG(old.st_mode)) return fail("cannot create", "it is not a regular file");
    replacing_ = true;
    oldMode_ = old.st_mode & 07777;
  } else if (errno != ENOENT) {
    return fail("cannot create", Reason(errno));
  }

  // What killed runs left in the folder goes before this run adds its own.
  RemoveLeftoverTemporaries(folder_);
  unnamed_ = false;
  if (unnamedAllowed && CanNameUnnamedFiles()) {
    fd_ = ::open(folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
      unnamed_ = true;
    } else if (!UnnamedUnsupported(errno)) {
      return fail("cannot create", Reason(errno));
    }
  }
  for (int attempt = 0; fd_ < 0 && attempt < 100; ++attempt) {
    temp_ = TemporaryName(folder_, name);
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0) HoldTemporary(fd_);
    if (fd_ < 0) {
      int code = errno;
      temp_.clear();
      if (code != EEXIST) return fail("cannot create", Reason(code));
    }
  }
  if (fd_ < 0) return fail("cannot create", Reason(EEXIST));
  if (replacing_ && ::fchmod(fd_, oldMode_) != 0) return fail("cannot create", Reason(errno));
  return base::Succeeded();
}

base::Status ReplacingFile::writeOut(std::string_view bytes) {
  if (WriteAll(fd_, bytes)) return base::Succeeded();
  return fail("cannot write", Reason(errno));
}

// Gives the written file the target's name. An unnamed file takes the name at once when
// there is no file of that name; otherwise it gets a temporary name first, since a link
// cannot replace a name, and is renamed over the old file.
base::Status ReplacingFile::putInPlace() {
  if (unnamed_) {
    if (!replacing_) {
      if (LinkUnnamed(fd_, path_.c_str())) return base::Succeeded();
      if (errno != EEXIST) return fail("cannot create", Reason(errno));
      // A file of that name came meanwhile: replace it, as a rename would.
    }
    HoldTemporary(fd_);  // it is a named temporary from the link on
    for (int attempt = 0; temp_.empty() && attempt < 100; ++attempt) {
      temp_ = TemporaryName(folder_, std::filesystem::path(path_).filename().string());
      if (!LinkUnnamed(fd_, temp_.c_str())) {
        int code = errno;
        temp_.clear();
        if (code != EEXIST) return fail("cannot replace", Reason(code));
      }
    }
    if (temp_.empty()) return fail("cannot replace", Reason(EEXIST));
  }
  if (::rename(temp_.c_str(), path_.c_str()) != 0) return fail("cannot replace", Reason(errno));
  temp_.clear();
  return base::Succeeded();
}

base::Status ReplacingFile::commit() {
  if (fd_ < 0) return failed();
  if (base::Status flushed = flush(); !flushed) return flushed;
  if (synced_ && ::fsync(fd_) != 0) return fail("cannot write", Reason(errno));
  // A named temporary is closed before the rename, so a late write error (a network
  // file system reports some only here) keeps the old file. An unnamed one must stay
  // open until it has a name.
  if (!unnamed_) {
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) return fail("cannot write", Reason(errno));
  }
  if (base::Status placed = putInPlace(); !placed) return placed;
  discard();
  if (synced_) SyncFolder(folder_);
  return base::Succeeded();
}

namespace {

// The whole of `bytes` as `path` where no file of that name is there yet, the common
// case of a run that writes many new files: the unnamed temporary is written and
// linked into place, without first looking at the target. False, with nothing left
// behind, when that is not how the file can be written (a file of that name is there,
// the file system has no unnamed temporaries, any failure): the caller then goes the
// whole way, which also gives the reason of a failure.
bool WriteNewFile(const std::string& path, std::string_view bytes) {
  if (!unnamedAllowed || !CanNameUnnamedFiles()) return false;
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "."
                             : slash == 0               ? "/"
                                                        : path.substr(0, slash);
  const std::string_view name = slash == std::string::npos
                                    ? std::string_view(path)
                                    : std::string_view(path).substr(slash + 1);
  if (name.empty() || name == "." || name == "..") return false;
  int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  // A link fails on a name that is there, so an existing file is never replaced here.
  bool placed = WriteAll(fd, bytes) && LinkUnnamed(fd, path.c_str());
  // A failed close after the link would be a late write error of a network file
  // system: the file is then removed again, and the whole way tells the reason.
  if (::close(fd) != 0 && placed) {
    ::unlink(path.c_str());
    placed = false;
  }
  return placed;
}

}  // namespace

base::Status ReplaceFileContents(const std::string& path, std::string_view bytes,
                                 Durability durability) {
  if (durability == Durability::kOrdinary && WriteNewFile(path, bytes)) return base::Succeeded();
  ReplacingFile file;
  base::Status done = file.open(path, durability);
  if (done) done = file.write(bytes);
  if (done) done = file.commit();
  return done;
}

}  // namespace platform
