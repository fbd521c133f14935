// Windows: the font file is opened by its UTF-16 name; a device, a pipe or a folder
// is refused (GetFileType, the attributes).
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <string>

#include "ui/font_file.h"

namespace ui {

base::Outcome<int> OpenFontFile(const std::string& path) {
  std::wstring wide(static_cast<size_t>(MultiByteToWideChar(
                        CP_UTF8, 0, path.data(), static_cast<int>(path.size()), nullptr, 0)),
                    L'\0');
  MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), wide.data(),
                      static_cast<int>(wide.size()));
  DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
    return base::Failure{"cannot read (it is a folder)"};
  HANDLE h = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    return base::Failure{error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                             ? "cannot open (No such file or directory)"
                         : error == ERROR_ACCESS_DENIED
                             ? "cannot open (Permission denied)"
                             : "cannot open (error " + std::to_string(error) + ")"};
  }
  if (GetFileType(h) != FILE_TYPE_DISK) {
    CloseHandle(h);
    return base::Failure{"cannot read (it is not a regular file)"};
  }
  int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDONLY | _O_BINARY);
  if (fd < 0) {
    CloseHandle(h);
    return base::Failure{"cannot open (Too many open files)"};
  }
  return fd;
}

}  // namespace ui
