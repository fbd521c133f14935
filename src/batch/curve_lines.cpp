#include "batch/curve_lines.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "batch/method_table.h"
#include "batch/table_writer.h"
#include "core/format_number.h"
#include "criteria/band_spectrum.h"
#include "criteria/noise_criteria.h"
#include "plot/title_block.h"
#include "ui/cp437.h"
#include "ui/text.h"

namespace batch {

namespace {

std::string WithDecimalComma(std::string text, bool decimalComma) {
  if (decimalComma)
    for (char& c : text)
      if (c == '.') c = ',';
  return text;
}

std::string CurveKind(const Curve& curve) {
  switch (curve.kind) {
    case FileKind::kMemory:
      return "memory";
    case FileKind::kBank:
      return "bank memory";
    case FileKind::kRecord:
      return curve.frames ? "record Leq" : "record frame";
    case FileKind::kGraph:
      return curve.index == 1 ? "graph second curve" : "graph curve";
    case FileKind::kCsv:
      return "csv row";
  }
  return {};
}

// The graph id the title block shows for the curve.
std::string GraphId(const Curve& curve) {
  if (curve.kind == FileKind::kGraph) return RecordText(curve.page.info.graphId.view());
  core::GraphInfo info;
  plot::RefreshAnnotations(curve.page.first.header, info, core::Parameters{});
  return RecordText(info.graphId.view());
}

}  // namespace

size_t LevelChars(float level, bool decimalComma, char* text) {
  if (level == 0.0f || !std::isfinite(level)) return 0;
  const double magnitude = std::fabs(static_cast<double>(level));
  size_t length;
  if (magnitude < 1e5) {
    // FormatNumber("######.#") rounds half away from zero in tenths and prints the
    // single nearest to them to seven digits: below 10^5 (six digits at most, which a
    // single always gives back) that is the tenths themselves.
    const auto tenths = static_cast<uint32_t>(std::floor(magnitude * 10 + 0.5));
    if (tenths == 0) {
      // A level that is not 0 but rounds to "0.0" would read back as no level: it is
      // written with the digits that give it back ("0.04", "1.1754944e-38").
      length = static_cast<size_t>(std::to_chars(text, text + kLevelChars, level).ptr - text);
      if (decimalComma)
        for (size_t i = 0; i < length; ++i)
          if (text[i] == '.') text[i] = ',';
      return length;
    }
    char* at = text;
    if (level < 0.0f) *at++ = '-';
    at = std::to_chars(at, text + kLevelChars, tenths / 10).ptr;
    *at++ = '.';
    *at++ = static_cast<char>('0' + tenths % 10);
    length = static_cast<size_t>(at - text);
  } else {
    std::string formatted = core::FormatNumber("######.#", level);
    if (formatted.starts_with("%")) {
      std::snprintf(text, kLevelChars, "%.1f", static_cast<double>(level));
      formatted = text;
    }
    std::string_view trimmed = ui::Trim(formatted);
    length = std::min(trimmed.size(), kLevelChars - 1);
    std::memcpy(text, trimmed.data(), length);
  }
  if (decimalComma)
    for (size_t i = 0; i < length; ++i)
      if (text[i] == '.') text[i] = ',';
  return length;
}

std::string LevelText(float level, bool decimalComma) {
  char text[kLevelChars];
  return std::string(text, LevelChars(level, decimalComma, text));
}

std::string RecordText(std::string_view text) {
  std::string out;
  for (char c : ui::TrimRight(text, ui::kBlankOrZero)) {
    unsigned char code = static_cast<unsigned char>(c);
    if (code == 0) continue;
    if (code < 0x80)
      out += c;
    else
      ui::AppendUtf8(out, ui::Cp437ToUnicode(code));
  }
  return out;
}

std::pair<std::string, std::string> DateAndTime(std::string_view captured) {
  std::string text(ui::Trim(RecordText(captured)));
  if (text.empty()) return {};
  size_t blank = text.find(' ');
  if (blank == std::string::npos) return {text, ""};
  return {text.substr(0, blank), std::string(ui::Trim(text.substr(blank + 1)))};
}

std::string CapturedIso(std::string_view captured) {
  std::string text(ui::Trim(RecordText(captured)));
  // MM/DD/YY HH:MM:SS
  constexpr std::string_view kShape = "00/00/00 00:00:00";
  if (text.size() != kShape.size()) return {};
  for (size_t i = 0; i < kShape.size(); ++i) {
    bool digit = text[i] >= '0' && text[i] <= '9';
    if (kShape[i] == '0' ? !digit : text[i] != kShape[i]) return {};
  }
  auto two = [&](size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); };
  int month = two(0), day = two(3), year = two(6), hour = two(9), minute = two(12),
      second = two(15);
  year += year >= 80 ? 1900 : 2000;
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || hour > 23 || minute > 59 || second > 59) return {};
  if (day < 1 || day > kDays[month - 1] + (month == 2 && leap ? 1 : 0)) return {};
  // Built from digits rather than by snprintf, whose length warning cannot see that
  // every field was range-checked above.
  auto digits = [](int value, size_t width) {
    std::string number = std::to_string(value);
    return std::string(width > number.size() ? width - number.size() : 0, '0') + number;
  };
  return digits(year, 4) + "-" + digits(month, 2) + "-" + digits(day, 2) + "T" + digits(hour, 2) +
         ":" + digits(minute, 2) + ":" + digits(second, 2);
}

