#pragma once
// rk77-batch report: the job report as one PDF. Every input is read once, laid out and
// rated; the report is planned (reports/job_plan.h) and its pages written in order:
//   page 1 on: the summary table (a row a curve, PASS or FAIL a requirement, the
//   inputs left out); then a page a curve (report figure, band table, ratings and the
//   figures behind them, notes); then a page a NIC pair.

#include "batch/options.h"

namespace batch {

int RunReport(const BatchOptions& options, const RunContext& context);

// The paper the locale's LC_PAPER names (A4 unless it is letter-sized).
PaperSize LocalePaper();

}  // namespace batch
