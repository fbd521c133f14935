#pragma once
// A whole rk77-batch run: the inputs read, worked on every core, the results written in
// the order the inputs were named, each refused input named on standard error.

#include <cstdio>

#include "batch/cli.h"
#include "batch/options.h"

namespace batch {

// Runs the command; the exit status.
int RunBatch(BatchOptions options, const RunContext& context);

// Writes out what `out` holds at the end of a run; when it cannot take it all, says so
// on `err` with the reason and makes a successful `status` 1.
int FinishOutput(std::FILE* out, std::FILE* err, int status);

}  // namespace batch
