#include "batch/job_report.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <clocale>
#include <ctime>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>

#include "batch/curve_lines.h"
#include "batch/method_table.h"
#include "batch/name_text.h"
#include "batch/page_render.h"
#include "batch/progress.h"
#include "batch/record_entry.h"
#include "batch/workbook.h"
#include "batch/workbook_export.h"
#include "criteria/nic.h"
#include "platform/output_file.h"
#include "platform/regular_file.h"
#include "platform/terminal.h"
#include "reports/job_file.h"
#include "reports/job_painter.h"
#include "reports/series_page.h"
#include "ui/cp437.h"
#include "ui/text.h"

namespace batch {
namespace {

constexpr size_t kFewFiles = 4;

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

// The job file's position of a curve, or nullptr.
using PositionFinder = std::function<const reports::Position*(const Curve&)>;

// A curve as its page shows it (`shown`, weighted as chosen), rated; a CSV row's own
// bands are rated.
reports::CurveEntry EntryOf(const Curve& curve, const reports::MethodChoice& methods,
                            const BatchOptions& options, const RunContext& context,
                            const reports::Position* position) {
  GraphPage graph = ChosenPage(curve.page, options.page);
  reports::CurveEntry entry;
  if (position) entry.position = *position;
  const std::string iso = CapturedIso(curve.page.first.header.captured.view());
  // "1994-03-15T10:23:00" as the report writes it: "1994-03-15 10:23".
  if (iso.size() >= 16) entry.captured = iso.substr(0, 10) + " " + iso.substr(11, 5);
  const std::string fileName = std::filesystem::path(curve.path).filename().string();
  entry.name = NameText(curve.indexed ? fileName + "@" + std::to_string(curve.index) : fileName);
  entry.fileName = NameText(fileName);
  entry.indexText = curve.indexed ? std::to_string(curve.index) : "";
  // A skipped position is named in the summary and not rated.
  if (!position || position->role != reports::PositionRole::kSkip)
    entry.ratings =
        RateCurveWith({methods.all, options.methodsByKind, options.insulation}, curve, graph.first);
  entry.page = PageInputOf(graph, context.parameters, OwnBandsOf(curve));
  return entry;
}

// A record file (or a stretch FILE.REC@A-B) as one entry: the Leq spectrum of the
// stretch, rated like any curve, with the frames' levels and statistics for its time
// history page; or why it is left out ("TRAFFIC.REC@3-2: frames 3-2 are reversed ...").
core::Outcome<reports::CurveEntry> RecordEntryOf(const InputName& input,
                                                 const reports::MethodChoice& methods,
                                                 const BatchOptions& options,
                                                 const RunContext& context,
                                                 const PositionFinder& positionOf) {
  auto leftOut = [&](const std::string& why) {
    return core::Failure{NameText(input.argument) + ": " + why};
  };
  core::Outcome<reports::RecordSeriesEntry> series = SeriesEntryOf(
      input, {options.history.interval, options.recordStart, options.recordStartDate});
  if (!series.ok()) return leftOut(series.message());
  InputName stretch = input;
  stretch.frames = history::FrameRange{series.value().first, series.value().last};
  LoadedInput loaded = LoadInput(stretch, false, options.csv);
  if (!loaded.refusals.empty()) return leftOut(loaded.refusals.front().reason);
  if (loaded.curves.size() != 1) return leftOut("holds no Leq spectrum");
  Curve& curve = loaded.curves.front();
  // An Leq has no time response: the title block says what the levels are.
  curve.page.first.header.splResponse = "Leq";
  curve.page.first.header.filterDecay = "Leq";

  reports::CurveEntry out = EntryOf(curve, methods, options, context, positionOf(curve));
  out.name = reports::LeqTitle(series.value());
  out.fileName = series.value().fileName;
  out.indexText = history::RangeText(*stretch.frames);
  out.series = std::move(series).value();
  return out;
}

// The one curve an argument of a NIC pair names, or why not ("SITE.MBK: holds 15 curves:
// name one as FILE@N").
core::Outcome<Curve> OnePairCurve(const std::string& argument, const input::CsvReading& csv) {
  LoadedInput loaded = LoadInput(ParseInputName(argument), false, csv);
  if (!loaded.refusals.empty())
    return core::Failure{NameText(loaded.refusals.front().name) + ": " +
                         loaded.refusals.front().reason};
  if (loaded.curves.size() != 1)
    return core::Failure{NameText(argument) + ": holds " + std::to_string(loaded.curves.size()) +
                         " curves: name one as FILE@N"};
  return std::move(loaded.curves.front());
}

std::vector<const criteria::MethodInfo*> DifferenceList() {
  std::vector<const criteria::MethodInfo*> list;
  for (const criteria::MethodInfo& method : criteria::DifferenceMethods()) list.push_back(&method);
  return list;
}

// A NIC pair fitted and rated, its page's input made; or why it is left out.
core::Outcome<reports::PairEntry> PairOf(const std::string& sendName,
                                         const std::string& receiveName,
                                         const BatchOptions& options, const RunContext& context) {
  core::Outcome<Curve> sent = OnePairCurve(sendName, options.csv);
  if (!sent) return core::Failure{sent.message()};
  core::Outcome<Curve> received = OnePairCurve(receiveName, options.csv);
  if (!received) return core::Failure{received.message()};
  const Curve* send = &sent.value();
  const Curve* receive = &received.value();
  reports::PairEntry pair;
  // The page's title names the files as given, without their folders.
  pair.sendName = NameText(std::filesystem::path(sendName).filename().string());
  pair.receiveName = NameText(std::filesystem::path(receiveName).filename().string());
  pair.sendCurve = NameText(std::filesystem::path(send->name).filename().string());
  pair.receiveCurve = NameText(std::filesystem::path(receive->name).filename().string());
  pair.nic = criteria::ComputeNic(send->page.first, receive->page.first, core::kFalse);
  pair.send = send->page.first.levels;
  pair.receive = receive->page.first.levels;
  pair.ratings = RateWith(DifferenceList(), send->page.first,
                          criteria::DifferenceOf(SpectrumFor(*send), SpectrumFor(*receive)));
  GraphPage graph;
  graph.first = send->page.first;
  graph.second = receive->page.first;
  graph.info.graphMode = core::kModeNic;
  pair.page = PageInputOf(graph, context.parameters);
  return pair;
}

// --- the job file ---

// A number of an input's "@N" or "@A-B" without its leading zeros; the text as it is
// when it is not digits.
std::string IndexKey(std::string_view text) {
  std::string out;
  size_t at = 0;
  while (at <= text.size()) {
    size_t end = text.find('-', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view part = text.substr(at, end - at);
    while (part.size() > 1 && part.front() == '0') part.remove_prefix(1);
    out += (at == 0 ? "" : "-") + std::string(part);
    at = end + 1;
  }
  return out;
}

// How a position and a curve are matched: the file's name in capitals (DOS names are
// of any case) and the memory, frame or stretch: "SITE.MBK@3", "TRAFFIC.REC@10-20".
std::string PositionKey(std::string_view input) {
  const size_t at = input.rfind('@');
  const std::string file(input.substr(0, at));
  std::string key = ui::UpperCase(std::filesystem::path(file).filename().string());
  if (at != std::string_view::npos) key += "@" + IndexKey(input.substr(at + 1));
  return key;
}

std::string CurveKey(const Curve& curve) {
  std::string key = ui::UpperCase(std::filesystem::path(curve.path).filename().string());
  if (curve.frames)
    key += "@" + std::to_string(curve.frames->first) + "-" + std::to_string(curve.frames->last);
  else if (curve.indexed)
    key += "@" + std::to_string(curve.index);
  return key;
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

// The job file's positions matched to the curves of the report; each one used is
// ticked off.
class Positions {
 public:
  explicit Positions(const std::optional<reports::JobRecord>& record) : record_(record) {
    if (!record) return;
    for (size_t k = 0; k < record->positions.size(); ++k)
      byKey_.emplace(PositionKey(record->positions[k].input), k);
    used_.assign(record->positions.size(), false);
  }

  // A curve's position by its file and memory, frame or stretch; a record file's
  // stretch also by the file's name alone. nullptr when none names it.
  const reports::Position* of(const Curve& curve) {
    auto found = byKey_.find(CurveKey(curve));
    if (found == byKey_.end() && curve.frames)
      found = byKey_.find(ui::UpperCase(std::filesystem::path(curve.path).filename().string()));
    if (found == byKey_.end()) return nullptr;
    used_[found->second] = true;
    return &record_->positions[found->second];
  }

  // The inputs of the positions no curve was matched to, in the job file's order.
  std::vector<std::string> unused() const {
    std::vector<std::string> inputs;
    for (size_t k = 0; k < used_.size(); ++k)
      if (!used_[k]) inputs.push_back(record_->positions[k].input);
    return inputs;
  }

 private:
  const std::optional<reports::JobRecord>& record_;
  std::map<std::string, size_t> byKey_;
  std::vector<bool> used_;
};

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

// The report's entries: every input read once, its curves laid out and rated, and the
// NIC pairs; a refused input or pair is named on standard error as it is met, and in
// the summary.
struct Entries {
  std::vector<std::variant<reports::CurveEntry, reports::LeftOut>> inputs;
  std::vector<std::variant<reports::PairEntry, reports::LeftOut>> pairs;
  bool refused = false;
};

Entries ReadEntries(const BatchOptions& options, const RunContext& context,
                    const reports::JobInput& job, Progress& progress) {
  Entries entries;
  Positions positions(job.record);
  const PositionFinder positionOf = [&](const Curve& curve) { return positions.of(curve); };
  auto leaveOut = [&](const std::string& line) {
    progress.message("rk77-batch: " + line);
    entries.inputs.push_back(reports::LeftOut{line});
    entries.refused = true;
  };
  for (const std::string& argument : options.files) {
    const InputName name = ParseInputName(argument);
    if (!options.reportFrames && IsRecordStretch(name)) {
      core::Outcome<reports::CurveEntry> entry =
          RecordEntryOf(name, job.methods, options, context, positionOf);
      if (entry)
        entries.inputs.push_back(std::move(entry).value());
      else
        leaveOut(entry.message());
    } else {
      LoadedInput loaded = LoadInput(name, false, options.csv);
      for (const Refusal& refusal : loaded.refusals)
        leaveOut(NameText(refusal.name) + ": " + refusal.reason);
      for (const Curve& curve : loaded.curves) {
        if (curve.kind == FileKind::kGraph && curve.index != 0) continue;
        entries.inputs.push_back(EntryOf(curve, job.methods, options, context, positionOf(curve)));
      }
    }
    progress.advance();
    progress.tick();
  }
  for (const auto& [sendName, receiveName] : options.nicPairs) {
    core::Outcome<reports::PairEntry> pair = PairOf(sendName, receiveName, options, context);
    if (pair) {
      entries.pairs.push_back(std::move(pair).value());
    } else {
      progress.message("rk77-batch: NIC pair left out: " + pair.message());
      entries.pairs.push_back(reports::LeftOut{pair.message()});
      entries.refused = true;
    }
    progress.advance();
  }
  // A position that names no curve of the report is most likely misspelt: said, and
  // the report made without it.
  for (const std::string& input : positions.unused())
    progress.message("rk77-batch: " + ui::Printable(options.jobFile) + ": position " +
                     NameText(input) + " names no curve of the report; it was left out");
  return entries;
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
