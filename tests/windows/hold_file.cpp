// Holds a file open as another program would (others may read it, not replace or
// delete it) until its standard input ends: the Windows tests replace a file that is
// in use with it. Prints "HELD" once the file is open.
#include <windows.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: rk77-hold-file FILE\n");
    return 2;
  }
  std::string name = argv[1];
  std::wstring wide(
      static_cast<size_t>(MultiByteToWideChar(CP_UTF8, 0, name.c_str(), -1, nullptr, 0)), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, name.c_str(), -1, wide.data(), static_cast<int>(wide.size()));
  HANDLE h = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "rk77-hold-file: cannot open %s (error %lu)\n", argv[1], GetLastError());
    return 1;
  }
  std::printf("HELD\n");
  std::fflush(stdout);
  while (std::getchar() != EOF) {
  }
  CloseHandle(h);
  return 0;
}
