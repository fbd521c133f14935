#include "platform/dos_files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <system_error>

#include "platform/options.h"
#include "platform/output_file.h"
#include "platform/regular_file.h"
#include "ui/text.h"

namespace platform {
namespace fs = std::filesystem;
namespace {

using ui::UpperCase;

bool SameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return UpperCase(x) == UpperCase(y);
         });
}

char LowerCase(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

std::string_view DropDrive(std::string_view path) {
  bool letter = path.size() >= 2 &&
                ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  if (letter && path[1] == ':') path.remove_prefix(2);
  return path;
}

// Names of at most this many letters are found by looking up each spelling (64 at
// most) instead of listing the folder, which may hold thousands of entries: the
// parameters file is looked for in the current folder at every start.
constexpr size_t kMostLettersLookedUp = 6;

// MatchEntry's answer from a look-up of every spelling of `part` (its letters at
// `letters` in either case): the first in name order of those there, links that lead
// nowhere included, as a listing shows them. A folder that cannot be listed has none.
std::optional<std::string> MatchByLookups(const fs::path& folder, const std::string& part,
                                          const std::vector<size_t>& letters) {
  const fs::path where = folder.empty() ? fs::path(".") : folder;
  std::error_code error;
  if (!fs::is_directory(where, error)) return std::nullopt;
  std::optional<std::string> best;
  std::string spelling = part;
  for (size_t mask = 0; mask < (size_t{1} << letters.size()); ++mask) {
    for (size_t k = 0; k < letters.size(); ++k) {
      char c = part[letters[k]];
      spelling[letters[k]] = (mask >> k) & 1 ? UpperCase(c) : LowerCase(c);
    }
    if (fs::exists(fs::symlink_status(where / spelling, error)) && (!best || spelling < *best))
      best = spelling;
  }
  return best;
}

// The entry of `folder` named `part` whatever its case: the exact name when it exists,
// otherwise the first case-insensitive match in name order (so the choice does not
// depend on the directory's order), otherwise nothing.
std::optional<std::string> MatchEntry(const fs::path& folder, const std::string& part) {
  std::error_code ec;
  if (fs::exists(folder / part, ec)) return part;
  std::vector<size_t> letters;
  for (size_t i = 0; i < part.size(); ++i)
    if (UpperCase(part[i]) != LowerCase(part[i])) letters.push_back(i);
  if (letters.size() <= kMostLettersLookedUp) return MatchByLookups(folder, part, letters);
  std::optional<std::string> best;
  fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (SameLetters(name, part) && (!best || name < *best)) best = name;
  }
  return best;
}

// Splits the extension off at the last ".".
std::pair<std::string_view, std::string_view> SplitName(std::string_view name) {
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {name, {}};
  return {name.substr(0, dot), name.substr(dot + 1)};
}

// One part (base or extension) of a DOS wildcard match.
bool MatchesPart(std::string_view pattern, std::string_view text) {
  size_t t = 0;
  for (char p : pattern) {
    if (p == '*') return true;
    if (p == '?') {
      if (t < text.size()) ++t;  // at the end of the part "?" matches nothing
      continue;
    }
    if (t >= text.size() || UpperCase(p) != UpperCase(text[t])) return false;
    ++t;
  }
  return t == text.size();
}

}  // namespace

fs::path ResolveDosPath(std::string_view dosPath) {
  std::string_view rest = DropDrive(dosPath);
  fs::path result;
  // Where drives are real the path stays on its drive ("C:" then its root, or its
  // current folder).
  if (kDriveLetters && rest.size() != dosPath.size())
    result = std::string(dosPath.substr(0, dosPath.size() - rest.size()));
  if (!rest.empty() && IsSeparator(rest.front())) result += "/";
  bool matching = true;  // false once a part does not exist: the rest is taken as given
  while (!rest.empty()) {
    size_t end = 0;
    while (end < rest.size() && !IsSeparator(rest[end])) ++end;
    std::string part(rest.substr(0, end));
    rest.remove_prefix(end < rest.size() ? end + 1 : end);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      result /= part;
      continue;
    }
    std::optional<std::string> found;
    if (matching) found = MatchEntry(result, part);
    if (!found) matching = false;
    result /= found ? *found : part;
  }
  return result.empty() ? fs::path(".") : result;
}

