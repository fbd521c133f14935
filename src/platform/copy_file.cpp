#include "platform/copy_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/dos_files.h"

namespace platform {

CopyFile::~CopyFile() {
  Abandon();
}

bool CopyFile::Create(std::string_view dosPath, std::string& error) {
  Abandon();
  target_ = ResolveDosPath(dosPath);
  std::string name = target_.filename().string();
  if (name.empty() || name == "." || name == "..") {
    error = std::strerror(EISDIR);
    return false;
  }
  struct stat old {};
  replacing_ = ::stat(target_.c_str(), &old) == 0;
  if (replacing_ && S_ISDIR(old.st_mode)) {
    error = "a folder has that name";
    return false;
  }
  if (!replacing_) {
    fd_ = ::open(target_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  } else {
    fd_ = CreateTemporaryBeside(target_, temp_);
    if (fd_ >= 0) ::fchmod(fd_, old.st_mode & 07777);
  }
  if (fd_ < 0) {
    error = std::strerror(errno);
    temp_.clear();
    return false;
  }
  return true;
}

bool CopyFile::Append(std::string_view bytes, std::string& error) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? std::strerror(errno) : "nothing could be written";
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool CopyFile::Finish(std::string& error) {
  int code = 0;
  if (fd_ >= 0 && ::close(fd_) != 0) code = errno;
  fd_ = -1;
  if (code == 0 && !temp_.empty() && ::rename(temp_.c_str(), target_.c_str()) != 0) code = errno;
  if (code != 0) {
    error = std::strerror(code);
    Abandon();
    return false;
  }
  temp_.clear();
  return true;
}

void CopyFile::Abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
}

}  // namespace platform
