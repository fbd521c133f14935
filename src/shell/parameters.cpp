#include "shell/parameters.h"

#include <array>

#include "core/shared_screens.h"
#include "platform/dos_files.h"
#include "platform/regular_file.h"
#include "ui/toolkit.h"

namespace shell {
namespace {

constexpr size_t kMaxLineLength = 255;
constexpr size_t kPathFieldWidth = 78;  // the inner width of the work window
// Four lines of a path and three short names; anything much larger is not a
// parameters file.
constexpr size_t kMaxParametersFileSize = 64 * 1024;

std::string TrimRight(std::string_view text) {
  size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  return std::string(text.substr(0, end));
}

// The text left-aligned in a field of exactly `width` characters.
std::string FieldText(std::string_view text, size_t width) {
  std::string field(text.substr(0, std::min(text.size(), width)));
  field.resize(width, ' ');
  return field;
}

}  // namespace

core::Parameters ParseParameters(std::string_view text) {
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
  return core::Parameters{lines[0], lines[1], lines[2], lines[3]};
}

std::string FormatParameters(const core::Parameters& p) {
  return p.dataDirectory + "\r\n" + p.companyName1 + "\r\n" + p.companyName2 + "\r\n" +
         p.reservedLine + "\r\n";
}

std::string ReadParameters(core::ProgramState& state) {
  if (platform::FileExists("RK77.PRM") == 0) return "";
  std::string why;
  auto text = platform::ReadRegularFile(platform::ResolveDosPath(kParametersFile),
                                        kMaxParametersFileSize, &why);
  if (!text) return why;
  state.parameters = ParseParameters(*text);
  return "";
}

bool WriteParameters(const core::ProgramState& state, std::string* error) {
  return platform::WriteFileAtomically(kParametersFile, FormatParameters(state.parameters), error);
}

std::string NormalisedDataDirectory(std::string_view typed) {
  std::string directory = TrimRight(typed);
  if (directory.empty()) directory = ".\\";
  if (directory.back() != '\\') directory += '\\';
  return directory;
}

void ChangeParameters(core::ProgramState& state) {
  ui::Toolkit& kit = state.kit;
  core::Parameters& p = state.parameters;
  constexpr int kOptions = 4481;

  kit.OpenWindow(1, 2, 80, 25, 10, ui::kColourNormal, "", 1);
  kit.ClearWindow(1);
  kit.WriteWindow(1, "~~" + std::string(kVersionLine));
  kit.WriteWindow(1, "~~Current Path Spec to IBM Data Directory = " + p.dataDirectory);
  // A path gets a line of its own, the work window's whole width, so that a Linux
  // path fits; a stored path longer still is kept whole unless it is edited.
  kit.WriteWindow(1, "~Enter New Path for IBM Data Directory - ~");
  std::string field = FieldText(p.dataDirectory, kPathFieldWidth);
  const std::string offered = field;
  kit.WINPUT(1, field, 0, kOptions, 0, "");
  bool cut = p.dataDirectory.size() > kPathFieldWidth;
  p.dataDirectory = NormalisedDataDirectory(cut && field == offered ? p.dataDirectory : field);
  kit.WriteWindow(1, "~New path for IBM Data Directory = " + p.dataDirectory);

  kit.WriteWindow(1, "~~Current Company Name 1 = " + p.companyName1);
  kit.WriteWindow(1, "~Enter New Company Name 1 - ");
  field = FieldText(p.companyName1, 14);
  kit.WINPUT(1, field, 0, kOptions, 0, "");
  p.companyName1 = TrimRight(field);

  kit.WriteWindow(1, "~~Current Company Name 2 = " + p.companyName2);
  kit.WriteWindow(1, "~Enter New Company Name 2 - ");
  field = FieldText(p.companyName2, 14);
  kit.WINPUT(1, field, 0, kOptions, 0, "");
  p.companyName2 = TrimRight(field);

  kit.CloseWindow(1);
  std::string error;
  if (!WriteParameters(state, &error)) {
    core::ShowOkMessage(state, " The parameters were not saved: " + error + ".");
  }
}

}  // namespace shell
