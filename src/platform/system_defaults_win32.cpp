// Windows: COM1 and COM2 are the system's own names, the font and DejaVu Sans are in
// the "fonts" folder beside the program, settings in %APPDATA%\RK77, data in the
// user's Documents\RK77.
#include <shlobj.h>
#include <windows.h>

#include <string>

#include "platform/options.h"
#include "platform/wide_text.h"

namespace platform {
namespace {

std::string ProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return ".";
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  size_t cut = path.find_last_of(L"\\/");
  return cut == std::wstring::npos ? "." : Utf8Text(path.substr(0, cut));
}

const std::string& FontPath() {
  static const std::string path = ProgramFolder() + "\\fonts\\Uni2-VGA8.psf.gz";
  return path;
}

}  // namespace

const char* const kDefaultCom1 = "COM1";
const char* const kDefaultCom2 = "COM2";
const char* const kDefaultFont = FontPath().c_str();
const char* const kPathSeparators = "\\/";
const bool kDriveLetters = true;

std::string UserSettingsFolder(const Environment& environment) {
  const char* appData = environment ? environment("APPDATA") : nullptr;
  if (appData && *appData) return std::string(appData) + "\\RK77";
  return {};
}

std::string DefaultDataDirectory() {
  PWSTR documents = nullptr;
  std::string folder;
  if (SHGetKnownFolderPath(FOLDERID_Documents, KF_FLAG_CREATE, nullptr, &documents) == S_OK)
    folder = Utf8Text(documents) + "\\RK77";
  CoTaskMemFree(documents);
  if (folder.empty()) return {};
  CreateDirectoryW(WidePath(folder).c_str(), nullptr);
  return folder + "\\";
}

}  // namespace platform
