#include "platform/dos_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <limits>
#include <set>
#include <system_error>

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

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

std::string_view DropDrive(std::string_view path) {
  bool letter = path.size() >= 2 &&
                ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  if (letter && path[1] == ':') path.remove_prefix(2);
  return path;
}

// The entry of `folder` named `part` whatever its case: the exact name when it exists,
// otherwise the first case-insensitive match in name order (so the choice does not
// depend on the directory's order), otherwise nothing.
std::optional<std::string> MatchEntry(const fs::path& folder, const std::string& part) {
  std::error_code ec;
  if (fs::exists(folder / part, ec)) return part;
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

std::string Reason(int error) {
  return std::strerror(error);
}

// Writes all of `contents` to `fd`; false with errno set on failure.
bool WriteAll(int fd, std::string_view contents) {
  const char* data = contents.data();
  size_t left = contents.size();
  while (left > 0) {
    ssize_t n = ::write(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

fs::path ResolveDosPath(std::string_view dosPath) {
  std::string_view rest = DropDrive(dosPath);
  fs::path result;
  if (!rest.empty() && IsSeparator(rest.front())) result = "/";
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
  std::string_view pattern = DropDrive(dosPattern);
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

// Up to `length` bytes from `offset` into a zero-filled block; *got says how many the
// file held. nullopt (and a message in *error) when it cannot be opened or read.
std::optional<std::vector<uint8_t>> ReadBytes(std::string_view dosPath, uint64_t offset,
                                              size_t length, std::string* error, size_t* got) {
  auto fail = [&](int code) -> std::optional<std::vector<uint8_t>> {
    if (error) *error = "Cannot read " + std::string(dosPath) + ": " + Reason(code);
    return std::nullopt;
  };
  int fd = ::open(ResolveDosPath(dosPath).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(errno);
  std::vector<uint8_t> block(length, 0);
  size_t done = 0;
  while (done < length &&
         offset <= static_cast<uint64_t>(std::numeric_limits<off_t>::max()) - done) {
    ssize_t n = ::pread(fd, block.data() + done, length - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      int code = errno;
      ::close(fd);
      return fail(code);
    }
    if (n == 0) break;  // the end of the file
    done += static_cast<size_t>(n);
  }
  ::close(fd);
  *got = done;
  return block;
}

}  // namespace

std::optional<std::vector<uint8_t>> ReadFileBlock(std::string_view dosPath, uint64_t offset,
                                                  size_t length, std::string* error) {
  size_t got = 0;
  return ReadBytes(dosPath, offset, length, error, &got);  // past the end stays zero
}

std::optional<std::vector<uint8_t>> ReadFilePrefix(std::string_view dosPath, size_t maxLength,
                                                   std::string* error) {
  size_t got = 0;
  std::optional<std::vector<uint8_t>> bytes = ReadBytes(dosPath, 0, maxLength, error, &got);
  if (bytes) bytes->resize(got);
  return bytes;
}

int CreateTemporaryBeside(const fs::path& target, fs::path& temp) {
  static std::atomic<unsigned> counter{0};
  std::string name = target.filename().string();
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = target.parent_path() / ("." + name + "." + std::to_string(::getpid()) + "." +
                                   std::to_string(counter++) + ".tmp");
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  return fd;
}

bool WriteFileAtomically(std::string_view dosPath, std::string_view contents, std::string* error) {
  auto fail = [&](int code) {
    if (error) *error = "Cannot write " + std::string(dosPath) + ": " + Reason(code);
    return false;
  };
  fs::path target = ResolveDosPath(dosPath);
  std::string name = target.filename().string();
  if (name.empty() || name == "." || name == "..") return fail(EISDIR);
  fs::path folder = target.parent_path();

  struct stat old {};
  bool replacing = ::stat(target.c_str(), &old) == 0;
  if (replacing && S_ISDIR(old.st_mode)) return fail(EISDIR);

  fs::path temp;
  int fd = CreateTemporaryBeside(target, temp);
  if (fd < 0) return fail(errno);

  int code = 0;
  if (replacing && ::fchmod(fd, old.st_mode & 07777) != 0) code = errno;
  if (code == 0 && !WriteAll(fd, contents)) code = errno;
  if (code == 0 && ::fsync(fd) != 0) code = errno;
  if (::close(fd) != 0 && code == 0) code = errno;
  if (code == 0 && ::rename(temp.c_str(), target.c_str()) != 0) code = errno;
  if (code != 0) {
    ::unlink(temp.c_str());
    return fail(code);
  }
  // Make the rename itself durable; a folder that cannot be synced still has the file.
  int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace platform
