#include "shell/parameters.h"

#include <cstdlib>
#include <filesystem>

#include "core/shared_screens.h"
#include "platform/dos_files.h"
#include "ui/text.h"
#include "ui/toolkit.h"

namespace shell {
namespace {

using ui::FitToWidth;
using ui::TrimRight;

constexpr size_t kPathFieldWidth = 78;  // the inner width of the work window

std::filesystem::path ParametersPath() {
  return core::ParametersFilePath([](const char* name) { return std::getenv(name); });
}

}  // namespace

std::string ReadParameters(core::ProgramState& state) {
  std::filesystem::path path = ParametersPath();
  std::error_code error;
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, error))) return "";
  std::string why;
  std::optional<core::Parameters> read = core::ReadParametersFile(path, &why);
  if (!read) return why;
  state.parameters = *read;
  return "";
}

bool WriteParameters(const core::ProgramState& state, std::string* error) {
  return core::WriteParametersFile(ParametersPath(), state.parameters, error);
}

std::string NormalisedDataDirectory(std::string_view typed) {
  std::string directory(TrimRight(typed));
  if (directory.empty()) directory = ".\\";
  if (directory.back() != '\\') directory += '\\';
  return directory;
}

void ChangeParameters(core::ProgramState& state) {
  ui::Toolkit& kit = state.kit;
  core::Parameters& p = state.parameters;
  constexpr ui::InputOptions kOptions = ui::kPathFieldOptions;
  constexpr ui::Window kWork = ui::Window::Work;

  core::OpenWorkWindow(state, 25);
  kit.ClearWindow(kWork);
  kit.WriteWindow(kWork, "~~" + std::string(kVersionLine));
  kit.WriteWindow(kWork, "~~Current Path Spec to IBM Data Directory = " + p.dataDirectory);
  // A path gets a line of its own, the work window's whole width, so that a Linux
  // path fits; a stored path longer still is kept whole unless it is edited.
  kit.WriteWindow(kWork, "~Enter New Path for IBM Data Directory - ~");
  std::string field = FitToWidth(p.dataDirectory, kPathFieldWidth);
  const std::string offered = field;
  kit.WINPUT(kWork, field, 0, kOptions);
  bool cut = p.dataDirectory.size() > kPathFieldWidth;
  p.dataDirectory = NormalisedDataDirectory(cut && field == offered ? p.dataDirectory : field);
  kit.WriteWindow(kWork, "~New path for IBM Data Directory = " + p.dataDirectory);

  kit.WriteWindow(kWork, "~~Current Company Name 1 = " + p.companyName1);
  kit.WriteWindow(kWork, "~Enter New Company Name 1 - ");
  field = FitToWidth(p.companyName1, 14);
  kit.WINPUT(kWork, field, 0, kOptions);
  p.companyName1 = TrimRight(field);

  kit.WriteWindow(kWork, "~~Current Company Name 2 = " + p.companyName2);
  kit.WriteWindow(kWork, "~Enter New Company Name 2 - ");
  field = FitToWidth(p.companyName2, 14);
  kit.WINPUT(kWork, field, 0, kOptions);
  p.companyName2 = TrimRight(field);

  kit.CloseWindow(kWork);
  std::string error;
  if (!WriteParameters(state, &error)) {
    core::ShowOkMessage(state, " The parameters were not saved: " + error + ".");
  }
}

}  // namespace shell
