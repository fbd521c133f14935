#include "batch/job_report.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <ctime>
#include <filesystem>

#include "batch/input_pass.h"
#include "batch/name_text.h"
#include "batch/progress.h"
#include "batch/report_entries.h"
#include "batch/workbook.h"
#include "batch/workbook_export.h"
#include "platform/output_file.h"
#include "platform/regular_file.h"
#include "platform/terminal.h"
#include "reports/job_file.h"
#include "reports/job_painter.h"
#include "ui/cp437.h"
#include "ui/text.h"

namespace batch {
namespace {

const criteria::MethodInfo* CurveMethod(std::string_view name) {
  return criteria::FindMethod(criteria::CurveMethods(), name);
}

// The method whose figures include `key` among `methods`.
const criteria::MethodInfo* MethodWithKey(std::span<const criteria::MethodInfo> methods,
                                          std::string_view key) {
  for (const criteria::MethodInfo& method : methods)
    for (std::string_view k : method.keys)
      if (k == key) return &method;
  return nullptr;
}

std::string MadeNow() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return text;
}

int Fail(const RunContext& context, const std::string& message, int status) {
  std::fprintf(context.err, "rk77-batch: %s\n", message.c_str());
  return status;
}

// --- reading: every input once, laid out and rated ---

// The methods: the --method list or the published methods (levels, NC of 2019, RC
// Mark II, NR on octave sums), and what LA and the requirements need besides; refused
// when a requirement names a figure no method gives.
core::Outcome<reports::MethodChoice> ChooseMethods(const BatchOptions& options) {
  reports::MethodChoice methods;
  methods.shown = options.methods;
  if (methods.shown.empty())
    for (const char* name : {"levels", "nc2019", "rc", "nr-oct"})
      methods.shown.push_back(CurveMethod(name));
  methods.all = methods.shown;
  auto need = [&](const criteria::MethodInfo* method) {
    if (std::find(methods.all.begin(), methods.all.end(), method) == methods.all.end())
      methods.all.push_back(method);
  };
  need(CurveMethod("levels"));
  for (const Requirement& requirement : options.requirements) {
    if (requirement.ofPair()) continue;
    const criteria::MethodInfo* method = MethodWithKey(criteria::CurveMethods(), requirement.key);
    if (!method)
      return core::Failure{"--require " + requirement.text + ": no rating gives " +
                           requirement.key + " (rk77-batch --help shows the usage)"};
    need(method);
  }
  return methods;
}

// The job file read, or why not.
core::Outcome<reports::JobRecord> ReadJob(const std::string& path) {
  constexpr size_t kLargestJobFile = 4 << 20;
  core::Outcome<std::string> text = platform::ReadRegularFile(path, kLargestJobFile);
  if (!text) return core::Failure{"--job " + ui::Printable(path) + ": " + text.message()};
  core::Outcome<reports::JobRecord> record =
      reports::ReadJobFile(text.value(), NameText(std::filesystem::path(path).filename().string()));
  if (!record) return core::Failure{record.message() + "; the report was not made"};
  return record;
}

// --- writing ---

// The report's file and how its writing went, for cairo's stream.
struct ReportSink {
  platform::ReplacingFile file;
  core::Status written = core::Succeeded();
};

cairo_status_t WriteToFile(void* closure, const unsigned char* data, unsigned int length) {
  auto* sink = static_cast<ReportSink*>(closure);
  if (sink->written)
    sink->written = sink->file.write({reinterpret_cast<const char*>(data), length});
  return sink->written ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

// Texts measured as the report's PDF sets them, by a pen on a surface of its own (the
// page being drawn keeps its pen's state).
class TextMeasurer {
 public:
  TextMeasurer()
      : surface_(cairo_pdf_surface_create_for_stream(nullptr, nullptr, 1, 1)),
        cr_(cairo_create(surface_)),
        pen_(cr_),
        measure_(plot::MeasureWith(pen_)) {}
  ~TextMeasurer() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
  }
  TextMeasurer(const TextMeasurer&) = delete;
  TextMeasurer& operator=(const TextMeasurer&) = delete;
  const plot::TextMeasure& measure() const { return measure_; }

 private:
  cairo_surface_t* surface_;
  cairo_t* cr_;
  encode::Pen pen_;
  plot::TextMeasure measure_;
};

// The plan's pages as the PDF at `output`, replaced whole or not at all: each page laid
// out just before it is drawn, and let go after.
core::Status WritePlan(const reports::ReportPlan& plan, const plot::TextMeasure& measure,
                       const std::string& output, Progress& progress) {
  ReportSink sink;
  if (core::Status opened = sink.file.open(output); !opened) return opened;
  const reports::Paper& paper = plan.job.paper;
  cairo_surface_t* surface =
      cairo_pdf_surface_create_for_stream(WriteToFile, &sink, paper.width, paper.height);
  cairo_t* cr = cairo_create(surface);
  encode::Pen pen(cr);
  for (size_t k = 0; k < plan.pages.size(); ++k) {
    reports::DrawPage(reports::PlanPage(plan, k, measure), pen);
    progress.advance();
    progress.tick();
  }
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    sink.file.discard();
    if (!sink.written) return sink.written;
    return core::Failure{"cannot make " + ui::Printable(output) + " (" +
                         cairo_status_to_string(status) + ")"};
  }
  return sink.file.commit();
}