int FileExists(std::string_view dosPath) {
  if (DropDrive(dosPath).empty()) return 0;
  std::error_code ec;
  fs::file_status status = fs::status(ResolveDosPath(dosPath), ec);
  if (ec || !fs::exists(status)) return 0;
  return fs::is_directory(status) ? 2 : 1;
}

bool MatchesDosPattern(std::string_view pattern, std::string_view name) {
  auto [nameBase, nameExt] = SplitName(name);
  std::string_view patternBase = pattern, patternExt;
  if (size_t dot = pattern.rfind('.'); dot != std::string_view::npos) {
    patternBase = pattern.substr(0, dot);
    patternExt = pattern.substr(dot + 1);
  } else if (!pattern.empty() && pattern.back() == '*') {
    patternExt = "*";  // "*" and "R*" also take names with an extension
  }
  return MatchesPart(patternBase, nameBase) && MatchesPart(patternExt, nameExt);
}

bool IsPlainDosName(std::string_view name) {
  auto allowed = [](char c) {
    // Printable ASCII only: the names are shown in code page 437 cells and must
    // come back unchanged when typed.
    auto u = static_cast<unsigned char>(c);
    if (u <= 32 || u >= 127) return false;
    return std::strchr("*?\"<>|:+=;,[]/\\.", c) == nullptr;
  };
  size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
  if (base.empty() || base.size() > 8) return false;
  if (dot != std::string_view::npos && (ext.empty() || ext.size() > 3)) return false;
  return std::all_of(base.begin(), base.end(), allowed) &&
         std::all_of(ext.begin(), ext.end(), allowed);
}

std::vector<DirEntry> FindFiles(std::string_view dosPattern, int attributes) {
  std::string_view pattern = kDriveLetters ? dosPattern : DropDrive(dosPattern);
  std::string_view folderPart;
  size_t cut = pattern.find_last_of("\\/");
  if (cut != std::string_view::npos) {
    folderPart = pattern.substr(0, cut + 1);
    pattern.remove_prefix(cut + 1);
  }
  std::vector<DirEntry> entries;
  if (pattern.empty()) return entries;
  fs::path folder = folderPart.empty() ? fs::path(".") : ResolveDosPath(folderPart);

  std::set<std::string> seen;  // names that differ only in case are listed once
  std::error_code ec;
  fs::directory_iterator it(folder, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (!IsPlainDosName(name) || !MatchesDosPattern(pattern, name)) continue;
    std::error_code statusError;
    fs::file_status status = fs::status(it->path(), statusError);
    if (statusError) continue;
    bool directory = fs::is_directory(status);
    if (directory ? (attributes & 16) == 0 : !fs::is_regular_file(status)) continue;
    std::string upper = UpperCase(name);
    if (!seen.insert(upper).second) continue;
    entries.push_back({upper, directory});
  }
  return entries;
}

namespace {

// Up to `length` bytes from `offset`, or why the file cannot be read. A folder keeps the
// system's words for it.
base::Outcome<std::vector<uint8_t>> ReadBytes(std::string_view dosPath, uint64_t offset,
                                              size_t length) {
  ReadError problem;
  auto bytes = ReadRegularFileRange(ResolveDosPath(dosPath), offset, length, &problem);
  if (bytes) return std::move(*bytes);
  std::string why =
      problem.kind == ReadError::Kind::kFolder ? std::strerror(EISDIR) : problem.text();
  return base::Failure{"Cannot read " + std::string(dosPath) + ": " + why};
}

}  // namespace

base::Outcome<std::vector<uint8_t>> ReadFileBlock(std::string_view dosPath, uint64_t offset,
                                                  size_t length) {
  base::Outcome<std::vector<uint8_t>> block = ReadBytes(dosPath, offset, length);
  if (block) block.value().resize(length, 0);  // past the end reads as zero
  return block;
}

base::Outcome<std::vector<uint8_t>> ReadFilePrefix(std::string_view dosPath, size_t maxLength) {
  return ReadBytes(dosPath, 0, maxLength);
}

base::Status WriteFileAtomically(std::string_view dosPath, std::string_view contents) {
  // What the program writes in the data directory (graphs, spreadsheets, parameters)
  // is the user's own data: it is on the disk before it replaces the old file.
  ReplacingFile file;
  base::Status done = file.open(ResolveDosPath(dosPath).string(), Durability::kSynced);
  if (done) done = file.write(contents);
  if (done) done = file.commit();
  if (!done) return base::Failure{"Cannot write " + std::string(dosPath) + ": " + file.reason()};
  return done;
}

}  // namespace platform
