#pragma once
// The job report's pages drawn from their plan with the pen: a PDF page after page,
// each of its planned size. It maps the plan's places to the page and writes its
// numbers as the tables show them; it decides nothing.

#include <functional>

#include "encode/pen.h"
#include "reports/job_plan.h"

namespace reports {

// `pen` draws on a PDF surface; `pageDone` is called after each page.
void DrawPlan(const ReportPlan& plan, encode::Pen& pen, const std::function<void()>& pageDone = {});

}  // namespace reports