// --- the phases of a report ---

// What the report states before its inputs are read: the methods, the job file's
// record, the header's and footer's texts; refused as a usage error.
core::Outcome<reports::JobInput> JobOf(const BatchOptions& options, const RunContext& context) {
  core::Outcome<reports::MethodChoice> methods = ChooseMethods(options);
  if (!methods) return core::Failure{methods.message()};
  if (options.reportWorkbook && !WorkbooksAvailable())
    return core::Failure{std::string("--xlsx: ") + kNoWorkbooks};
  reports::JobInput job;
  if (!options.jobFile.empty()) {
    core::Outcome<reports::JobRecord> record = ReadJob(options.jobFile);
    if (!record) return core::Failure{record.message()};
    job.record = std::move(record).value();
  }
  job.paper = reports::PaperOf(options.paperSize.value_or(LocalePaper()));
  job.methods = std::move(methods).value();
  job.requirements = options.requirements;
  job.company = ui::Cp437ToUtf8(ui::Trim(context.parameters.companyName1));
  const std::string company2 = ui::Cp437ToUtf8(ui::Trim(context.parameters.companyName2));
  if (!company2.empty()) job.company += (job.company.empty() ? "" : "  -  ") + company2;
  job.title = !options.title.empty()                     ? NameText(options.title)
              : job.record && !job.record->title.empty() ? job.record->title
                                                         : "Job report";
  job.made = MadeNow();
  return job;
}

// The workbook of the entries beside the PDF, when asked for and there is a curve to
// put in it: made before the plan takes the entries.
std::optional<core::Status> WorkbookOf(const BatchOptions& options, const reports::JobInput& job) {
  if (!options.reportWorkbook) return std::nullopt;
  for (const auto& input : job.inputs)
    if (std::holds_alternative<reports::CurveEntry>(input))
      return WriteReportWorkbook(job, WorkbookBeside(options.output));
  return std::nullopt;
}

// A requirement failed, else one could not be rated: that says more than a file left
// out, which standard error has named.
int ExitStatusOf(const reports::ReportPlan& plan, bool refused) {
  const reports::VerdictCount count = reports::CountVerdicts(plan.judgements);
  if (count.fail > 0) return kExitRequirementFailed;
  if (count.notRated > 0) return kExitRequirementNotRated;
  return refused ? kExitSomeRefused : kExitDone;
}

// The job planned and written as the PDF (and the workbook beside it), with the closing
// lines; the run's exit status.
int WriteReport(const BatchOptions& options, const RunContext& context, reports::JobInput job,
                bool refused, Progress& progress) {
  const std::optional<core::Status> workbook = WorkbookOf(options, job);
  const TextMeasurer measurer;
  const reports::ReportPlan plan = reports::PlanJobReport(std::move(job), measurer.measure());
  // With every input refused there is nothing to report: a file of that name keeps
  // what it holds, and none is made.
  if (plan.curvePages == 0 && plan.nicPages == 0)
    return Fail(
        context,
        "no curve or NIC pair to report; " + ui::Printable(options.output) + " was not written",
        kExitSomeRefused);
  progress.setTotal(options.files.size() + options.nicPairs.size() + plan.pages.size());
  core::Status written = WritePlan(plan, measurer.measure(), options.output, progress);
  progress.finish();
  if (!written) return Fail(context, written.message(), kExitSomeRefused);
  if (!options.quiet) {
    const size_t pages = plan.pages.size();
    std::fprintf(context.err, "%zu %s to %s\n", pages, pages == 1 ? "page" : "pages",
                 ui::Printable(options.output).c_str());
  }
  if (workbook && !*workbook) {
    Fail(context, workbook->message(), kExitSomeRefused);
    refused = true;
  } else if (workbook && !options.quiet) {
    std::fprintf(context.err, "the workbook to %s\n",
                 ui::Printable(WorkbookBeside(options.output)).c_str());
  }
  return ExitStatusOf(plan, refused);
}

}  // namespace

PaperSize LocalePaper() {
  return platform::LocalePaperIsLetter() ? PaperSize::kLetter : PaperSize::kA4;
}

int RunReport(const BatchOptions& options, const RunContext& context) {
  if (options.jobTemplate) {
    const std::string_view text = reports::JobFileTemplate();
    if (std::fwrite(text.data(), 1, text.size(), context.out) != text.size() ||
        std::fflush(context.out) != 0)
      return Fail(context, "cannot write the standard output", kExitSomeRefused);
    return kExitDone;
  }
  core::Outcome<reports::JobInput> job = JobOf(options, context);
  if (!job) return Fail(context, job.message(), kExitUsage);
  Progress progress(context.err, options.files.size() + options.nicPairs.size(),
                    context.progressBar && options.files.size() > kFewFiles);
  Entries entries = ReadEntries(options, context, job.value(), progress);
  job.value().inputs = std::move(entries.inputs);
  job.value().pairs = std::move(entries.pairs);
  return WriteReport(options, context, std::move(job).value(), entries.refused, progress);
}

}  // namespace batch
