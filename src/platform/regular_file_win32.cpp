// Windows: the reader of outside files, on the wide calls of the system. A device
// name (CON, NUL, COM1, "\\.\..."), a pipe or a folder is refused before it is opened,
// and what was opened is checked again (GetFileType), in case the path changed.
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "platform/regular_file.h"
#include "platform/wide_text.h"

namespace platform {
namespace {

ReadError SystemError(int code) {
  return ReadError{ReadError::Kind::kSystem, code};
}

// True for a path the system takes as a device whatever the folder: "\\.\X", "\\?\X"
// not on a drive, and the reserved names (CON, PRN, AUX, NUL, COM1..9, LPT1..9), also
// with an extension.
bool NamesDevice(std::string_view path) {
  if (path.starts_with("\\\\.\\") || path.starts_with("//./")) return true;
  size_t cut = path.find_last_of("\\/:");
  std::string_view name = cut == std::string_view::npos ? path : path.substr(cut + 1);
  name = name.substr(0, name.find('.'));
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  std::string upper(name);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL" || upper == "CONIN$" ||
      upper == "CONOUT$")
    return true;
  return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) &&
         upper[3] >= '1' && upper[3] <= '9';
}

class Handle {
 public:
  explicit Handle(HANDLE h) : h_(h) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() {
    if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
  }
  HANDLE get() const { return h_; }

 private:
  HANDLE h_;
};

HANDLE OpenRegular(const char* path, uint64_t& size, ReadError& error) {
  if (NamesDevice(path)) {
    error = ReadError{ReadError::Kind::kNotRegular};
    return INVALID_HANDLE_VALUE;
  }
  std::wstring wide = WidePath(path);
  WIN32_FILE_ATTRIBUTE_DATA attributes{};
  if (!GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &attributes)) {
    error = SystemError(ErrnoOf(GetLastError()));
    return INVALID_HANDLE_VALUE;
  }
  if (attributes.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    error = ReadError{ReadError::Kind::kFolder};
    return INVALID_HANDLE_VALUE;
  }
  HANDLE h = CreateFileW(wide.c_str(), GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    error = SystemError(ErrnoOf(GetLastError()));
    return h;
  }
  LARGE_INTEGER length{};
  if (GetFileType(h) != FILE_TYPE_DISK || !GetFileSizeEx(h, &length)) {
    CloseHandle(h);
    error = ReadError{ReadError::Kind::kNotRegular};
    return INVALID_HANDLE_VALUE;
  }
  size = static_cast<uint64_t>(length.QuadPart);
  return h;
}

// Reads up to `length` bytes from `offset`, each piece at its own position.
bool ReadAt(HANDLE h, uint64_t offset, size_t length, uint64_t fileSize,
            std::vector<uint8_t>& bytes, int& code) {
  uint64_t expected = fileSize > offset ? fileSize - offset + 1 : 1;
  bytes.resize(static_cast<size_t>(std::min<uint64_t>(length, expected)));
  size_t done = 0;
  while (done < length) {
    if (done == bytes.size()) bytes.resize(std::min(length, bytes.size() * 2));
    const DWORD asked = static_cast<DWORD>(
        std::min<size_t>(bytes.size() - done, std::numeric_limits<DWORD>::max() / 2));
    OVERLAPPED at{};
    const uint64_t position = offset + done;
    at.Offset = static_cast<DWORD>(position & 0xffffffffu);
    at.OffsetHigh = static_cast<DWORD>(position >> 32);
    DWORD n = 0;
    if (!ReadFile(h, bytes.data() + done, asked, &n, &at)) {
      DWORD error = GetLastError();
      if (error == ERROR_HANDLE_EOF) break;
      code = ErrnoOf(error);
      return false;
    }
    if (n == 0) break;
    done += n;
    if (n < asked) break;
  }
  bytes.resize(done);
  return true;
}

}  // namespace

std::optional<std::vector<uint8_t>> ReadRegularFileRange(const std::filesystem::path& path,
                                                         uint64_t offset, size_t length,
                                                         ReadError* error) {
  return ReadRegularFileRange(path.string().c_str(), offset, length, error);
}

std::optional<std::vector<uint8_t>> ReadRegularFileRange(const char* path, uint64_t offset,
                                                         size_t length, ReadError* error) {
  uint64_t size = 0;
  ReadError problem;
  Handle file(OpenRegular(path, size, problem));
  std::vector<uint8_t> bytes;
  int code = 0;
  if (file.get() != INVALID_HANDLE_VALUE && ReadAt(file.get(), offset, length, size, bytes, code))
    return bytes;
  if (file.get() != INVALID_HANDLE_VALUE) problem = SystemError(code);
  if (error) *error = problem;
  return std::nullopt;
}

}  // namespace platform
