#include "reports/job_file.h"

#include <toml++/toml.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>

namespace reports {
namespace {

// A problem of the file, with the line it is on: "line 4: title takes a text in quotes"
// (the file's name is put in front by ReadJobFile).
core::Failure AtLine(size_t line, const std::string& what) {
  return core::Failure{"line " + std::to_string(line) + ": " + what};
}

size_t LineOf(const toml::node& node) {
  return node.source().begin.line;
}

std::string Two(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", value % 100);
  return text;
}

std::string DateText(const toml::date& date) {
  return std::to_string(date.year) + "-" + Two(date.month) + "-" + Two(date.day);
}

std::string TimeText(const toml::time& time) {
  return Two(time.hour) + ":" + Two(time.minute);
}

// A time of day or a date as the report writes it (ISO 8601 with a space, to the
// minute); nullopt for a node that is neither.
std::optional<std::string> DateTimeText(const toml::node& node) {
  if (const auto* date = node.as_date()) return DateText(date->get());
  if (const auto* time = node.as_date_time())
    return DateText(time->get().date) + " " + TimeText(time->get().time);
  return std::nullopt;
}

// An ISO 8601 date and time given as text ("2026-03-04T09:05", "2026-03-04 09:05:30",
// "2026-03-04"), to the minute; nullopt when the text is not one.
std::optional<std::string> IsoText(std::string_view text) {
  auto digits = [&](size_t at, size_t count) {
    if (at + count > text.size()) return false;
    for (size_t k = at; k < at + count; ++k)
      if (text[k] < '0' || text[k] > '9') return false;
    return true;
  };
  if (!digits(0, 4) || text.size() < 10 || text[4] != '-' || !digits(5, 2) || text[7] != '-' ||
      !digits(8, 2))
    return std::nullopt;
  std::string out(text.substr(0, 10));
  if (text.size() == 10) return out;
  if ((text[10] != 'T' && text[10] != ' ') || !digits(11, 2) || text.size() < 16 ||
      text[13] != ':' || !digits(14, 2))
    return std::nullopt;
  return out + " " + std::string(text.substr(11, 5));
}

// The text with every character beyond ASCII inside a string written as its \u escape
// (literal strings become basic strings to allow it) and in a comment as '?', so that
// the parser meets only ASCII: toml++ 3.3 runs into undefined behaviour when its
// whitespace test meets some of U+00A1 to U+0499 (accented Latin, Greek, Cyrillic). The
// lines stay where they were. Outside strings and comments such a character is never
// valid TOML and is refused here with its line.
core::Outcome<std::string> AsciiOnly(std::string_view text) {
  enum class In { kCode, kComment, kBasic, kMultiBasic, kLiteral, kMultiLiteral } in = In::kCode;
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  size_t line = 1;
  auto run = [&](size_t at, char quote) {
    size_t n = 0;
    while (at + n < text.size() && text[at + n] == quote) ++n;
    return n;
  };
  for (size_t at = 0; at < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    if (c >= 0x80) {
      // One UTF-8 character: its length from the lead byte, then its code point.
      const size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
      if (length == 0 || at + length > text.size())
        return AtLine(line, "the file is not UTF-8 text");
      uint32_t code = c & (0x7F >> length);
      for (size_t k = 1; k < length; ++k) {
        const unsigned char next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0) != 0x80) return AtLine(line, "the file is not UTF-8 text");
        code = (code << 6) | (next & 0x3F);
      }
      at += length;
      if (in == In::kCode) return AtLine(line, "a text must be in quotes (client = \"Caf\u00e9\")");
      if (in == In::kComment) {
        out += '?';
        continue;
      }
      char escape[16];
      std::snprintf(escape, sizeof escape, code > 0xFFFF ? "\\U%08X" : "\\u%04X",
                    static_cast<unsigned>(code));
      out += escape;
      continue;
    }
    const char ch = static_cast<char>(c);
    if (ch == '\n') {
      ++line;
      if (in == In::kComment) in = In::kCode;
    }
    switch (in) {
      case In::kCode:
        if (ch == '#') {
          in = In::kComment;
        } else if (ch == '"') {
          const bool multi = run(at, '"') >= 3;
          in = multi ? In::kMultiBasic : In::kBasic;
          out += multi ? "\"\"\"" : "\"";
          at += multi ? 3 : 1;
          continue;
        } else if (ch == '\'') {
          const bool multi = run(at, '\'') >= 3;
          in = multi ? In::kMultiLiteral : In::kLiteral;
          out += multi ? "\"\"\"" : "\"";
          at += multi ? 3 : 1;
          continue;
        }
        break;
      case In::kComment:
        break;
      case In::kBasic:
      case In::kMultiBasic:
        if (ch == '\\') {
          // An escape: the backslash and the character it escapes, kept together.
          out += ch;
          ++at;
          if (at < text.size() && static_cast<unsigned char>(text[at]) < 0x80) {
            if (text[at] == '\n') ++line;
            out += text[at++];
          }
          continue;
        }
        if (ch == '"') {
          const size_t quotes = run(at, '"');
          if (in == In::kBasic || quotes >= 3) in = In::kCode;
          const size_t taken = in == In::kCode && quotes >= 3 ? quotes : 1;
          out.append(taken, '"');
          at += taken;
          continue;
        }
        break;
      case In::kLiteral:
      case In::kMultiLiteral:
        if (ch == '\'') {
          const size_t quotes = run(at, '\'');
          if (in == In::kLiteral) {
            out += '"';
            in = In::kCode;
            ++at;
            continue;
          }
          if (quotes >= 3) {
            // Up to two apostrophes before the closing three are the string's own.
            out.append(quotes - 3, '\'');
            out += "\"\"\"";
            in = In::kCode;
            at += quotes;
            continue;
          }
          out.append(quotes, '\'');
          at += quotes;
          continue;
        }
        if (ch == '\\' || ch == '"') {
          out += '\\';
          out += ch;
          ++at;
          continue;
        }
        break;
    }
    out += ch;
    ++at;
  }
  return out;
}

