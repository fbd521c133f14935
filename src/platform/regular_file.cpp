#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

namespace platform {
namespace {

std::string KindProblem(const struct stat& info) {
  if (S_ISDIR(info.st_mode)) return "it is a folder";
  if (!S_ISREG(info.st_mode)) return "it is not a regular file";
  return "";
}

void Say(std::string* why, std::string text) {
  if (why) *why = std::move(text);
}

}  // namespace

std::string SizeText(size_t bytes) {
  constexpr size_t kMiB = size_t{1} << 20;
  if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
  return std::to_string(bytes) + " bytes";
}

std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, size_t maxBytes,
                                           std::string* why) {
  // The kind is checked before the open, so a FIFO or a device is never opened,
  // and again on the open file, in case the path was changed in between.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    Say(why, std::strerror(errno));
    return std::nullopt;
  }
  if (std::string problem = KindProblem(info); !problem.empty()) {
    Say(why, problem);
    return std::nullopt;
  }
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    Say(why, std::strerror(errno));
    return std::nullopt;
  }
  std::string text;
  std::string problem;
  if (::fstat(fd, &info) != 0) {
    problem = std::strerror(errno);
  } else {
    problem = KindProblem(info);
  }
  const std::string tooLarge = "it is larger than " + SizeText(maxBytes);
  if (problem.empty() && static_cast<uint64_t>(info.st_size) > maxBytes) problem = tooLarge;
  // Read to the end, but never more than the bound: the file may grow meanwhile.
  char buffer[65536];
  while (problem.empty()) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      problem = std::strerror(errno);
    } else if (got == 0) {
      break;
    } else if (text.size() + static_cast<size_t>(got) > maxBytes) {
      problem = tooLarge;
    } else {
      text.append(buffer, static_cast<size_t>(got));
    }
  }
  ::close(fd);
  if (!problem.empty()) {
    Say(why, problem);
    return std::nullopt;
  }
  return text;
}

}  // namespace platform
