#pragma once
// rk77-batch render: the graph page of each curve as a picture (PNG, PDF or SVG, the
// screen look or the report figure) in a folder, or the one page of one curve as the
// file -o names; with --history, the time-history figures.

#include "batch/options.h"

namespace batch {

int RunRender(const BatchOptions& options, const RunContext& context);

}  // namespace batch
