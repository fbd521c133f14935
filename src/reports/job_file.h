#pragma once
// The job file of a report (TOML): tables [job], [instrument], [[calibration]] and
// [[position]], every key optional. A key or table the file does not know, or a value
// of the wrong kind, is refused with its line, so that a misspelt key is never lost
// without a word.

#include <string>
#include <string_view>

#include "core/outcome.h"
#include "reports/job_record.h"

namespace reports {

// `text` read as a job file; `name` is how messages name the file ("JOB.toml").
core::Outcome<JobRecord> ReadJobFile(std::string_view text, std::string_view name);

// A complete job file to fill in, with every table and key.
std::string_view JobFileTemplate();

}  // namespace reports
