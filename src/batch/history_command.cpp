#include "batch/history_command.h"

#include <cmath>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "batch/csv.h"
#include "batch/curve_lines.h"
#include "batch/inputs.h"
#include "batch/output_folder.h"
#include "batch/picture_names.h"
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

std::string Decibels(double value) {
  return core::DecimalText(value, 1);
}

std::string Level(int32_t tenths) {
  if (tenths == history::kNoLevel) return {};
  return Decibels(tenths / 10.0);
}

// Seconds with up to three decimals and no trailing zeros ("2.5", "10").
std::string Seconds(double value) {
  return core::ShortDecimalText(value);
}

struct Row {
  int frame;
  std::string time, level, band;
};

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

std::string JsonOrNull(const std::string& number) {
  return number.empty() ? "null" : number;
}

std::string JsonStatistics(const history::LevelStatistics& s, bool band) {
  std::string text = "{";
  const char* comma = "";
  for (const auto& [name, value] : StatisticRows(s, band)) {
    text += std::string(comma) + "\"" + name + "\": " + value;
    comma = ", ";
  }
  return text + "}";
}

}  // namespace

// The record file at `path` as a series, or why not.
history::Outcome<history::RecordSeries> ReadSeriesFile(const std::string& path) {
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
  auto refuse = [&](const std::string& reason) {
    std::fprintf(context.err, "rk77-batch: %s: %s\n", ui::Printable(argument).c_str(),
                 reason.c_str());
    return kExitSomeRefused;
  };
  // FILE.REC@A-B names the stretch as --from A --to B does, as for render --history.
  const InputName input = ParseInputName(argument);
  if (input.index)
    return refuse("a time history is of a whole record file or a stretch of it (FILE.REC@A-B)");
  history::Outcome<history::RecordSeries> read = ReadSeriesFile(input.path);
  if (!read.ok()) return refuse(read.message());
  const history::RecordSeries& series = read.value();

  const HistoryChoice& choice = options.history;
  const history::FrameRange range =
      input.frames
          ? *input.frames
          : history::FrameRange{choice.from.value_or(1), choice.to.value_or(series.frameCount)};
  history::Outcome<history::LevelStatistics> overall = history::Statistics(series, range, 0);
  if (!overall.ok()) return refuse(overall.message());
  std::optional<history::LevelStatistics> band;
  if (choice.band != 0) {
    history::Outcome<history::LevelStatistics> s = history::Statistics(series, range, choice.band);
    if (!s.ok()) return refuse(s.message());
    band = s.value();
  }

  std::vector<Row> rows;
  rows.reserve(static_cast<size_t>(range.last - range.first + 1));
  for (int frame = range.first; frame <= range.last; ++frame) {
    const history::SeriesFrame& f = series.frames[static_cast<size_t>(frame - 1)];
    Row row{frame, {}, {}, {}};
    if (choice.interval) row.time = Seconds((frame - 1) * *choice.interval);
    if (f.active) {
      row.level = Level(f.overall);
      if (choice.band != 0) row.band = Level(f.bands[static_cast<size_t>(choice.band - 1)]);
    }
    rows.push_back(std::move(row));
  }

  std::string text;
  const std::string bandHz = choice.band != 0 ? std::string(core::BandHertz(choice.band)) : "";
  if (options.form == TableForm::kJson) {
    text = "{\n  " + JsonName("file", input.path) +
           ",\n  \"from\": " + std::to_string(range.first) +
           ",\n  \"to\": " + std::to_string(range.last) +
           ",\n  \"band_hz\": " + JsonOrNull(bandHz) + ",\n  \"frames\": [";
    const char* comma = "";
    for (const Row& r : rows) {
      text += std::string(comma) + "\n    {\"frame\": " + std::to_string(r.frame) +
              ", \"time_s\": " + JsonOrNull(r.time) + ", \"level_db\": " + JsonOrNull(r.level) +
              ", \"band_db\": " + JsonOrNull(r.band) + "}";
      comma = ",";
    }
    text += "\n  ],\n  \"stats\": " + JsonStatistics(overall.value(), false);
    text += ",\n  \"band_stats\": " + (band ? JsonStatistics(*band, true) : "null") + "\n}\n";
  } else {
    // CSV, or the same table with tabs: the frame rows, a blank line, the statistics
    // (those of the band prefixed "band_").
    const bool csv = options.form == TableForm::kCsv;
    CsvWriter writer;
    auto record = [&](const std::vector<std::string>& fields) {
      if (csv) {
        writer.writeRecord(text, fields);
        return;
      }
      for (size_t k = 0; k < fields.size(); ++k) text += (k ? "\t" : "") + fields[k];
      text += "\n";
    };
    record({"frame", "time_s", "level_db", "band_db"});
    for (const Row& r : rows) record({std::to_string(r.frame), r.time, r.level, r.band});
    text += csv ? "\r\n" : "\n";
    record({"statistic", "value"});
    for (const auto& [name, value] : StatisticRows(overall.value(), false)) record({name, value});
    if (band) {
      record({"band_hz", bandHz});
      for (const auto& [name, value] : StatisticRows(*band, true)) record({"band_" + name, value});
    }
  }
  // A failed write is said when the run ends (FinishOutput).
  std::fwrite(text.data(), 1, text.size(), context.out);
  return kExitDone;
}

