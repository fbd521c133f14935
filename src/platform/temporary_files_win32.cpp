// Windows: a writer holds its temporary open without sharing its deletion, so a
// leftover is a file of the pattern whose process is gone and that the system lets
// us delete.
#include <windows.h>

#include <atomic>

#include "platform/temporary_files.h"
#include "platform/wide_text.h"

namespace platform {
namespace {

bool ProcessGone(long pid) {
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  if (!process) return GetLastError() == ERROR_INVALID_PARAMETER;
  DWORD code = 0;
  bool gone = GetExitCodeProcess(process, &code) && code != STILL_ACTIVE;
  CloseHandle(process);
  return gone;
}

}  // namespace

std::string TemporaryName(const std::string& folder, const std::string& name) {
  static std::atomic<unsigned> counter{0};
  return folder + "\\" +
         TemporaryFileName(name, static_cast<long>(GetCurrentProcessId()), counter.fetch_add(1));
}

void HoldTemporary(int) {}

void RemoveLeftoverTemporaries(const std::string& folder) {
  if (!FirstLookAt(folder)) return;
  const std::wstring base = WidePath(folder) + L"\\";
  WIN32_FIND_DATAW entry{};
  HANDLE find = FindFirstFileExW((base + L".*.tmp").c_str(), FindExInfoBasic, &entry,
                                 FindExSearchNameMatch, nullptr, 0);
  if (find == INVALID_HANDLE_VALUE) return;
  const long self = static_cast<long>(GetCurrentProcessId());
  do {
    if (entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
      continue;
    long owner = TemporaryOwner(Utf8Text(entry.cFileName));
    if (owner == 0 || owner == self || !ProcessGone(owner)) continue;
    // Refused while a writer still holds it open.
    DeleteFileW((base + entry.cFileName).c_str());
  } while (FindNextFileW(find, &entry));
  FindClose(find);
}

}  // namespace platform
