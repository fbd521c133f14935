#pragma once
// The job report's pages drawn from their plan with the pen: a PDF page of its planned
// size. It maps the plan's places to the page and writes its numbers as the tables show
// them; it decides nothing.

#include "encode/pen.h"
#include "reports/job_plan.h"

namespace reports {

// `pen` draws on a PDF surface: the page is drawn and shown, and the next page begins.
void DrawPage(const PlannedPage& page, encode::Pen& pen);

}  // namespace reports
