#pragma once
// A whole rk77-batch run: the inputs read, worked on every core, the results written in
// the order the inputs were named, each refused input named on standard error.

#include <cstdio>

#include "batch/cli.h"

namespace batch {

inline constexpr int kExitDone = 0;
inline constexpr int kExitSomeRefused = 1;
inline constexpr int kExitUsage = 2;

// Where a run's text goes and what it knows of its surroundings.
struct RunContext {
  std::FILE* out = stdout;
  std::FILE* err = stderr;
  bool progressBar = false;     // standard error is a terminal
  std::string fontPath;         // the 8 x 8 font of the page drawing
  core::Parameters parameters;  // the company names of the title block
};

// Runs the command; the exit status.
int RunBatch(BatchOptions options, const RunContext& context);

// Writes out what `out` holds at the end of a run; when it cannot take it all, says so
// on `err` with the reason and makes a successful `status` 1.
int FinishOutput(std::FILE* out, std::FILE* err, int status);

}  // namespace batch
