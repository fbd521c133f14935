#include "platform/terminal.h"

#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <clocale>
#include <cstdint>
#include <string>

namespace platform {

bool IsTerminal(std::FILE* stream) {
  return isatty(fileno(stream)) == 1;
}

size_t TerminalColumns(std::FILE* stream) {
  struct winsize size {};
  if (ioctl(fileno(stream), TIOCGWINSZ, &size) == 0 && size.ws_col > 20) return size.ws_col;
  return 80;
}

bool LocalePaperIsLetter() {
  // glibc gives the paper of LC_PAPER (or LANG) in millimetres; letter is 216 wide.
  const char* saved = std::setlocale(LC_PAPER, nullptr);
  std::string previous = saved ? saved : "C";
  bool letter = false;
  if (std::setlocale(LC_PAPER, "")) {
    auto width = reinterpret_cast<intptr_t>(nl_langinfo(_NL_PAPER_WIDTH));
    letter = width == 216;
  }
  std::setlocale(LC_PAPER, previous.c_str());
  return letter;
}

}  // namespace platform
