// Windows: the console's width, and the paper of the user's regional settings.
#include <io.h>
#include <windows.h>

#include "platform/terminal.h"

namespace platform {

bool IsTerminal(std::FILE* stream) {
  DWORD mode = 0;
  return GetConsoleMode(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))), &mode) != 0;
}

size_t TerminalColumns(std::FILE* stream) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  if (GetConsoleScreenBufferInfo(h, &info)) {
    int columns = info.srWindow.Right - info.srWindow.Left + 1;
    if (columns > 20) return static_cast<size_t>(columns);
  }
  return 80;
}

bool LocalePaperIsLetter() {
  wchar_t paper[8] = {};
  // DMPAPER_LETTER is 1, DMPAPER_A4 9.
  if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_IPAPERSIZE, paper, 8) > 0)
    return paper[0] == L'1' && paper[1] == L'\0';
  return false;
}

}  // namespace platform
