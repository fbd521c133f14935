#pragma once
// Windows only: file names are UTF-8 inside the program and UTF-16 at every call of
// the system, and the system's error codes are told in the words the program uses on
// every platform.

#include <string>
#include <string_view>

namespace platform {

// UTF-16 of a UTF-8 text; a byte that is not part of UTF-8 becomes U+FFFD.
std::wstring WideText(std::string_view utf8);
// UTF-8 of a UTF-16 text.
std::string Utf8Text(std::wstring_view wide);
// A path for the wide calls: "/" as "\", and a long absolute path with the "\\?\"
// prefix that lifts the 260-character limit.
std::wstring WidePath(std::string_view utf8);
// The same made absolute (from the current folder), for the calls that take no
// relative names.
std::wstring FullWidePath(std::string_view utf8);

// The errno value closest to a Windows error code (ERROR_FILE_NOT_FOUND is ENOENT,
// ERROR_ACCESS_DENIED EACCES, a full disk ENOSPC, ...), EIO for the rest.
int ErrnoOf(unsigned long windowsError);
// The reason of a Windows error code as a message says it: the C library's text of
// its errno value, or the situation itself ("it is in use by another program").
std::string WindowsReason(unsigned long windowsError);

}  // namespace platform
