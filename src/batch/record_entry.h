#pragma once
// A record file (or a stretch FILE.REC@A-B) as the report and the workbook give it:
// the overall level of each frame and the statistics of the stretch, with the time
// between frames and the clock time of frame 1 when the command line gave them.

#include <optional>
#include <string>

#include "batch/inputs.h"
#include "core/outcome.h"
#include "reports/job_plan.h"

namespace batch {

struct SeriesTiming {
  std::optional<double> interval, start;
  std::string startDate;
};

// The stretch `input` names (the whole file without @A-B), or why it cannot be.
core::Outcome<reports::RecordSeriesEntry> SeriesEntryOf(const InputName& input,
                                                        const SeriesTiming& timing);

// Whether `input` is a whole record file or a stretch of one (not one frame @N).
bool IsRecordStretch(const InputName& input);

}  // namespace batch
