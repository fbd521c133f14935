#pragma once
// A curve's page of the job report: its title line, the report figure of its page laid
// out, the band table as numbers (level, the rated criterion curve and the excess), the
// ratings with the figures behind them, its verdicts and its notes.

#include "plot/figure_layout.h"
#include "reports/job_input.h"
#include "reports/page_plan.h"

namespace reports {

CurvePage PlanCurvePage(const JobInput& job, const CurveEntry& curve, const Paper& paper,
                        const plot::TextMeasure& measure);

}  // namespace reports