namespace {

constexpr std::array<std::string_view, 13> kInfoColumns = {
    "file",         "index",  "kind",          "active",       "graph_id",
    "captured",     "spl_db", "spl_weighting", "spl_response", "filter_weighting",
    "filter_decay", "bands",  "details"};

}  // namespace

std::string InfoHeader() {
  std::string line;
  TableWriter::Text().record(line, {kInfoColumns.begin(), kInfoColumns.end()});
  return line;
}

namespace {

std::string DecibelText(float level) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(level));
  return text;
}

// What a CSV row says of itself beyond the curve header: the header line it was read
// by, the quantity (and the others offered), the bands found and missing, the capture
// time and duration, the position, the meter's overall figures and flagged bands.
std::string CsvDetailsText(const Curve& curve) {
  const Curve::CsvDetails& csv = *curve.csv;
  std::vector<std::string> parts;
  if (csv.table) {
    const input::CsvTable& table = *csv.table;
    const char* layout = table.layout == input::CsvLayout::kLong   ? "long"
                         : table.layout == input::CsvLayout::kTall ? "one band a row"
                                                                   : "wide";
    parts.push_back("header line " + std::to_string(table.headerLine) + " " + table.headerText +
                    " (" + layout + ")");
    if (!table.quantity.empty()) {
      std::string quantity = "quantity " + table.quantity;
      if (table.quantities.size() > 1) {
        quantity += " of";
        for (size_t i = 0; i < table.quantities.size(); ++i)
          quantity += (i ? ", " : " ") + (table.quantities[i].empty() ? std::string("(unnamed)")
                                                                      : table.quantities[i]);
      }
      parts.push_back(quantity);
    }
  }
  parts.push_back("weighting " + RecordText(curve.page.first.header.filterWeighting.view()));
  if (curve.bands) {
    const core::BandSpectrum& bands = *curve.bands;
    int lowest = -1, highest = -1;
    for (int i = 0; i < input::kCsvBandCount; ++i)
      if (bands.has(i)) {
        if (lowest < 0) lowest = i;
        highest = i;
      }
    if (lowest >= 0) {
      parts.push_back(std::string(bands.octave() ? "octaves " : "thirds ") +
                      std::string(input::csvBandNames[lowest]) + " to " +
                      input::CsvBandText(highest));
      std::string missing;
      for (int i = lowest; i <= highest; ++i)
        if ((!bands.octave() || core::IsOctaveThird(i)) && !bands.has(i))
          missing += (missing.empty() ? "" : " ") + std::string(input::csvBandNames[i]);
      if (!missing.empty()) parts.push_back("missing " + missing + " Hz");
    }
  }
  if (!csv.captured.empty()) {
    std::string when = "captured " + csv.captured;
    if (csv.seconds) {
      char seconds[32];
      std::snprintf(seconds, sizeof seconds, "%g", *csv.seconds);
      when += std::string(" for ") + seconds + " s";
    }
    parts.push_back(when);
  }
  std::string note = RecordText(curve.page.first.header.note.view());
  if (!note.empty()) parts.push_back("note " + note);
  for (const input::CsvOverall& overall : csv.overall)
    parts.push_back(overall.name + " " + DecibelText(overall.level) + " dB");
  if (!csv.flagged.empty()) {
    std::string flagged;
    for (int i : csv.flagged)
      flagged += (flagged.empty() ? "" : " ") + std::string(input::csvBandNames[i]);
    parts.push_back("flagged " + flagged + " Hz");
  }
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : "; ") + part;
  return ui::Printable(text);
}

}  // namespace

