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
// Mark II, NR on octave sums), and what LA and the requirements need besides; nullopt
// (said on `err`) when a requirement names a figure no method gives.
std::optional<reports::MethodChoice> ChooseMethods(const BatchOptions& options,
                                                   const RunContext& context) {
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
    if (!method) {
      Fail(context,
           "--require " + requirement.text + ": no rating gives " + requirement.key +
               " (rk77-batch --help shows the usage)",
           kExitUsage);
      return std::nullopt;
    }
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
// history page; or why it is left out.
std::variant<reports::CurveEntry, reports::LeftOut> RecordEntryOf(
    const InputName& input, const reports::MethodChoice& methods, const BatchOptions& options,
    const RunContext& context, const PositionFinder& positionOf) {
  auto leftOut = [&](const std::string& why) {
    return reports::LeftOut{NameText(input.argument) + ": " + why};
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

std::optional<Curve> OnePairCurve(const std::string& argument, const input::CsvReading& csv,
                                  std::string* why) {
  LoadedInput loaded = LoadInput(ParseInputName(argument), false, csv);
  if (!loaded.refusals.empty()) {
    *why = NameText(loaded.refusals.front().name) + ": " + loaded.refusals.front().reason;
    return std::nullopt;
  }
  if (loaded.curves.size() != 1) {
    *why = NameText(argument) + ": holds " + std::to_string(loaded.curves.size()) +
           " curves: name one as FILE@N";
    return std::nullopt;
  }
  return std::move(loaded.curves.front());
}

std::vector<const criteria::MethodInfo*> DifferenceList() {
  std::vector<const criteria::MethodInfo*> list;
  for (const criteria::MethodInfo& method : criteria::DifferenceMethods()) list.push_back(&method);
  return list;
}

std::variant<reports::PairEntry, reports::LeftOut> PairOf(const std::string& sendName,
                                                          const std::string& receiveName,
                                                          const BatchOptions& options,
                                                          const RunContext& context) {
  std::string why;
  std::optional<Curve> send = OnePairCurve(sendName, options.csv, &why);
  std::optional<Curve> receive;
  if (send) receive = OnePairCurve(receiveName, options.csv, &why);
  if (!send || !receive) return reports::LeftOut{why};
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

// The job file read, or nullopt with the reason said on standard error.
std::optional<reports::JobRecord> ReadJob(const std::string& path, const RunContext& context) {
  constexpr size_t kLargestJobFile = 4 << 20;
  core::Outcome<std::string> text = platform::ReadRegularFile(path, kLargestJobFile);
  if (!text) {
    Fail(context, "--job " + ui::Printable(path) + ": " + text.message(), kExitUsage);
    return std::nullopt;
  }
  core::Outcome<reports::JobRecord> record =
      reports::ReadJobFile(text.value(), NameText(std::filesystem::path(path).filename().string()));
  if (!record) {
    Fail(context, record.message() + "; the report was not made", kExitUsage);
    return std::nullopt;
  }
  return std::move(record).value();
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
  std::optional<reports::MethodChoice> methods = ChooseMethods(options, context);
  if (!methods) return kExitUsage;
  if (options.reportWorkbook && !WorkbooksAvailable())
    return Fail(context, std::string("--xlsx: ") + kNoWorkbooks, kExitUsage);
  std::optional<reports::JobRecord> record;
  if (!options.jobFile.empty()) {
    record = ReadJob(options.jobFile, context);
    if (!record) return kExitUsage;
  }
  // The positions by the curves they name; each one used is ticked off.
  std::map<std::string, size_t> positionOf;
  std::vector<bool> positionUsed;
  if (record) {
    for (size_t k = 0; k < record->positions.size(); ++k)
      positionOf.emplace(PositionKey(record->positions[k].input), k);
    positionUsed.assign(record->positions.size(), false);
  }
  // A curve's position by its file and memory, frame or stretch; a record file's
  // stretch also by the file's name alone.
  const PositionFinder positionFor = [&](const Curve& curve) -> const reports::Position* {
    auto found = positionOf.find(CurveKey(curve));
    if (found == positionOf.end() && curve.frames)
      found = positionOf.find(ui::UpperCase(std::filesystem::path(curve.path).filename().string()));
    if (found == positionOf.end()) return nullptr;
    positionUsed[found->second] = true;
    return &record->positions[found->second];
  };

  reports::JobInput job;
  job.paper = reports::PaperOf(options.paperSize.value_or(LocalePaper()));
  job.methods = *methods;
  job.requirements = options.requirements;
  job.company = ui::Cp437ToUtf8(ui::Trim(context.parameters.companyName1));
  const std::string company2 = ui::Cp437ToUtf8(ui::Trim(context.parameters.companyName2));
  if (!company2.empty()) job.company += (job.company.empty() ? "" : "  -  ") + company2;
  job.title = !options.title.empty()             ? NameText(options.title)
              : record && !record->title.empty() ? record->title
                                                 : "Job report";
  job.made = MadeNow();

  // One pass over the inputs: each read once, its curves laid out and rated; a refused
  // input is named on standard error and in the summary.
  const std::vector<std::string>& inputs = options.files;
  Progress progress(context.err, inputs.size() + options.nicPairs.size(),
                    context.progressBar && inputs.size() > kFewFiles);
  bool refused = false;
  for (const std::string& argument : inputs) {
    const InputName name = ParseInputName(argument);
    if (!options.reportFrames && IsRecordStretch(name)) {
      auto entry = RecordEntryOf(name, job.methods, options, context, positionFor);
      if (const auto* left = std::get_if<reports::LeftOut>(&entry)) {
        progress.message("rk77-batch: " + left->text);
        job.inputs.push_back(*left);
        refused = true;
      } else {
        job.inputs.push_back(std::move(std::get<reports::CurveEntry>(entry)));
      }
      progress.advance();
      progress.tick();
      continue;
    }
    LoadedInput loaded = LoadInput(name, false, options.csv);
    for (const Refusal& refusal : loaded.refusals) {
      const std::string line = NameText(refusal.name) + ": " + refusal.reason;
      progress.message("rk77-batch: " + line);
      job.inputs.push_back(reports::LeftOut{line});
      refused = true;
    }
    for (const Curve& curve : loaded.curves) {
      if (curve.kind == FileKind::kGraph && curve.index != 0) continue;
      job.inputs.push_back(EntryOf(curve, job.methods, options, context, positionFor(curve)));
    }
    progress.advance();
    progress.tick();
  }
  for (const auto& [sendName, receiveName] : options.nicPairs) {
    auto pair = PairOf(sendName, receiveName, options, context);
    if (const auto* left = std::get_if<reports::LeftOut>(&pair)) {
      progress.message("rk77-batch: NIC pair left out: " + left->text);
      refused = true;
    }
    job.pairs.push_back(std::move(pair));
    progress.advance();
  }

  // A position that names no curve of the report is most likely misspelt: said, and
  // the report made without it.
  for (size_t k = 0; k < positionUsed.size(); ++k)
    if (!positionUsed[k])
      progress.message("rk77-batch: " + ui::Printable(options.jobFile) + ": position " +
                       NameText(record->positions[k].input) +
                       " names no curve of the report; it was left out");
  job.record = std::move(record);
  // The workbook is made from the entries before the plan takes them.
  std::optional<core::Status> workbook;
  if (options.reportWorkbook) {
    bool any = false;
    for (const auto& input : job.inputs)
      any = any || std::holds_alternative<reports::CurveEntry>(input);
    if (any) workbook = WriteReportWorkbook(job, WorkbookBeside(options.output));
  }
  const TextMeasurer measurer;
  const reports::ReportPlan plan = reports::PlanJobReport(std::move(job), measurer.measure());
  // With every input refused there is nothing to report: a file of that name keeps
  // what it holds, and none is made.
  if (plan.curvePages == 0 && plan.nicPages == 0)
    return Fail(
        context,
        "no curve or NIC pair to report; " + ui::Printable(options.output) + " was not written",
        kExitSomeRefused);
  progress.setTotal(inputs.size() + options.nicPairs.size() + plan.pages.size());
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
  // A requirement failed, else one could not be rated: that says more than a file left
  // out, which standard error has named.
  const reports::VerdictCount count = reports::CountVerdicts(plan.judgements);
  if (count.fail > 0) return kExitRequirementFailed;
  if (count.notRated > 0) return kExitRequirementNotRated;
  return refused ? kExitSomeRefused : kExitDone;
}

}  // namespace batch
