#pragma once
// The job report's entries: every input read once, its curves laid out and rated, a
// record file's stretch with its time history, the NIC pairs fitted, and the job file's
// positions matched to the curves they name.

#include <string>
#include <variant>
#include <vector>

#include "batch/options.h"
#include "batch/progress.h"
#include "reports/job_input.h"

namespace batch {

// The report's entries: every input read once, its curves laid out and rated, and the
// NIC pairs; a refused input or pair is named on standard error as it is met, and in
// the summary.
struct Entries {
  std::vector<std::variant<reports::CurveEntry, reports::LeftOut>> inputs;
  std::vector<std::variant<reports::PairEntry, reports::LeftOut>> pairs;
  bool refused = false;
};

// The entries of the inputs (a curve, or what was left out) and of the NIC pairs, in
// the order given; `job` gives the methods and the job file's record.
Entries ReadEntries(const BatchOptions& options, const RunContext& context,
                    const reports::JobInput& job, Progress& progress);

}  // namespace batch
