/*
 * Writes workbooks for two callers: one loads and rates the inputs named on the command line, the
 * other takes a report's job with its ratings already made. Both check WorkbooksAvailable, open a
 * WorkbookWriter, add curves and series input by input and commit last. The writer's method list
 * and the ratings of each curve have to agree in order, since the writer pairs them by position.
 */
#include "batch/workbook_export.h"

#include <filesystem>

#include "batch/curve_lines.h"
#include "batch/method_table.h"
#include "batch/name_text.h"
#include "batch/record_entry.h"
#include "batch/workbook.h"
#include "ui/cp437.h"
#include "ui/text.h"

namespace batch {
namespace {

// Stands in when the command names no methods; the order here is the order of the rating columns.
MethodList PublishedMethods() {
  MethodList methods;
  for (const char* name : {"levels", "nc2019", "rc", "nr-oct"})
    methods.push_back(criteria::FindMethod(criteria::CurveMethods(), name));
  return methods;
}

int Complain(const RunContext& context, const std::string& message, int status) {
  std::fprintf(context.err, "rk77-batch: %s\n", message.c_str());
  return status;
}

}  // namespace

std::string WorkbookBeside(const std::string& pdf) {
  std::filesystem::path path(pdf);
  // "job.pdf" gives "job.xlsx" and "site.v2.pdf" gives "site.v2.xlsx"; a name without an extension
  // has one added.
  path.replace_extension(".xlsx");
  return path.string();
}

int RunExportWorkbook(const BatchOptions& options, const RunContext& context) {
  if (!WorkbooksAvailable()) return Complain(context, kNoWorkbooks, kExitUsage);
  const MethodList methods = options.methods.empty() ? PublishedMethods() : options.methods;
  WorkbookWriter book(methods);
  if (core::Status opened = book.open(options.output); !opened)
    return Complain(context, opened.message(), kExitSomeRefused);
  // A refused input does not stop the run: the curves that did load are still exported, and the
  // exit status tells of the refusal at the end.
  bool refused = false;
  for (const std::string& argument : input::ExpandFolders(options.files)) {
    const InputName input = ParseInputName(argument);
    LoadedInput loaded = LoadInput(input, false, options.csv);
    for (const Refusal& refusal : loaded.refusals) {
      std::fprintf(context.err, "rk77-batch: %s: %s\n", NameText(refusal.name).c_str(),
                   refusal.reason.c_str());
      refused = true;
    }
    for (const Curve& curve : loaded.curves) {
      const std::vector<criteria::Rating> ratings = RateCurveWith(
          {methods, options.methodsByKind, options.insulation}, curve, curve.page.first);
      // A stretch of frames is named by its range and an indexed curve by its number; any other
      // curve leaves the index cell blank.
      const std::string index = curve.frames
                                    ? history::RangeText(*curve.frames)
                                    : (curve.indexed ? std::to_string(curve.index) : std::string());
      // addCurve reads the slot and the ratings before it returns, so pointers to these loop
      // locals are enough.
      book.addCurve({NameText(curve.path), index, &curve.page.first, &ratings,
                     CapturedIso(curve.page.first.header.captured.view()),
                     curve.csv ? curve.csv->seconds : std::nullopt});
    }
    if (IsRecordStretch(input) && loaded.refusals.empty()) {
      core::Outcome<reports::RecordSeriesEntry> series = SeriesEntryOf(
          input, {options.history.interval, options.recordStart, options.recordStartDate});
      if (series.ok()) book.addSeries(series.value());
    }
  }
  // With no curve to export, a file that is there keeps what it holds.
  if (book.curves() == 0) {
    std::fprintf(context.err, "rk77-batch: no curve exported; %s was not written\n",
                 ui::Printable(options.output).c_str());
    // Returning without commit leaves it to the writer's destructor to remove the temporary.
    return kExitSomeRefused;
  }
  const size_t curves = book.curves();
  if (core::Status written = book.commit(); !written)
    return Complain(context, written.message(), kExitSomeRefused);
  if (!options.quiet)
    std::fprintf(context.err, "%zu %s to %s\n", curves, curves == 1 ? "curve" : "curves",
                 ui::Printable(options.output).c_str());
  return refused ? kExitSomeRefused : kExitDone;
}

core::Status WriteReportWorkbook(const reports::JobInput& job, const std::string& path) {
  if (!WorkbooksAvailable()) return core::Failure{kNoWorkbooks};
  WorkbookWriter book(job.methods.all);
  if (core::Status opened = book.open(path); !opened) return opened;
  for (const auto& input : job.inputs) {
    // The inputs are variants, and get_if gives null for anything but a curve entry, which is then
    // passed over.
    const auto* curve = std::get_if<reports::CurveEntry>(&input);
    if (!curve) continue;
    const core::CurveSlot& slot = curve->page.first;
    // A report's entries keep no CSV row's duration.
    book.addCurve({curve->fileName, curve->indexText, &slot, &curve->ratings,
                   CapturedIso(slot.header.captured.view()), std::nullopt});
    if (curve->series) book.addSeries(*curve->series);
  }
  std::vector<std::pair<std::string, std::string>> fields = {
      {"Title", job.title}, {"Company", job.company}, {"Report made", job.made}};
  if (job.record) {
    for (const reports::RecordField& field : reports::RecordFields(*job.record))
      fields.push_back({field.label.empty() ? "Note" : field.label, field.value});
    for (const reports::Position& position : job.record->positions)
      fields.push_back({"Position " + position.input, reports::PositionTitle(position)});
  } else {
    // The three rows above keep the list from being empty, so commit would not add this notice by
    // itself.
    fields.push_back({"Measurement details not given", ""});
  }
  book.setJobRecord(std::move(fields));
  return book.commit();
}

}  // namespace batch