using Setter = std::function<core::Status(const toml::node&)>;

core::Failure Wrong(const toml::node& node, std::string_view key, std::string_view kind) {
  return AtLine(LineOf(node), std::string(key) + " takes " + std::string(kind));
}

Setter TextInto(std::string_view key, std::string& field) {
  return [key, &field](const toml::node& node) -> core::Status {
    if (!node.is_string()) return Wrong(node, key, "a text in quotes");
    field = node.as_string()->get();
    return core::Succeeded();
  };
}

// A text, or a number written bare (a class of 1, a revision of 2).
Setter TextOrNumberInto(std::string_view key, std::string& field) {
  return [key, &field](const toml::node& node) -> core::Status {
    if (node.is_string()) {
      field = node.as_string()->get();
    } else if (node.is_integer()) {
      field = std::to_string(node.as_integer()->get());
    } else {
      return Wrong(node, key, "a text or a whole number");
    }
    return core::Succeeded();
  };
}

core::Status LevelOf(const toml::node& node, std::string_view key, std::optional<double>& field) {
  const std::optional<double> level = node.is_number() ? node.value<double>() : std::nullopt;
  if (!level || !std::isfinite(*level) || std::fabs(*level) > 300)
    return Wrong(node, key, "a level in dB (94.0)");
  field = *level;
  return core::Succeeded();
}

Setter LevelInto(std::string_view key, std::optional<double>& field) {
  return [key, &field](const toml::node& node) { return LevelOf(node, key, field); };
}

// A date, a date and time, a text, or a list of them ("2026-03-04, 2026-03-05").
Setter DatesInto(std::string_view key, std::string& field) {
  return [key, &field](const toml::node& node) -> core::Status {
    auto one = [&](const toml::node& item) -> std::optional<std::string> {
      if (std::optional<std::string> shown = DateTimeText(item)) return shown;
      if (!item.is_string()) return std::nullopt;
      const std::string& text = item.as_string()->get();
      return IsoText(text).value_or(text);
    };
    if (const toml::array* list = node.as_array()) {
      field.clear();
      for (const toml::node& item : *list) {
        std::optional<std::string> shown = one(item);
        if (!shown) return Wrong(item, key, "dates (2026-03-04) or texts");
        field += (field.empty() ? "" : ", ") + *shown;
      }
      return core::Succeeded();
    }
    std::optional<std::string> shown = one(node);
    if (!shown) return Wrong(node, key, "a date (2026-03-04), a text or a list of them");
    field = *shown;
    return core::Succeeded();
  };
}

