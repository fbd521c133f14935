#pragma once
// The parameters file "rk77.prm": data directory, two company names and one reserved
// line, each ended by CR LF. It is read from and written to the current folder when
// one is there, as the analyzer's earlier PC software kept it, and otherwise from and
// to the user's configuration folder, so the program started anywhere keeps its
// settings.

#include <filesystem>
#include <string>
#include <string_view>

#include "core/outcome.h"
#include "core/parameters.h"
#include "platform/options.h"

namespace core {

inline constexpr std::string_view kParametersFile = "rk77.prm";

// The longest line the file holds: a Linux path (PATH_MAX less its terminating zero).
inline constexpr size_t kMaxParametersLineLength = 4095;

// The parameters a file's text holds: up to four lines ended by CR LF, LF or CR; missing
// lines stay empty and lines past the fourth are ignored. Control characters are
// dropped, so that a damaged file still starts the program with what could be read.
// A line longer than kMaxParametersLineLength is not cut (that would change the
// setting): it fails with the reason.
Outcome<Parameters> ParseParameters(std::string_view text);

// The file's text for the parameters: four lines, each ended by CR LF.
std::string FormatParameters(const Parameters& parameters);

// Where the file is read and written: rk77.prm of the current folder (any case of its
// letters) when there is an entry of that name; otherwise $XDG_CONFIG_HOME/rk77/rk77.prm, or
// $HOME/.config/rk77/rk77.prm; the current folder when neither variable is set.
std::filesystem::path ParametersFilePath(const platform::Environment& environment);

// The parameters of the file at `path`. A file that cannot be read, or that is not a
// regular file of a sensible size (a folder, a pipe, a device), fails with the reason.
Outcome<Parameters> ReadParametersFile(const std::filesystem::path& path);

// Replaces the file at `path` whole, making its folder first when needed; fails with a
// message when it cannot be written.
Status WriteParametersFile(const std::filesystem::path& path, const Parameters& parameters);

}  // namespace core
