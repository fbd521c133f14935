#include "batch/run.h"

#include <malloc.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "batch/csv.h"
#include "batch/curve_lines.h"
#include "batch/history_command.h"
#include "batch/input_pass.h"
#include "batch/inputs.h"
#include "batch/job_report.h"
#include "batch/json_writer.h"
#include "batch/method_table.h"
#include "batch/nic_command.h"
#include "batch/render_command.h"
#include "batch/table_writer.h"
#include "batch/workbook.h"
#include "batch/workbook_export.h"
#include "platform/output_file.h"
#include "ui/text.h"

namespace batch {
namespace {

// --- the work on one input, for each command ---

FileResult InfoOf(const InputName& input, const BatchOptions& options) {
  return ItemsOf(input, true, options.csv, InfoLine);
}

// A row of `rate` in its form: on a terminal every field is made printable.
std::string RowItem(std::vector<std::string> fields, TableForm form) {
  std::string item;
  if (form == TableForm::kCsv) {
    TableWriter::Csv().record(item, fields);
  } else {
    for (std::string& field : fields) field = ui::Printable(field);
    TableWriter::Text().record(item, fields);
  }
  return item;
}

// The capture time as ISO 8601, or null when the curve has none.
std::string CapturedJson(const Curve& curve) {
  std::string iso = CapturedIso(curve.page.first.header.captured.view());
  return iso.empty() ? "null" : JsonString(iso);
}

std::string RatingItem(const Curve& curve, TableForm form) {
  Ratings ratings = RateCurve(curve);
  std::string index = std::to_string(curve.index);
  if (form != TableForm::kJson)
    return RowItem({curve.path, index, ratings.nc, ratings.pnc, ratings.nr}, form);
  return JsonObject(
      {JsonName("file", curve.path), JsonMember("index", index),
       JsonMember("nc", JsonString(ratings.nc)), JsonMember("pnc", JsonString(ratings.pnc)),
       JsonMember("nr", JsonString(ratings.nr)), JsonMember("captured", CapturedJson(curve))});
}

// Whether `levels` is among the methods: then the overall figures a meter wrote beside
// a CSV row's bands are shown beside those computed from the bands.
bool WithMeterOverall(const MethodList& methods) {
  return std::any_of(methods.begin(), methods.end(),
                     [](const criteria::MethodInfo* m) { return m->name == "levels"; });
}

// The meter's overall figures of a curve, by name and level to 0.1 dB.
std::vector<std::pair<std::string, std::string>> MeterOverall(const Curve& curve) {
  std::vector<std::pair<std::string, std::string>> figures;
  if (curve.csv)
    for (const input::CsvOverall& overall : curve.csv->overall) {
      char level[32];
      std::snprintf(level, sizeof level, "%.1f", static_cast<double>(overall.level));
      figures.emplace_back(overall.name, level);
    }
  return figures;
}

// "LAeq=55.5 LAFmax=70.2" for a table; empty when the curve has none.
std::string MeterOverallField(const Curve& curve) {
  std::string text;
  for (const auto& [name, level] : MeterOverall(curve))
    text += (text.empty() ? "" : " ") + name + "=" + level;
  return text;
}

// The same as a JSON object, or null.
std::string MeterOverallJson(const Curve& curve) {
  std::vector<std::string> members;
  for (const auto& [name, level] : MeterOverall(curve)) members.push_back(JsonMember(name, level));
  return members.empty() ? "null" : JsonObject(members);
}

// A curve's line of `rate --method`: the file and index, then the methods' figures.
std::string MethodRatingItem(const Curve& curve, const MethodChoiceOfRun& choice, TableForm form) {
  const MethodList& methods = choice.methods;
  std::vector<criteria::Rating> figures = RateCurveWith(choice, curve, curve.page.first);
  std::string index = std::to_string(curve.index);
  const bool overall = WithMeterOverall(methods);
  if (form != TableForm::kJson) {
    std::vector<std::string> fields = {curve.path, index};
    for (std::string& field : MethodFields(methods, figures)) fields.push_back(std::move(field));
    if (overall) fields.push_back(MeterOverallField(curve));
    return RowItem(std::move(fields), form);
  }
  std::vector<std::string> members = {JsonName("file", curve.path), JsonMember("index", index)};
  for (std::string& member : MethodJsonMembers(methods, figures))
    members.push_back(std::move(member));
  if (overall) members.push_back(JsonMember("meter_overall_db", MeterOverallJson(curve)));
  members.push_back(JsonMember("captured", CapturedJson(curve)));
  return JsonObject(members);
}

FileResult RatingsOf(const InputName& input, const BatchOptions& options) {
  return ItemsOf(input, false, options.csv, [&options](const Curve& curve) {
    return options.methods.empty()
               ? RatingItem(curve, options.form)
               : MethodRatingItem(curve,
                                  {options.methods, options.methodsByKind, options.insulation},
                                  options.form);
  });
}

// The header of `rate`'s text and CSV tables, or the brackets of its JSON array.
ItemLayout RateLayout(const BatchOptions& options) {
  if (options.form == TableForm::kJson)
    return {std::string(JsonStreamedArray::kBefore), std::string(JsonStreamedArray::kBetween),
            std::string(JsonStreamedArray::kAfter)};
  std::vector<std::string> columns = {"file", "index"};
  if (options.methods.empty()) {
    columns.insert(columns.end(), {"nc", "pnc", "nr"});
  } else {
    for (std::string& column : MethodColumns(options.methods)) columns.push_back(std::move(column));
    if (WithMeterOverall(options.methods)) columns.push_back("meter_overall_db");
  }
  return {RowItem(std::move(columns), options.form), "", ""};
}

FileResult ExportOf(const InputName& input, const BatchOptions& options) {
  return ItemsOf(input, false, options.csv, [&options](const Curve& curve) {
    // Room for a row a band (or the one wide row) at once, so the text is not grown
    // and copied half a dozen times.
    std::string text;
    text.reserve(static_cast<size_t>(core::kBandCount) * (curve.path.size() + 64));
    AppendExportCsv(text, curve, options.wide, options.decimalComma,
                    CsvWriter(options.decimalComma ? ';' : ','));
    return text;
  });
}

int RunExport(const BatchOptions& options, const RunContext& context) {
  if (!options.output.empty() && IsWorkbookName(options.output))
    return RunExportWorkbook(options, context);
  platform::ReplacingFile file;
  if (!options.output.empty()) {
    if (base::Status opened = file.open(options.output, platform::Durability::kSynced); !opened)
      return Complain(context, opened.message());
  }
  Output output(context.out, options.output.empty() ? nullptr : &file);
  std::string header;
  CsvWriter(options.decimalComma ? ';' : ',')
      .writeRecord(header, ExportHeader(options.wide, options.decimalComma));
  size_t items = 0;
  int status = RunOverInputs(
      options, context, output, {header, "", ""},
      [&](const InputName& input) { return ExportOf(input, options); }, &items);
  // With no curve to export, a file that is there keeps what it holds (the temporary
  // is removed) and none is made.
  if (!options.output.empty() && items == 0) {
    std::fprintf(context.err, "rk77-batch: no curve exported; %s was not written\n",
                 ui::Printable(options.output).c_str());
    return status;
  }
  if (!options.output.empty()) {
    if (base::Status committed = file.commit(); !committed)
      return Complain(context, committed.message());
  }
  if (!options.output.empty() && !options.quiet)
    std::fprintf(context.err, "%s\n",
                 Counted(items, "curve", "curves", "to " + ui::Printable(options.output)).c_str());
  return status;
}

// Each page's PDF makes cairo set up zlib streams of some 260 kB and free them again;
// glibc would give that memory back to the system after every page and fault it in
// again for the next (millions of page faults over a large folder). The run keeps
// what it freed instead, and large blocks come from the heap so they are reused.
void KeepFreedMemory() {
#if defined(__GLIBC__)
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
#endif
}

int RunCommand(BatchOptions options, const RunContext& context) {
  // A folder means the files in it; nic takes two curves, never a folder's files.
  if (options.command != Command::kNic && !FoldersAsTheyGo(options.command))
    options.files = input::ExpandFolders(std::move(options.files));
  Output out(context.out, nullptr);
  switch (options.command) {
    case Command::kInfo:
      return RunOverInputs(options, context, out, {InfoHeader(), "", ""},
                           [&](const InputName& input) { return InfoOf(input, options); });
    case Command::kRate:
      return RunOverInputs(options, context, out, RateLayout(options),
                           [&](const InputName& input) { return RatingsOf(input, options); });
    case Command::kNic:
      return RunNic(options, context);
    case Command::kExport:
      return RunExport(options, context);
    case Command::kRender:
      return RunRender(options, context);
    case Command::kReport:
      return RunReport(options, context);
    case Command::kHistory:
      return RunHistory(options, context);
  }
  return kExitUsage;
}

}  // namespace

int RunBatch(BatchOptions options, const RunContext& context) {
  KeepFreedMemory();
  return FinishOutput(context.out, context.err, RunCommand(std::move(options), context));
}

int FinishOutput(std::FILE* out, std::FILE* err, int status) {
  errno = 0;
  if (std::fflush(out) == 0 && !std::ferror(out)) return status;
  // A write that failed earlier may have left nothing for the flush to fail on, and
  // then no reason to give.
  std::string reason = errno != 0 ? std::string(" (") + std::strerror(errno) + ")" : "";
  std::fprintf(err, "rk77-batch: cannot write the standard output%s\n", reason.c_str());
  return status == kExitDone ? kExitSomeRefused : status;
}

}  // namespace batch