Setter TextsInto(std::string_view key, std::vector<std::string>& field) {
  return [key, &field](const toml::node& node) -> core::Status {
    field.clear();
    if (node.is_string()) {
      field.push_back(node.as_string()->get());
      return core::Succeeded();
    }
    const toml::array* list = node.as_array();
    if (!list) return Wrong(node, key, "a list of texts ([\"ISO 1996-2\", \"ANSI/ASA S12.2\"])");
    for (const toml::node& item : *list) {
      if (!item.is_string()) return Wrong(item, key, "a list of texts");
      field.push_back(item.as_string()->get());
    }
    return core::Succeeded();
  };
}

// The keys of one table, each with what it sets; any other key is refused.
core::Status ReadTable(const toml::table& table, std::string_view tableName,
                       const std::map<std::string, Setter, std::less<>>& keys) {
  for (auto&& [key, node] : table) {
    auto found = keys.find(key.str());
    if (found == keys.end()) {
      std::string known;
      for (const auto& [name, setter] : keys) known += (known.empty() ? "" : ", ") + name;
      return AtLine(key.source().begin.line, "unknown key " + std::string(key.str()) + " in " +
                                                 std::string(tableName) + " (it takes " + known +
                                                 ")");
    }
    if (core::Status set = found->second(node); !set) return set;
  }
  return core::Succeeded();
}

core::Status ReadRecord(const toml::table& root, JobRecord& record) {
  for (auto&& [key, node] : root) {
    const std::string_view name = key.str();
    const size_t line = key.source().begin.line;
    if (name == "job" || name == "instrument") {
      const toml::table* table = node.as_table();
      if (!table)
        return AtLine(line, std::string(name) + " is a table: [" + std::string(name) + "]");
      core::Status read = core::Succeeded();
      if (name == "job") {
        read = ReadTable(*table, "[job]",
                         {{"title", TextInto("title", record.title)},
                          {"client", TextInto("client", record.client)},
                          {"project", TextInto("project", record.project)},
                          {"site", TextInto("site", record.site)},
                          {"report_number", TextOrNumberInto("report_number", record.reportNumber)},
                          {"revision", TextOrNumberInto("revision", record.revision)},
                          {"operator", TextInto("operator", record.operatorName)},
                          {"measured", DatesInto("measured", record.measured)},
                          {"standards", TextsInto("standards", record.standards)},
                          {"conditions", TextInto("conditions", record.conditions)},
                          {"notes", TextInto("notes", record.notes)}});
      } else {
        read = ReadTable(
            *table, "[instrument]",
            {{"maker", TextInto("maker", record.maker)},
             {"model", TextInto("model", record.model)},
             {"serial", TextOrNumberInto("serial", record.serial)},
             {"class", TextOrNumberInto("class", record.instrumentClass)},
             {"microphone", TextInto("microphone", record.microphone)},
             {"calibrator", TextInto("calibrator", record.calibrator)},
             {"calibrator_serial", TextOrNumberInto("calibrator_serial", record.calibratorSerial)},
             {"calibration_level_db",
              LevelInto("calibration_level_db", record.calibrationLevelDb)}});
      }
      if (!read) return read;
    } else if (name == "calibration" || name == "position") {
      const toml::array* list = node.as_array();
      if (!list || !list->is_array_of_tables())
        return AtLine(line,
                      std::string(name) + " is a list of tables: [[" + std::string(name) + "]]");
      for (const toml::node& item : *list) {
        const toml::table& table = *item.as_table();
        if (name == "calibration") {
          CalibrationCheck check;
          const Setter time = [&check](const toml::node& value) -> core::Status {
            std::optional<std::string> shown = DateTimeText(value);
            if (!shown && value.is_string()) shown = IsoText(value.as_string()->get());
            if (!shown) return Wrong(value, "time", "a date and time (2026-03-04T09:05)");
            check.time = *shown;
            return core::Succeeded();
          };
          if (core::Status read =
                  ReadTable(table, "[[calibration]]",
                            {{"time", time}, {"level_db", LevelInto("level_db", check.levelDb)}});
              !read)
            return read;
          record.calibration.push_back(std::move(check));
        } else {
          Position position;
          const Setter role = [&position](const toml::node& value) -> core::Status {
            const std::optional<std::string> text = value.value<std::string>();
            if (text == "measured")
              position.role = PositionRole::kMeasured;
            else if (text == "background")
              position.role = PositionRole::kBackground;
            else if (text == "skip")
              position.role = PositionRole::kSkip;
            else
              return Wrong(value, "role", "\"measured\", \"background\" or \"skip\"");
            return core::Succeeded();
          };
          if (core::Status read =
                  ReadTable(table, "[[position]]",
                            {{"input", TextInto("input", position.input)},
                             {"name", TextInto("name", position.name)},
                             {"description", TextInto("description", position.description)},
                             {"role", role}});
              !read)
            return read;
          const size_t at = LineOf(item);
          if (position.input.empty())
            return AtLine(at, "a [[position]] needs its input (input = \"SITE.MBK@3\")");
          for (const Position& earlier : record.positions)
            if (earlier.input == position.input)
              return AtLine(at, "a second [[position]] for " + position.input);
          record.positions.push_back(std::move(position));
        }
      }
    } else {
      return AtLine(line, "unknown table " + std::string(name) +
                              " (a job file has [job], [instrument], [[calibration]] and "
                              "[[position]])");
    }
  }
  return core::Succeeded();
}

}  // namespace