int RunHistoryFigures(const BatchOptions& options, const RunContext& context) {
  const HistoryChoice& choice = options.history;
  const std::filesystem::path output = options.output;
  std::string extension = ui::UpperCase(output.extension().string());
  std::error_code error;
  // -o PAGE.pdf (.png, .svg) that is no folder: the one figure of the one file named.
  const bool oneFile = (extension == ".PDF" || extension == ".PNG" || extension == ".SVG") &&
                       !std::filesystem::is_directory(output, error);
  core::FigureFormat format = options.format;
  OutputFolder folder;
  if (oneFile) {
    format = extension == ".PDF"   ? core::FigureFormat::kPdf
             : extension == ".SVG" ? core::FigureFormat::kSvg
                                   : core::FigureFormat::kPng;
    if (options.files.size() != 1) {
      std::fprintf(context.err,
                   "rk77-batch: render -o %s --history draws one figure: name one record file "
                   "(rk77-batch --help shows the usage)\n",
                   ui::Printable(options.output).c_str());
      return kExitUsage;
    }
  } else if (std::string why = folder.make(output); !why.empty()) {
    std::fprintf(context.err, "rk77-batch: %s\n", why.c_str());
    return kExitSomeRefused;
  }
  const char* suffix = format == core::FigureFormat::kPdf   ? ".pdf"
                       : format == core::FigureFormat::kSvg ? ".svg"
                                                            : ".png";
  // A figure's name comes from its argument alone: "TRAFFIC-history", "TRAFFIC-5-8-history".
  auto figureStem = [](const std::string& argument) {
    InputName name = ParseInputName(argument);
    std::string stem = std::filesystem::path(name.path).stem().string();
    if (name.frames) stem += "-" + history::RangeText(*name.frames);
    return stem + "-history";
  };
  PictureNames names(options.files, figureStem, [&](const std::string& argument) {
    return std::vector<std::string>{figureStem(argument)};
  });
  int status = kExitDone;
  for (const std::string& argument : options.files) {
    InputName name = ParseInputName(argument);
    auto refuse = [&](const std::string& reason) {
      std::fprintf(context.err, "rk77-batch: %s: %s\n", ui::Printable(argument).c_str(),
                   reason.c_str());
      status = kExitSomeRefused;
    };
    if (name.index) {
      refuse("a time history is of a whole record file or a stretch of it (FILE.REC@A-B)");
      continue;
    }
    history::Outcome<history::RecordSeries> read = ReadSeriesFile(name.path);
    if (!read.ok()) {
      refuse(read.message());
      continue;
    }
    const history::RecordSeries& series = read.value();
    const history::FrameRange range =
        name.frames
            ? *name.frames
            : history::FrameRange{choice.from.value_or(1), choice.to.value_or(series.frameCount)};
    history::Outcome<history::LevelStatistics> statistics =
        history::Statistics(series, range, choice.band);
    if (!statistics.ok()) {
      refuse(statistics.message());
      continue;
    }
    const std::string fileName = input::HeaderFileName(name.path);
    history::TimeHistoryLayout page =
        history::LayOutTimeHistory(series, range, choice.band, statistics.value(), fileName);
    core::Outcome<std::string> figure =
        history::MakeHistoryFigure(page, choice.interval, format, options.width);
    std::string why = figure.message();
    const std::string stem = figureStem(argument);
    const PictureName picture = names.take(argument, stem);
    const std::string target =
        oneFile ? options.output : (output / (picture.stem + suffix)).string();
    if (figure) why = platform::ReplaceFileContents(target, figure.value()).message();
    if (!why.empty()) {
      refuse(why);
    } else if (picture.keptBy && !oneFile) {
      std::fprintf(context.err, "rk77-batch: %s: written as %s%s, since %s has %s%s\n",
                   ui::Printable(argument).c_str(), ui::Printable(picture.stem).c_str(), suffix,
                   ui::Printable(*picture.keptBy).c_str(), ui::Printable(stem).c_str(), suffix);
    }
  }
  folder.takeBackIfEmpty();
  return status;
}

}  // namespace batch
