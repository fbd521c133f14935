#pragma once
// Every page of a job report's plan laid out, in order, as the PDF would hold them.

#include <vector>

#include "reports/job_plan.h"

namespace testing_support {

inline std::vector<reports::PlannedPage> PlannedPages(const reports::ReportPlan& plan,
                                                      const plot::TextMeasure& measure) {
  std::vector<reports::PlannedPage> pages;
  for (size_t k = 0; k < plan.pages.size(); ++k)
    pages.push_back(reports::PlanPage(plan, k, measure));
  return pages;
}

}  // namespace testing_support
