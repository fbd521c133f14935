#include "reports/job_plan.h"

#include "plot/text_wrap.h"
#include "reports/curve_page.h"
#include "reports/nic_page.h"
#include "reports/series_page.h"
#include "reports/summary_page.h"

namespace reports {
namespace {

using encode::Align;

// The header and footer of a page: company and title, the date made and the page's
// number.
void Frame(const JobInput& job, const plot::TextMeasure& measure, PlannedPage& page, int pageNumber,
           int count) {
  const Paper& size = page.size;
  // The company names on a line of their own over the title; the report number on
  // the title's line at the right. Each is whole unless it is wider than its line.
  const double line = size.width - 2 * kMargin, gap = 12;
  const encode::Font companyFont{9, true}, titleFont{9};
  page.header.push_back({{kMargin, 29},
                         plot::FitText(job.company, companyFont, line, measure),
                         companyFont,
                         Align::kLeft,
                         line});
  std::string number;
  if (job.record && !job.record->reportNumber.empty()) {
    number = "Report " + job.record->reportNumber;
    if (!job.record->revision.empty()) number += ", revision " + job.record->revision;
    number = plot::FitText(number, titleFont, line / 2, measure);
  }
  const double numberWidth = number.empty() ? 0 : measure(number, titleFont);
  const double titleRoom = line - (number.empty() ? 0 : numberWidth + gap);
  page.header.push_back({{kMargin, 42},
                         plot::FitText(job.title, titleFont, titleRoom, measure),
                         titleFont,
                         Align::kLeft,
                         titleRoom});
  if (!number.empty())
    page.header.push_back(
        {{size.width - kMargin, 42}, number, titleFont, Align::kRight, numberWidth + 0.5});
  const double footer = size.height - kFooterTop + 14;
  page.rules = {{kMargin, size.width - kMargin, kHeaderBottom - 12},
                {kMargin, size.width - kMargin, footer - 12}};
  page.footer.push_back(
      {{kMargin, footer}, "Report made " + job.made, {8}, Align::kLeft, line / 2});
  page.footer.push_back({{size.width - kMargin, footer},
                         "Page " + std::to_string(pageNumber) + " of " + std::to_string(count),
                         {8},
                         Align::kRight,
                         line / 2});
}

}  // namespace

ReportPlan PlanJobReport(JobInput job, const plot::TextMeasure& measure) {
  ReportPlan plan;
  // The pages after the summary's, and every verdict: counted on the summary, and the
  // worst decides the exit status.
  std::vector<PageSource> later;
  for (size_t k = 0; k < job.inputs.size(); ++k) {
    const auto* curve = std::get_if<CurveEntry>(&job.inputs[k]);
    if (!curve || Skipped(*curve)) continue;
    // A record file's stretch: its time history, then its Leq spectrum.
    if (curve->series) {
      later.push_back({PageSource::Kind::kHistory, k});
      ++plan.historyPages;
    }
    later.push_back({PageSource::Kind::kCurve, k});
    ++plan.curvePages;
    for (const std::optional<Judgement>& judgement : JudgementsOf(job, *curve))
      if (judgement) plan.judgements.push_back(*judgement);
  }
  for (size_t k = 0; k < job.pairs.size(); ++k) {
    const auto* pair = std::get_if<PairEntry>(&job.pairs[k]);
    if (!pair) continue;
    later.push_back({PageSource::Kind::kNic, k});
    ++plan.nicPages;
    for (const Requirement& requirement : job.requirements)
      if (requirement.ofPair()) plan.judgements.push_back(PairJudgement(requirement, *pair));
  }
  SummaryPlan summary = PlanSummary(job, plan.judgements, measure);
  plan.summaryPaper = summary.paper;
  plan.summary = std::move(summary.pages);
  for (size_t k = 0; k < plan.summary.size(); ++k)
    plan.pages.push_back({PageSource::Kind::kSummary, k});
  plan.pages.insert(plan.pages.end(), later.begin(), later.end());
  plan.job = std::move(job);
  return plan;
}

PlannedPage PlanPage(const ReportPlan& plan, size_t k, const plot::TextMeasure& measure) {
  const JobInput& job = plan.job;
  const PageSource& source = plan.pages.at(k);
  PlannedPage page{job.paper, {}, {}, {}, SummaryPage{}};
  switch (source.kind) {
    case PageSource::Kind::kSummary:
      page.size = plan.summaryPaper;
      page.body = plan.summary.at(source.index);
      break;
    case PageSource::Kind::kHistory:
      page.body = PlanHistoryPage(*std::get<CurveEntry>(job.inputs.at(source.index)).series,
                                  job.paper, kContentTop);
      break;
    case PageSource::Kind::kCurve:
      page.body =
          PlanCurvePage(job, std::get<CurveEntry>(job.inputs.at(source.index)), job.paper, measure);
      break;
    case PageSource::Kind::kNic:
      page.body =
          PlanNicPage(job, std::get<PairEntry>(job.pairs.at(source.index)), job.paper, measure);
      break;
  }
  Frame(job, measure, page, static_cast<int>(k + 1), static_cast<int>(plan.pages.size()));
  return page;
}

}  // namespace reports
