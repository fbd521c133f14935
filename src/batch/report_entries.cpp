#include "batch/report_entries.h"

#include <filesystem>
#include <functional>
#include <map>

#include "batch/curve_lines.h"
#include "batch/method_table.h"
#include "batch/name_text.h"
#include "batch/page_render.h"
#include "batch/record_entry.h"
#include "criteria/nic.h"
#include "reports/series_page.h"
#include "ui/text.h"

namespace batch {
namespace {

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
  pair.send = core::SpectrumOfLevels(send->page.first.levels);
  pair.receive = core::SpectrumOfLevels(receive->page.first.levels);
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

}  // namespace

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

}  // namespace batch
