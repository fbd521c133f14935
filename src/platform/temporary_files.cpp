#include "platform/temporary_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <mutex>
#include <set>

namespace platform {
namespace {

constexpr std::string_view kSuffix = ".tmp";

// A number as std::to_string writes it: digits, no leading zero but for "0" itself.
bool CanonicalNumber(std::string_view text, long& value) {
  if (text.empty() || text.size() > 10 || (text.size() > 1 && text[0] == '0')) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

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
  return folder + "/." + name + "." + std::to_string(::getpid()) + "." +
         std::to_string(counter.fetch_add(1)) + std::string(kSuffix);
}

long TemporaryOwner(std::string_view fileName) {
  if (fileName.size() <= kSuffix.size() + 1 || fileName[0] != '.' ||
      fileName.substr(fileName.size() - kSuffix.size()) != kSuffix)
    return 0;
  std::string_view rest = fileName.substr(1, fileName.size() - 1 - kSuffix.size());
  size_t countDot = rest.rfind('.');
  if (countDot == std::string_view::npos) return 0;
  size_t pidDot = rest.rfind('.', countDot == 0 ? 0 : countDot - 1);
  if (pidDot == std::string_view::npos || pidDot == 0 || pidDot >= countDot) return 0;
  long count = 0, pid = 0;
  if (!CanonicalNumber(rest.substr(countDot + 1), count) ||
      !CanonicalNumber(rest.substr(pidDot + 1, countDot - pidDot - 1), pid) || pid <= 0 ||
      pid > INT_MAX)
    return 0;
  return pid;
}

void HoldTemporary(int fd) {
  // A shared lock is enough: the exclusive one a later run tries fails while it is held.
  ::flock(fd, LOCK_SH | LOCK_NB);
}

void RemoveLeftoverTemporaries(const std::string& folder) {
  static std::mutex mutex;
  static std::set<std::string> looked;
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (!looked.insert(folder).second) return;
  }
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
