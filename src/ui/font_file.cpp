#include "ui/font_file.h"

#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>

namespace ui {

base::Outcome<std::vector<uint8_t>> ReadFontFile(const std::string& path, size_t largest) {
  base::Outcome<int> opened = OpenFontFile(path);
  if (!opened) return base::Failure{opened.message()};
  const int fd = opened.value();
  errno = 0;
  gzFile file = gzdopen(fd, "rb");
  if (!file) {
    ::close(fd);
    return base::Failure{std::string("cannot open (") + std::strerror(errno ? errno : ENOMEM) +
                         ")"};
  }
  std::vector<uint8_t> bytes;
  uint8_t chunk[16384];
  for (;;) {
    int n = gzread(file, chunk, sizeof chunk);
    if (n < 0) {
      int code = 0;
      const char* message = gzerror(file, &code);
      std::string why = code == Z_ERRNO ? std::strerror(errno) : message;
      gzclose(file);
      return base::Failure{"cannot read (" + why + ")"};
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + n);
    if (bytes.size() > largest) {
      gzclose(file);
      return base::Failure{"not a PSF font (too large)"};
    }
  }
  gzclose(file);
  return bytes;
}

}  // namespace ui
