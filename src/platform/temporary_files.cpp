#include "platform/temporary_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace platform {
namespace {

// True when no process of that id runs where this one can see; a process of another
// user (EPERM) runs.
bool ProcessGone(long pid) {
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// Removes the entry `name` of the folder open as `dirFd` if it is a regular file that
// no one holds: locked here, it is still the file that was looked at when removed.
void RemoveIfUnheld(int dirFd, const char* name) {
  struct stat seen {};
  if (::fstatat(dirFd, name, &seen, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(seen.st_mode)) return;
  int fd = ::openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat opened {};
  if (::fstat(fd, &opened) == 0 && opened.st_dev == seen.st_dev && opened.st_ino == seen.st_ino &&
      ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    struct stat now {};
    if (::fstatat(dirFd, name, &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == opened.st_dev &&
        now.st_ino == opened.st_ino)
      ::unlinkat(dirFd, name, 0);
  }
  ::close(fd);
}

}  // namespace

std::string TemporaryName(const std::string& folder, const std::string& name) {
  static std::atomic<unsigned> counter{0};
  return folder + "/" +
         TemporaryFileName(name, static_cast<long>(::getpid()), counter.fetch_add(1));
}

void HoldTemporary(int fd) {
  // A shared lock is enough: the exclusive one a later run tries fails while it is held.
  ::flock(fd, LOCK_SH | LOCK_NB);
}

void RemoveLeftoverTemporaries(const std::string& folder) {
  if (!FirstLookAt(folder)) return;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  const long self = ::getpid();
  while (const dirent* entry = ::readdir(dir)) {
    long owner = TemporaryOwner(entry->d_name);
    if (owner == 0 || owner == self || !ProcessGone(owner)) continue;
    RemoveIfUnheld(::dirfd(dir), entry->d_name);
  }
  ::closedir(dir);
}

}  // namespace platform
