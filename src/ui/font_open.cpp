#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "ui/font_file.h"

namespace ui {

base::Outcome<int> OpenFontFile(const std::string& path) {
  // Only a regular file is read: a pipe nobody writes would block start-up for ever.
  // The open does not wait for a writer, and the kind is checked on what was opened.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return base::Failure{std::string("cannot open (") + std::strerror(errno) + ")"};
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    bool folder = S_ISDIR(info.st_mode);
    ::close(fd);
    return base::Failure{std::string("cannot read (") +
                         (folder ? "it is a folder" : "it is not a regular file") + ")"};
  }
  return fd;
}

}  // namespace ui
