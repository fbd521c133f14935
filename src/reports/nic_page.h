#pragma once
// A NIC pair's page of the job report: the NIC figure of the two curves, the table of
// send and receive levels beside their difference, the contour and the deficiencies,
// the ratings of the difference and the pair's verdicts.

#include "plot/figure_layout.h"
#include "reports/job_input.h"
#include "reports/page_plan.h"

namespace reports {

NicPage PlanNicPage(const JobInput& job, const PairEntry& pair, const Paper& paper,
                    const plot::TextMeasure& measure);

}  // namespace reports