std::string InfoLine(const Curve& curve) {
  const core::MemoryHeader& header = curve.page.first.header;
  std::vector<std::string> fields = {ui::Printable(curve.path), std::to_string(curve.index),
                                     CurveKind(curve), curve.active ? "yes" : "no"};
  if (curve.active) {
    fields.push_back(ui::Printable(GraphId(curve)));
    fields.emplace_back(ui::Trim(RecordText(header.captured.view())));
    fields.emplace_back(ui::Trim(core::FormatNumber("###.#", header.splLevel)));
    fields.push_back(RecordText(header.splWeighting.view()));
    fields.push_back(RecordText(header.splResponse.view()));
    fields.push_back(RecordText(header.filterWeighting.view()));
    fields.push_back(RecordText(header.filterDecay.view()));
    fields.emplace_back(header.octaveData != 0 ? "octave" : "1/3");
    fields.push_back(curve.csv ? CsvDetailsText(curve) : std::string());
  } else {
    // An inactive curve holds no header to show: its columns are empty.
    fields.resize(kInfoColumns.size());
  }
  std::string line;
  TableWriter::Text().record(line, fields);
  return line;
}

Ratings RateCurve(const Curve& curve) {
  // A CSV row is rated on its flat levels: the classic tables are of unweighted bands.
  const core::CurveSlot flat =
      curve.bands ? criteria::FlatSlotOf(
                        criteria::FlatSpectrumOf(*curve.bands,
                                                 curve.page.first.header.filterWeighting.trimmed()),
                        curve.page.first)
                  : curve.page.first;
  const core::BandLevels& levels = flat.levels;
  auto rating = [&](int16_t mode) {
    return std::string(ui::Trim(criteria::RateCriteria(mode, levels)));
  };
  return {rating(core::kModeNc), rating(core::kModePnc), rating(core::kModeNr)};
}

std::vector<std::string> ExportHeader(bool wide, bool decimalComma) {
  // Later columns come after the earlier ones, so the columns of earlier versions keep
  // their places.
  if (!wide)
    return {"file", "index", "band_hz",  "level_db",  "weighting",
            "date", "time",  "captured", "duration_s"};
  std::vector<std::string> header = {"file", "index", "weighting", "date", "time", "note"};
  for (int band = 1; band <= core::kBandCount; ++band)
    header.push_back(WithDecimalComma(std::string(core::BandHertz(band)), decimalComma));
  header.push_back("captured");
  // Added after the earlier columns, so scripts that read those keep working.
  for (const char* column : {"bands", "lz_db", "la_db", "lc_db", "duration_s"})
    header.push_back(column);
  return header;
}

namespace {

// A CSV curve's duration from its start to its stop, in seconds; empty when the file
// gave none.
std::string DurationText(const Curve& curve, bool decimalComma) {
  if (!curve.csv || !curve.csv->seconds) return {};
  char text[32];
  auto [end, error] = std::to_chars(text, text + sizeof text, *curve.csv->seconds);
  if (error != std::errc()) return {};
  return WithDecimalComma(std::string(text, end), decimalComma);
}

}  // namespace

namespace {

// The wide form's note: a graph's three note lines as one field with its line breaks,
// else the curve's own note.
std::string NoteText(const Curve& curve) {
  if (curve.kind != FileKind::kGraph) return RecordText(curve.page.first.header.note.view());
  std::vector<std::string> lines;
  for (const auto& line : curve.page.info.notes) lines.push_back(RecordText(line.view()));
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  std::string note;
  for (size_t i = 0; i < lines.size(); ++i) note += (i ? "\r\n" : "") + lines[i];
  return note;
}

}  // namespace

