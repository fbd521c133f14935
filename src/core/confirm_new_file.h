#pragma once
// The question asked before a file of the data directory is written over: overwrite,
// write under a new name, or abort. Graph files and the spreadsheet export use it.

#include <string>
#include <string_view>

#include "core/program_state.h"

namespace core {

// The file name the program writes for a typed name: blanks around it removed, cut
// before its first ".", in capitals, followed by `extension` (".GRF", ".PRN").
// Empty when nothing is left before the extension.
std::string FileNameWithExtension(std::string_view typed, std::string_view extension);

// The extension of a file name from its first "." on (".GRF"), or empty.
std::string_view ExtensionOf(std::string_view name);

// Asks in work window 1 when data-directory file `name` exists. Returns true when the
// caller may write the file under `name` (unchanged, or the new name the user gave,
// which keeps the extension of the name passed in); false when nothing may be written.
// `kind` is the word of the messages ("Graph", "Lotus").
bool ConfirmNewFile(ProgramState& state, std::string& name, std::string_view kind);

}  // namespace core
