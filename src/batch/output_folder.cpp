#include "batch/output_folder.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>

#include "ui/text.h"

namespace batch {

#if !defined(_WIN32)
namespace {

// Runs that keep removing and making the folder between our steps are unlikely to do
// it this often in a row.
constexpr int kAttempts = 100;

bool SameFolder(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

OutputFolder::~OutputFolder() {
  letGo();
}

void OutputFolder::letGo() {
  if (fd_ >= 0) ::close(fd_);  // also gives up the lock
  fd_ = -1;
}

core::Status OutputFolder::make(const std::filesystem::path& asked) {
  std::filesystem::path folder = asked;
  if (!folder.has_filename() && folder.has_parent_path()) folder = folder.parent_path();
  const std::string shown = ui::Printable(asked.string());
  auto cannot = [&](int error) {
    return core::Failure{
        "cannot use the folder " + shown + " (" +
        (error == ENOTDIR || error == EEXIST ? "not a folder" : std::strerror(error)) + ")"};
  };
  // The folders from the top down to the one asked for.
  std::vector<std::filesystem::path> chain;
  for (std::filesystem::path p = folder; !p.empty(); p = p.parent_path()) {
    chain.insert(chain.begin(), p);
    if (p == p.parent_path()) break;
  }
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    // Why a folder could not be made; a folder made meanwhile by another run (EEXIST),
    // or one above it just taken back (ENOENT), is no reason.
    int cannotMake = 0;
    for (const std::filesystem::path& p : chain) {
      if (::mkdir(p.c_str(), 0777) != 0) {
        if (errno != EEXIST && errno != ENOENT) cannotMake = errno;
        continue;
      }
      struct stat made {};
      if (::stat(p.c_str(), &made) == 0) made_.insert(made_.begin(), {p, made.st_dev, made.st_ino});
    }
    fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) {
      const int cannotOpen = errno;
      struct stat there {};
      // A folder we may write into but not list cannot be locked: it is used as it is,
      // and not taken back.
      if (cannotOpen == EACCES && ::stat(folder.c_str(), &there) == 0 && S_ISDIR(there.st_mode)) {
        made_.clear();
        return core::Succeeded();
      }
      if (cannotOpen != ENOENT) return cannot(cannotOpen);
      if (cannotMake) return cannot(cannotMake);
      continue;  // taken back by another run after it was made
    }
    // A run taking the folder back holds it alone for a moment; wait for that.
    while (::flock(fd_, LOCK_SH) != 0 && errno == EINTR) {
    }
    struct stat held {};
    struct stat named {};
    if (::fstat(fd_, &held) == 0 && held.st_nlink > 0 && ::stat(folder.c_str(), &named) == 0 &&
        SameFolder(held, named))
      return core::Succeeded();
    letGo();  // removed (or replaced) while we waited: make it again
  }
  return cannot(EAGAIN);
}

void OutputFolder::takeBackIfEmpty() {
  // Only when no other run holds the folder; the lock is kept while it is removed, so a
  // run that opened it meanwhile finds it gone once it has the lock, and makes it anew.
  if (fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
    for (const Made& made : made_) {
      struct stat now {};
      if (::lstat(made.path.c_str(), &now) != 0 || !S_ISDIR(now.st_mode) ||
          now.st_dev != made.device || now.st_ino != made.inode)
        break;
      if (::rmdir(made.path.c_str()) != 0) break;  // not empty: the rest above stays too
    }
  }
  made_.clear();
  letGo();
}

#else

// Windows has no advisory lock on a folder to tell a run that another one uses it, so a
// run keeps the folders it made: an empty folder may stay, another run's pictures never
// go with it.
OutputFolder::~OutputFolder() = default;

void OutputFolder::letGo() {}

core::Status OutputFolder::make(const std::filesystem::path& folder) {
  std::error_code made, kind;
  std::filesystem::create_directories(folder, made);
  if (std::filesystem::is_directory(folder, kind)) return core::Succeeded();
  return core::Failure{"cannot use the folder " + ui::Printable(folder.string()) +
                       (made ? " (" + made.message() + ")" : " (not a folder)")};
}

void OutputFolder::takeBackIfEmpty() {}

#endif

}  // namespace batch
