#pragma once
// rk77-batch history: the level of each frame of a record file and the statistics of
// the stretch, as a table, CSV or JSON; and render --history, the same as a figure.

#include <string>

#include "batch/options.h"
#include "history/record_series.h"

namespace batch {

int RunHistory(const BatchOptions& options, const RunContext& context);

// render --style report --history: the time history figure of each record file (or
// stretch FILE.REC@A-B) named, as DIR/NAME-history.png (.pdf, .svg) or as the one file
// -o names.
int RunHistoryFigures(const BatchOptions& options, const RunContext& context);

// The record file at `path` as a series, or why not.
core::Outcome<history::RecordSeries> ReadSeriesFile(const std::string& path);

}  // namespace batch
