#pragma once
// The parameters file "rk77.prm" in the current folder: data directory, two company
// names and one reserved line, each ended by CR LF.

#include <string>
#include <string_view>

#include "core/program_state.h"

namespace shell {

inline constexpr std::string_view kParametersFile = "rk77.prm";

// The program's version line, as Change Default Parameters and --version show it.
inline constexpr std::string_view kVersionLine = "RK77-PC Version 2.6 (48Gr 8/94 - XR 2.0)";

// The parameters a file's text holds: up to four lines ended by CR LF, LF or CR; missing
// lines stay empty. Control characters are dropped and lines are cut at 255 characters,
// so that a damaged file still starts the program with what could be read.
core::Parameters ParseParameters(std::string_view text);

// The file's text for the parameters: four lines, each ended by CR LF.
std::string FormatParameters(const core::Parameters& parameters);

// Fills state.parameters from the file when it exists. A file that cannot be read, or
// that is not a regular file of a sensible size (a folder, a pipe, a device), leaves
// them as they are and gives the reason; empty when all is well.
std::string ReadParameters(core::ProgramState& state);

// Replaces the file; returns false with a message when it cannot be written.
bool WriteParameters(const core::ProgramState& state, std::string* error);

// "Change Default Parameters".
void ChangeParameters(core::ProgramState& state);

// The data directory as typed: trailing blanks removed, ".\" when empty, a "\" added
// when it does not end in one.
std::string NormalisedDataDirectory(std::string_view typed);

}  // namespace shell
