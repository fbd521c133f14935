/*
 * Supplies the Unix-style defaults for ports, font and path syntax, and picks the settings folder
 * from the environment: an absolute XDG_CONFIG_HOME first, then an absolute HOME, else an empty
 * string.
 */
#include <string>

#include "platform/options.h"

namespace platform {

const char* const kDefaultCom1 = "/dev/ttyS0";
const char* const kDefaultCom2 = "/dev/ttyS1";
const char* const kDefaultFont = "/usr/share/consolefonts/Uni2-VGA8.psf.gz";
const char* const kPathSeparators = "/";
const bool kDriveLetters = false;

std::string UserSettingsFolder(const Environment& environment) {
  const char* config = environment ? environment("XDG_CONFIG_HOME") : nullptr;
  // A relative XDG_CONFIG_HOME is invalid and is ignored, as the convention says.
  if (config && config[0] == '/') return std::string(config) + "/rk77";
  const char* home = environment ? environment("HOME") : nullptr;
  if (home && home[0] == '/') return std::string(home) + "/.config/rk77";
  return {};
}

std::string DefaultDataDirectory() {
  // No folder is chosen or created here; the result is empty.
  return {};
}

}  // namespace platform
