#include "core/parameters_file.h"

#include <array>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/dos_files.h"

namespace core {
namespace {

constexpr size_t kMaxLineLength = 255;

}  // namespace

Parameters ParseParameters(std::string_view text) {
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
    if (lines[line].size() < kMaxLineLength) lines[line] += c;
  }
  return Parameters{lines[0], lines[1], lines[2], lines[3]};
}

std::string FormatParameters(const Parameters& p) {
  return p.dataDirectory + "\r\n" + p.companyName1 + "\r\n" + p.companyName2 + "\r\n" +
         p.reservedLine + "\r\n";
}

std::filesystem::path ParametersFilePath(const platform::Environment& environment) {
  if (platform::FileExists(kParametersFile) == 1) return platform::ResolveDosPath(kParametersFile);
  const char* config = environment ? environment("XDG_CONFIG_HOME") : nullptr;
  // A relative XDG_CONFIG_HOME is invalid and is ignored, as the convention says.
  if (config && config[0] == '/') return std::filesystem::path(config) / "rk77" / kParametersFile;
  const char* home = environment ? environment("HOME") : nullptr;
  if (home && home[0] == '/')
    return std::filesystem::path(home) / ".config" / "rk77" / kParametersFile;
  return std::filesystem::path(kParametersFile);
}

Parameters ReadParametersFile(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return {};
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return {};
  return ParseParameters(text);
}

bool WriteParametersFile(const std::filesystem::path& path, const Parameters& parameters,
                         std::string* error) {
  std::error_code made;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), made);
  if (made) {
    if (error) *error = "Cannot make " + path.parent_path().string() + ": " + made.message();
    return false;
  }
  return platform::WriteFileAtomically(path.string(), FormatParameters(parameters), error);
}

}  // namespace core
