// Windows: a writer holds its temporary open without sharing its deletion, so a
// leftover is a file of the pattern whose process is gone and that the system lets
// us delete.
#include <windows.h>

#include <atomic>
#include <climits>
#include <mutex>
#include <set>

#include "platform/temporary_files.h"
#include "platform/wide_text.h"

namespace platform {
namespace {

constexpr std::string_view kSuffix = ".tmp";

bool CanonicalNumber(std::string_view text, long& value) {
  if (text.empty() || text.size() > 10 || (text.size() > 1 && text[0] == '0')) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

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
  return folder + "\\." + name + "." + std::to_string(GetCurrentProcessId()) + "." +
         std::to_string(counter.fetch_add(1)) + std::string(kSuffix);
}

long TemporaryOwner(std::string_view fileName) {
  if (fileName.size() <= kSuffix.size() + 1 || fileName[0] != '.' ||
      fileName.substr(fileName.size() - kSuffix.size()) != kSuffix)
    return 0;
  std::string_view rest = fileName.substr(1, fileName.size() - 1 - kSuffix.size());
  size_t countDot = rest.rfind('.');
  if (countDot == std::string_view::npos) return 0;
  size_t pidDot = rest.rfind('.', countDot == 0 ? 0 : countDot - 1);
  if (pidDot == std::string_view::npos || pidDot == 0 || pidDot >= countDot) return 0;
  long count = 0, pid = 0;
  if (!CanonicalNumber(rest.substr(countDot + 1), count) ||
      !CanonicalNumber(rest.substr(pidDot + 1, countDot - pidDot - 1), pid) || pid <= 0 ||
      pid > INT_MAX)
    return 0;
  return pid;
}

void HoldTemporary(int) {}

void RemoveLeftoverTemporaries(const std::string& folder) {
  static std::mutex mutex;
  static std::set<std::string> looked;
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (!looked.insert(folder).second) return;
  }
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
