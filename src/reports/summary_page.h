#pragma once
// The summary of a job report as pages: page 1 opens with the measurement record (or
// says it was not given), then a table of a row a curve (its position, input, graph id,
// capture time, note, LA, a rating a method shown and a verdict a requirement), a line
// for each input left out and each NIC pair, and the verdicts counted.

#include <vector>

#include "plot/figure_layout.h"
#include "reports/job_input.h"
#include "reports/page_plan.h"
#include "reports/verdicts.h"

namespace reports {

struct SummaryPlan {
  Paper paper;  // the job's paper, turned when the columns are too many upright
  std::vector<SummaryPage> pages;
};

// `verdicts`: every verdict of the report, counted under the table.
SummaryPlan PlanSummary(const JobInput& job, const std::vector<Judgement>& verdicts,
                        const plot::TextMeasure& measure);

}  // namespace reports
