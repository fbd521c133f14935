#pragma once
// The parameters file "rk77.prm" (see core/parameters_file.h for where it is kept) and
// the "Change Default Parameters" command.

#include <string>
#include <string_view>

#include "core/parameters_file.h"
#include "core/program_state.h"

namespace shell {

using core::FormatParameters;
using core::kParametersFile;
using core::ParseParameters;

// The program's version line, as Change Default Parameters and --version show it.
inline constexpr std::string_view kVersionLine = "RK77-PC Version 2.6 (48Gr 8/94 - XR 2.0)";

// Fills state.parameters from the file when it exists. A file that cannot be read, or
// that is not a regular file of a sensible size (a folder, a pipe, a device), leaves
// them as they are and fails with the reason.
core::Status ReadParameters(core::ProgramState& state);

// Replaces the file; fails with a message when it cannot be written.
core::Status WriteParameters(const core::ProgramState& state);

// "Change Default Parameters".
void ChangeParameters(core::ProgramState& state);

// The data directory as typed: trailing blanks removed, ".\" when empty; a path
// without "/" (DOS style, "C:\DATA") gets a "\" added when it does not end in one, a
// Linux path ("/home/ann/data") is kept as it is.
std::string NormalisedDataDirectory(std::string_view typed);

}  // namespace shell