namespace {

// The wide form's last columns: "1/3" or "1/1", then LZ, LA and LC to 0.1 dB (empty
// for a curve without a band).
std::array<std::string, 4> WideTail(const Curve& curve, bool decimalComma) {
  std::array<std::string, 4> tail = {curve.page.first.header.octaveData ? "1/1" : "1/3", "", "",
                                     ""};
  const criteria::Rating levels =
      criteria::RatingOf(criteria::Method::kLevels, curve.page.first, SpectrumFor(curve));
  for (size_t k = 0; k < 3 && k < levels.figures.size(); ++k)
    if (levels.figures[k].number)
      tail[k + 1] = WithDecimalComma(core::DecimalText(*levels.figures[k].number, 1), decimalComma);
  return tail;
}

}  // namespace

std::vector<std::vector<std::string>> ExportRecords(const Curve& curve, bool wide,
                                                    bool decimalComma) {
  const core::CurveSlot& slot = curve.page.first;
  const bool octave = slot.header.octaveData != 0;
  auto [date, time] = DateAndTime(slot.header.captured.view());
  std::string captured = CapturedIso(slot.header.captured.view());
  std::string weighting = RecordText(slot.header.filterWeighting.view());
  std::string index = std::to_string(curve.index);
  const std::string duration = DurationText(curve, decimalComma);

  std::vector<std::vector<std::string>> records;
  if (!wide) {
    for (int band = 1; band <= core::kBandCount; ++band) {
      if (octave && !core::IsOctaveBand(band)) continue;
      records.push_back(
          {curve.path, index, WithDecimalComma(std::string(core::BandHertz(band)), decimalComma),
           LevelText(slot.levels[band], decimalComma), weighting, date, time, captured, duration});
    }
    return records;
  }
  std::vector<std::string> record = {curve.path, index, weighting, date, time, NoteText(curve)};
  for (int band = 1; band <= core::kBandCount; ++band) {
    bool held = !octave || core::IsOctaveBand(band);
    record.push_back(held ? LevelText(slot.levels[band], decimalComma) : std::string());
  }
  record.push_back(captured);
  for (std::string& field : WideTail(curve, decimalComma)) record.push_back(std::move(field));
  record.push_back(duration);
  records.push_back(std::move(record));
  return records;
}

void AppendExportCsv(std::string& out, const Curve& curve, bool wide, bool decimalComma,
                     const CsvWriter& writer) {
  const core::CurveSlot& slot = curve.page.first;
  const bool octave = slot.header.octaveData != 0;
  const auto [date, time] = DateAndTime(slot.header.captured.view());
  const std::string captured = CapturedIso(slot.header.captured.view());
  const std::string weighting = RecordText(slot.header.filterWeighting.view());
  const std::string duration = DurationText(curve, decimalComma);
  char index[16];
  const std::string_view indexText(
      index,
      static_cast<size_t>(std::to_chars(index, index + sizeof index, curve.index).ptr - index));
  char level[kLevelChars];
  auto levelText = [&](int band) {
    return std::string_view(level, LevelChars(slot.levels[band], decimalComma, level));
  };
  auto hertzText = [&](int band, std::string& scratch) -> std::string_view {
    if (!decimalComma) return core::BandHertz(band);
    scratch = WithDecimalComma(std::string(core::BandHertz(band)), true);
    return scratch;
  };
  std::string scratch;
  if (!wide) {
    for (int band = 1; band <= core::kBandCount; ++band) {
      if (octave && !core::IsOctaveBand(band)) continue;
      writer.appendField(out, curve.path, true);
      writer.appendField(out, indexText);
      writer.appendField(out, hertzText(band, scratch));
      writer.appendField(out, levelText(band));
      writer.appendField(out, weighting);
      writer.appendField(out, date);
      writer.appendField(out, time);
      writer.appendField(out, captured);
      writer.appendField(out, duration);
      CsvWriter::endRecord(out);
    }
    return;
  }
  const std::string note = NoteText(curve);
  writer.appendField(out, curve.path, true);
  writer.appendField(out, indexText);
  writer.appendField(out, weighting);
  writer.appendField(out, date);
  writer.appendField(out, time);
  writer.appendField(out, note);
  for (int band = 1; band <= core::kBandCount; ++band) {
    bool held = !octave || core::IsOctaveBand(band);
    writer.appendField(out, held ? levelText(band) : std::string_view());
  }
  writer.appendField(out, captured);
  for (const std::string& field : WideTail(curve, decimalComma)) writer.appendField(out, field);
  writer.appendField(out, duration);
  CsvWriter::endRecord(out);
}

}  // namespace batch
