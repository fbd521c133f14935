#include "core/parameters_file.h"

#include <array>
#include <string>
#include <system_error>

#include "platform/dos_files.h"
#include "platform/regular_file.h"

namespace core {
namespace {

// Four lines of a path and three short names; anything much larger is not a
// parameters file.
constexpr size_t kMaxParametersFileSize = 64 * 1024;
static_assert(kMaxParametersFileSize > 4 * (kMaxParametersLineLength + 2));

}  // namespace

Outcome<Parameters> ParseParameters(std::string_view text) {
  std::array<std::string, 4> lines;
  size_t line = 0;
  for (size_t i = 0; i < text.size() && line < lines.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      ++line;
      continue;
    }
    auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127) continue;
    if (lines[line].size() == kMaxParametersLineLength) {
      return Failure{"line " + std::to_string(line + 1) + " is longer than " +
                     std::to_string(kMaxParametersLineLength) + " characters"};
    }
    lines[line] += c;
  }
  return Parameters{lines[0], lines[1], lines[2], lines[3]};
}

std::string FormatParameters(const Parameters& p) {
  return p.dataDirectory + "\r\n" + p.companyName1 + "\r\n" + p.companyName2 + "\r\n" +
         p.reservedLine + "\r\n";
}

std::filesystem::path ParametersFilePath(const platform::Environment& environment) {
  std::filesystem::path local = platform::ResolveDosPath(kParametersFile);
  std::error_code error;
  if (std::filesystem::exists(std::filesystem::symlink_status(local, error))) return local;
  std::string folder = platform::UserSettingsFolder(environment);
  if (!folder.empty()) return std::filesystem::path(folder) / kParametersFile;
  return std::filesystem::path(kParametersFile);
}

Outcome<Parameters> ReadParametersFile(const std::filesystem::path& path) {
  Outcome<std::string> text = platform::ReadRegularFile(path, kMaxParametersFileSize);
  if (!text) return Failure{text.message()};
  return ParseParameters(text.value());
}

Status WriteParametersFile(const std::filesystem::path& path, const Parameters& parameters) {
  std::error_code made;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), made);
  if (made) return Failure{"Cannot make " + path.parent_path().string() + ": " + made.message()};
  return platform::WriteFileAtomically(path.string(), FormatParameters(parameters));
}

}  // namespace core
