// The pure part of the temporaries' names, shared by the POSIX and the Windows files.
#include <climits>
#include <mutex>
#include <set>

#include "platform/temporary_files.h"

namespace platform {
namespace {

constexpr std::string_view kSuffix = ".tmp";

// A number as std::to_string writes it: digits, no leading zero but for "0" itself.
bool CanonicalNumber(std::string_view text, long& value) {
  // Refuses forms that std::to_string does not produce, such as "007" or an empty text, so a
  // look-alike file is not taken for a temporary.
  if (text.empty() || text.size() > 10 || (text.size() > 1 && text[0] == '0')) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

}  // namespace

std::string TemporaryFileName(std::string_view name, long pid, unsigned count) {
  return "." + std::string(name) + "." + std::to_string(pid) + "." + std::to_string(count) +
         std::string(kSuffix);
}

long TemporaryOwner(std::string_view fileName) {
  if (fileName.size() <= kSuffix.size() + 1 || fileName[0] != '.' ||
      fileName.substr(fileName.size() - kSuffix.size()) != kSuffix)
    return 0;
  std::string_view rest = fileName.substr(1, fileName.size() - 1 - kSuffix.size());
  // Reads from the right, because NAME may itself hold dots: ".a.b.txt.123.4.tmp" leaves
  // "a.b.txt.123.4", which gives count 4, process 123 and the name "a.b.txt". A pidDot of 0 would
  // mean an empty NAME.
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

bool FirstLookAt(const std::string& folder) {
  static std::mutex mutex;
  static std::set<std::string> looked;
  std::lock_guard<std::mutex> lock(mutex);
  // The insert reports true only for a new entry, and the lock keeps two threads from both getting
  // it. Folders are compared as text, so "a" and "a/" count as two.
  return looked.insert(folder).second;
}

}  // namespace platform
