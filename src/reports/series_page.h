#pragma once
// A record file's stretch as a report page: the overall level of every frame against
// time (or frame number), its statistics as lines and in a table, the stretch and its
// duration. Decided as values here; the painter draws them.

#include <string>

#include "reports/job_input.h"
#include "reports/page_plan.h"

namespace reports {

// "TRAFFIC.REC, Leq of frames 10-20, 10:00:10-10:00:20": the stretch as its Leq page
// names it (clock times when known, else seconds from frame 1 when the interval is).
std::string LeqTitle(const RecordSeriesEntry& series);

// A clock time of seconds after midnight: "10:00:10" ("10:00:10.5" for a part).
std::string ClockText(double seconds);

// The page of `series` on `paper`, its title at `top`.
HistoryPage PlanHistoryPage(const RecordSeriesEntry& series, const Paper& paper, double top);

// The level axis of levels lo to hi: whole tens with the data strictly inside.
struct LevelScale {
  double bottom, top;
};
LevelScale LevelScaleOf(double lo, double hi);

// Round steps for a time axis over `span` seconds (at most about eight ticks).
double TimeStep(double span);

}  // namespace reports
