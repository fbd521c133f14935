#pragma once
// The command line of rk77-batch.

#include <array>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "batch/options.h"

namespace batch {

// What the arguments ask for: a run, the help or version text (printed, exit 0), or a
// usage error (printed with a pointer to --help, exit 2).
struct ShowText {
  std::string text;
};
struct UsageError {
  std::string message;
};
using ParsedArguments = std::variant<BatchOptions, ShowText, UsageError>;

// The file names are moved out of `args` (a run may be given thousands).
ParsedArguments ParseBatchArguments(std::vector<std::string> args);

// What --help prints.
const char* BatchUsageText();
// What --version prints: "rk77-batch " and the version.
std::string BatchVersionText();

}  // namespace batch
