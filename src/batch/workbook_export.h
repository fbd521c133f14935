#pragma once
// export -o JOB.xlsx and report --xlsx: the curves named (or the report's entries) as a
// workbook (batch/workbook.h).

#include <string>

#include "batch/options.h"
#include "core/outcome.h"
#include "reports/job_plan.h"

namespace batch {

// export FILE... -o JOB.xlsx: every curve's band levels, overall levels and the ratings
// of the report's published methods; each record file or stretch named also as a row
// of statistics.
int RunExportWorkbook(const BatchOptions& options, const RunContext& context);

// The report's entries as the workbook beside its PDF, rated with the report's methods.
core::Status WriteReportWorkbook(const reports::JobInput& job, const std::string& path);

// JOB.pdf -> JOB.xlsx.
std::string WorkbookBeside(const std::string& pdf);

}  // namespace batch