core::Outcome<JobRecord> ReadJobFile(std::string_view text, std::string_view name) {
  const std::string prefix = std::string(name) + ", ";
  core::Outcome<std::string> ascii = AsciiOnly(text);
  if (!ascii) return core::Failure{prefix + ascii.message()};
  toml::table root;
  try {
    root = toml::parse(ascii.value(), name);
  } catch (const toml::parse_error& error) {
    return core::Failure{
        prefix + AtLine(error.source().begin.line, std::string(error.description())).message};
  }
  JobRecord record;
  if (core::Status read = ReadRecord(root, record); !read)
    return core::Failure{prefix + read.message()};
  return record;
}

std::string_view JobFileTemplate() {
  return R"(# The job file of rk77-batch report --job: what the report states and the tool cannot
# know. Every table and key may be left out; a key the tool does not know is refused.

[job]
title = "Background noise survey, level 3"
client = "Harbour Estates Ltd"
project = "Office fit-out, Quay House"
site = "Quay House, 12 Harbour Road, level 3"
report_number = "AC-2026-014"
revision = "B"
operator = "J. Smith"
measured = 2026-03-04                 # a date, or a list: [2026-03-04, 2026-03-05]
standards = ["ANSI/ASA S12.2-2019", "ISO 1996-2:2017"]
conditions = "Dry, wind under 2 m/s; HVAC on; offices unoccupied"
notes = "Level 3 was empty of furniture. Doors to the stair cores were closed."

[instrument]
maker = "Tesk"
model = "RK77"
serial = "770123"
class = 1
microphone = "Prepolarised 1/2 inch, serial 41877"
calibrator = "Class 1 sound calibrator"
calibrator_serial = "22011"
calibration_level_db = 94.0

# One a calibration check: when (ISO 8601) and the level read.
[[calibration]]
time = 2026-03-04T09:05:00
level_db = 94.0

[[calibration]]
time = 2026-03-04T12:40:00
level_db = 94.1

# One an input of the report: FILE@N (a memory of a bank, a frame of a record file),
# FILE.REC@A-B (the Leq of frames A to B), NAME.csv@N (a row of a meter's CSV).
# role is "measured" (the default), "background" (shown, not judged against
# --require) or "skip" (not rated, not on a page).
[[position]]
input = "SITE.MBK@3"
name = "Pos 3"
description = "Open office NE"

[[position]]
input = "SITE.MBK@4"
name = "Pos 4"
description = "Meeting room 3.02"
role = "measured"

[[position]]
input = "TRAFFIC.REC@10-20"
name = "Pos B1"
description = "Road traffic at the facade, doors closed"
role = "background"

[[position]]
input = "meter.csv@2"
name = "Pos 9"
description = "Stair core, not to be rated"
role = "skip"
)";
}

}  // namespace reports
