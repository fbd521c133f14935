// Windows: the listing by FindFirstFileExW, whose entries carry their attributes; a
// reparse point (a link) is of unknown kind.
#include <windows.h>

#include "platform/folder_kinds.h"
#include "platform/wide_text.h"

namespace platform {

bool ListFolderKinds(const std::string& folder, size_t most,
                     const std::function<void(std::string_view name, EntryKind kind)>& seen) {
  // An empty folder name lists the current folder.
  std::wstring pattern = WidePath(folder.empty() ? "." : folder);
  // The search needs a pattern ending in "\*"; the separator is added only when missing, so a path
  // already ending in one does not get two.
  if (!pattern.empty() && pattern.back() != L'\\') pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW entry{};
  HANDLE find = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch,
                                 nullptr, FIND_FIRST_EX_LARGE_FETCH);
  // File not found means the folder was there but held no match, which counts as an empty listing;
  // other errors mean it could not be listed.
  if (find == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
  size_t n = 0;
  do {
    const DWORD a = entry.dwFileAttributes;
    // A link to a folder carries both bits, so the reparse bit is tested first.
    EntryKind kind = (a & FILE_ATTRIBUTE_REPARSE_POINT) ? EntryKind::kUnknown
                     : (a & FILE_ATTRIBUTE_DIRECTORY)   ? EntryKind::kFolder
                                                        : EntryKind::kOther;
    seen(Utf8Text(entry.cFileName), kind);
  } while (++n < most && FindNextFileW(find, &entry));
  FindClose(find);
  return true;
}

}  // namespace platform
