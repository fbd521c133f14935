#include "batch/history_command.h"

#include <cmath>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "batch/inputs.h"
#include "batch/json_writer.h"
#include "batch/output_folder.h"
#include "batch/page_render.h"
#include "batch/picture_names.h"
#include "batch/table_writer.h"
#include "core/file_kind.h"
#include "core/format_number.h"
#include "curves/analyzer_files.h"
#include "history/history_figure.h"
#include "history/record_series.h"
#include "platform/dos_files.h"
#include "platform/output_file.h"
#include "platform/regular_file.h"
#include "ui/text.h"

namespace batch {
namespace {

constexpr size_t kLargestRecordFile = curves::kLargestRecordFileSize;

// --- reading: the record file and the stretch asked for ---

// A record file as read for `history` and `render --history`, with the frames asked
// for: FILE.REC@A-B names the stretch as --from A --to B does.
struct HistoryInput {
  std::string path;  // the file, without @A-B
  history::RecordSeries series;
  history::FrameRange range;
};

core::Outcome<HistoryInput> ReadHistoryInput(const std::string& argument,
                                             const HistoryChoice& choice) {
  const InputName input = ParseInputName(argument);
  if (input.index)
    return core::Failure{
        "a time history is of a whole record file or a stretch of it (FILE.REC@A-B)"};
  core::Outcome<history::RecordSeries> read = ReadSeriesFile(input.path);
  if (!read) return core::Failure{read.message()};
  HistoryInput out{input.path, std::move(read).value(), {}};
  out.range = input.frames ? *input.frames
                           : history::FrameRange{choice.from.value_or(1),
                                                 choice.to.value_or(out.series.frameCount)};
  return out;
}

// --- the values: each frame's levels and the statistics of the stretch ---

struct FrameRow {
  int frame = 0;
  std::optional<double> seconds;          // after frame 1, with --interval
  int32_t level = history::kNoLevel;      // the frame's overall level, tenths of a dB
  int32_t bandLevel = history::kNoLevel;  // the --band level
};

struct HistoryTable {
  std::string file;
  history::FrameRange range;
  int band = 0;  // 0: none
  std::vector<FrameRow> rows;
  history::LevelStatistics overall;
  std::optional<history::LevelStatistics> bandStatistics;
};

core::Outcome<HistoryTable> TabulateHistory(const HistoryInput& input,
                                            const HistoryChoice& choice) {
  HistoryTable table{input.path, input.range, choice.band, {}, {}, {}};
  core::Outcome<history::LevelStatistics> overall =
      history::Statistics(input.series, input.range, 0);
  if (!overall) return core::Failure{overall.message()};
  table.overall = overall.value();
  if (choice.band != 0) {
    core::Outcome<history::LevelStatistics> band =
        history::Statistics(input.series, input.range, choice.band);
    if (!band) return core::Failure{band.message()};
    table.bandStatistics = band.value();
  }
  table.rows.reserve(static_cast<size_t>(input.range.last - input.range.first + 1));
  for (int frame = input.range.first; frame <= input.range.last; ++frame) {
    const history::SeriesFrame& f = input.series.frames[static_cast<size_t>(frame - 1)];
    FrameRow row{frame, std::nullopt, history::kNoLevel, history::kNoLevel};
    if (choice.interval) row.seconds = (frame - 1) * *choice.interval;
    if (f.active) {
      row.level = history::TenthsOfLevel(f.overall);
      if (choice.band != 0) row.bandLevel = history::TenthsOfLevel(f.level(choice.band));
    }
    table.rows.push_back(row);
  }
  return table;
}

// --- writing: the table as text, CSV or JSON ---

std::string Decibels(double value) {
  return core::DecimalText(value, 1);
}

// A level of tenths of a dB; empty for none.
std::string Level(int32_t tenths) {
  if (tenths == history::kNoLevel) return {};
  return Decibels(tenths / 10.0);
}

// Seconds with up to three decimals and no trailing zeros ("2.5", "10"); empty for none.
std::string Seconds(std::optional<double> value) {
  return value ? core::ShortDecimalText(*value) : std::string();
}

std::string BandHertz(int band) {
  return band != 0 ? std::string(core::BandHertz(band)) : std::string();
}

// The statistics as name and value pairs, in the order the tables give them.
std::vector<std::pair<std::string, std::string>> StatisticRows(const history::LevelStatistics& s,
                                                               bool band) {
  std::vector<std::pair<std::string, std::string>> rows = {
      {"leq_db", Decibels(s.leq)},          {"lmax_db", Decibels(s.lmax)},
      {"lmin_db", Decibels(s.lmin)},        {"l10_db", Decibels(s.l10)},
      {"l50_db", Decibels(s.l50)},          {"l90_db", Decibels(s.l90)},
      {"frames", std::to_string(s.frames)}, {"inactive", std::to_string(s.inactive)},
  };
  if (band) rows.push_back({"empty", std::to_string(s.empty)});
  return rows;
}

std::string JsonStatistics(const history::LevelStatistics& s, bool band) {
  std::vector<std::string> members;
  for (const auto& [name, value] : StatisticRows(s, band))
    members.push_back(JsonMember(name, value));
  return JsonObject(members);
}

std::string HistoryJson(const HistoryTable& table) {
  std::vector<std::string> frames;
  frames.reserve(table.rows.size());
  for (const FrameRow& r : table.rows)
    frames.push_back(JsonObject({JsonMember("frame", std::to_string(r.frame)),
                                 JsonMember("time_s", JsonNumberOrNull(Seconds(r.seconds))),
                                 JsonMember("level_db", JsonNumberOrNull(Level(r.level))),
                                 JsonMember("band_db", JsonNumberOrNull(Level(r.bandLevel)))}));
  const std::vector<std::string> members = {
      JsonName("file", table.file),
      JsonMember("from", std::to_string(table.range.first)),
      JsonMember("to", std::to_string(table.range.last)),
      JsonMember("band_hz", JsonNumberOrNull(BandHertz(table.band))),
      JsonMember("frames", JsonArray(frames, JsonLayout::kItemALine, 2)),
      JsonMember("stats", JsonStatistics(table.overall, false)),
      JsonMember("band_stats",
                 table.bandStatistics ? JsonStatistics(*table.bandStatistics, true) : "null"),
  };
  return JsonObject(members, JsonLayout::kItemALine) + "\n";
}

// CSV, or the same table with tabs: the frame rows, a blank line, the statistics
// (those of the band prefixed "band_").
std::string HistoryTableText(const HistoryTable& table, const TableWriter& writer) {
  std::string text;
  writer.record(text, {"frame", "time_s", "level_db", "band_db"});
  for (const FrameRow& r : table.rows)
    writer.record(
        text, {std::to_string(r.frame), Seconds(r.seconds), Level(r.level), Level(r.bandLevel)});
  writer.gap(text);
  writer.record(text, {"statistic", "value"});
  for (const auto& [name, value] : StatisticRows(table.overall, false))
    writer.record(text, {name, value});
  if (table.bandStatistics) {
    writer.record(text, {"band_hz", BandHertz(table.band)});
    for (const auto& [name, value] : StatisticRows(*table.bandStatistics, true))
      writer.record(text, {"band_" + name, value});
  }
  return text;
}

std::string HistoryText(const HistoryTable& table, TableForm form) {
  switch (form) {
    case TableForm::kJson:
      return HistoryJson(table);
    case TableForm::kCsv:
      return HistoryTableText(table, TableWriter::Csv());
    case TableForm::kText:
      break;
  }
  return HistoryTableText(table, TableWriter::Text());
}

int Refuse(const RunContext& context, const std::string& argument, const std::string& reason) {
  std::fprintf(context.err, "rk77-batch: %s: %s\n", ui::Printable(argument).c_str(),
               reason.c_str());
  return kExitSomeRefused;
}

// --- render --history: where the figures go ---

// The one file `-o` names (PAGE.pdf, .png, .svg that is no folder), or the folder of
// the figures and the format they are in.
struct FigureTarget {
  bool oneFile = false;
  core::FigureFormat format = core::FigureFormat::kPng;
  const char* suffix = ".png";
};

FigureTarget TargetOf(const BatchOptions& options) {
  const std::optional<core::FigureFormat> oneFile = OneFileFormat(options.output);
  FigureTarget target;
  target.oneFile = oneFile.has_value();
  target.format = oneFile.value_or(options.format);
  target.suffix = FigureSuffix(target.format);
  return target;
}

// A figure's name comes from its argument alone: "TRAFFIC-history", "TRAFFIC-5-8-history".
std::string FigureStem(const std::string& argument) {
  InputName name = ParseInputName(argument);
  std::string stem = std::filesystem::path(name.path).stem().string();
  if (name.frames) stem += "-" + history::RangeText(*name.frames);
  return stem + "-history";
}

// The time-history page of a record file read: its frames and statistics laid out.
core::Outcome<history::TimeHistoryLayout> HistoryPageOf(const HistoryInput& input,
                                                        const HistoryChoice& choice) {
  core::Outcome<history::LevelStatistics> statistics =
      history::Statistics(input.series, input.range, choice.band);
  if (!statistics) return core::Failure{statistics.message()};
  return history::LayOutTimeHistory(input.series, input.range, choice.band, statistics.value(),
                                    input::HeaderFileName(input.path));
}

}  // namespace

// The record file at `path` as a series, or why not.
core::Outcome<history::RecordSeries> ReadSeriesFile(const std::string& path) {
  if (core::KindOfPath(path) != core::FileKind::kRecord)
    return core::Failure{"not a record file (.REC)"};
  core::Outcome<std::string> bytes = platform::ReadRegularFile(path, kLargestRecordFile + 1);
  if (!bytes && path.find('\\') == std::string::npos) {
    // As the other commands do, a name finds its file whatever the case of its letters.
    std::filesystem::path onDisk = platform::ResolveDosPath(path);
    if (onDisk != std::filesystem::path(path))
      bytes = platform::ReadRegularFile(onDisk, kLargestRecordFile + 1);
  }
  if (!bytes) return core::Failure{"cannot read (" + bytes.message() + ")"};
  if (bytes.value().size() > kLargestRecordFile)
    return core::Failure{"not a record file: larger than " + std::to_string(kLargestRecordFile) +
                         " bytes, the most a record file can hold"};
  return history::ReadRecordSeries(
      std::span(reinterpret_cast<const uint8_t*>(bytes.value().data()), bytes.value().size()));
}

int RunHistory(const BatchOptions& options, const RunContext& context) {
  const std::string& argument = options.files.front();
  core::Outcome<HistoryInput> input = ReadHistoryInput(argument, options.history);
  if (!input) return Refuse(context, argument, input.message());
  core::Outcome<HistoryTable> table = TabulateHistory(input.value(), options.history);
  if (!table) return Refuse(context, argument, table.message());
  const std::string text = HistoryText(table.value(), options.form);
  // A failed write is said when the run ends (FinishOutput).
  std::fwrite(text.data(), 1, text.size(), context.out);
  return kExitDone;
}

int RunHistoryFigures(const BatchOptions& options, const RunContext& context) {
  const FigureTarget target = TargetOf(options);
  OutputFolder folder;
  if (target.oneFile && options.files.size() != 1) {
    std::fprintf(context.err,
                 "rk77-batch: render -o %s --history draws one figure: name one record file "
                 "(rk77-batch --help shows the usage)\n",
                 ui::Printable(options.output).c_str());
    return kExitUsage;
  }
  if (!target.oneFile) {
    if (core::Status made = folder.make(options.output); !made) {
      std::fprintf(context.err, "rk77-batch: %s\n", made.message().c_str());
      return kExitSomeRefused;
    }
  }
  PictureNames names(options.files, FigureStem, [](const std::string& argument) {
    return std::vector<std::string>{FigureStem(argument)};
  });
  int status = kExitDone;
  for (const std::string& argument : options.files) {
    core::Outcome<HistoryInput> input = ReadHistoryInput(argument, options.history);
    if (!input) {
      status = Refuse(context, argument, input.message());
      continue;
    }
    core::Outcome<history::TimeHistoryLayout> page = HistoryPageOf(input.value(), options.history);
    if (!page) {
      status = Refuse(context, argument, page.message());
      continue;
    }
    core::Outcome<std::string> figure = history::MakeHistoryFigure(
        page.value(), options.history.interval, target.format, options.width);
    // The name is taken once the stretch is laid out, so a refused input holds no name.
    const std::string stem = FigureStem(argument);
    const PictureName picture = names.take(argument, stem);
    const std::string path =
        target.oneFile
            ? options.output
            : (std::filesystem::path(options.output) / (picture.stem + target.suffix)).string();
    const core::Status written = figure ? platform::ReplaceFileContents(path, figure.value())
                                        : core::Status(core::Failure{figure.message()});
    if (!written) {
      status = Refuse(context, argument, written.message());
    } else if (picture.keptBy && !target.oneFile) {
      std::fprintf(context.err, "rk77-batch: %s: written as %s%s, since %s has %s%s\n",
                   ui::Printable(argument).c_str(), ui::Printable(picture.stem).c_str(),
                   target.suffix, ui::Printable(*picture.keptBy).c_str(),
                   ui::Printable(stem).c_str(), target.suffix);
    }
  }
  folder.takeBackIfEmpty();
  return status;
}

}  // namespace batch
