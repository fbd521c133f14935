#pragma once
// The job report decided as values before it is drawn: its pages in order, each with
// its header and footer texts; the summary; a page a curve with its figure's layout,
// its band table as numbers, its ratings as typed values and its verdicts; a record
// file's time history; a page a NIC pair. The pages of each kind are planned in a file
// of their own (summary_page, curve_page, series_page, nic_page); this puts them in
// order and frames them.

#include <vector>

#include "plot/figure_layout.h"
#include "reports/job_input.h"
#include "reports/page_plan.h"
#include "reports/verdicts.h"

namespace reports {

// Where a page of the report comes from: a page of the summary, or the time history,
// the curve page or the NIC page of an entry of the job.
struct PageSource {
  enum class Kind { kSummary, kHistory, kCurve, kNic };
  Kind kind = Kind::kSummary;
  size_t index = 0;  // of the summary's pages, the job's inputs or its pairs
};

// The report in two steps. The plan holds what every page is made from: the summary's
// pages planned whole (they need every curve's verdict) and the entries of the job,
// each one a curve's page and ratings as values; a curve's, a record's or a pair's page
// is laid out from its entry when it is asked for (PlanPage), so that a report of many
// curves never holds all their pages at once.
struct ReportPlan {
  JobInput job;
  Paper summaryPaper;  // landscape when the summary's columns are too many upright
  std::vector<SummaryPage> summary;
  std::vector<PageSource> pages;  // in order
  size_t curvePages = 0, nicPages = 0, historyPages = 0;
  // Every verdict of the report: the worst decides the exit status.
  std::vector<Judgement> judgements;
};

// `measure` gives a text's width in points (the header shares one line between the
// company names and the title).
ReportPlan PlanJobReport(JobInput job, const plot::TextMeasure& measure);

// Page `k` of the plan (0 .. plan.pages.size() - 1) as it is drawn, its texts measured
// by `measure` as PlanJobReport's were.
PlannedPage PlanPage(const ReportPlan& plan, size_t k, const plot::TextMeasure& measure);

}  // namespace reports
