#include "input/band_csv.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <new>
#include <optional>
#include <span>
#include <tuple>
#include <variant>

#include "input/csv_records.h"
#include "input/plain_rows.h"
#include "ui/text.h"

namespace input {

namespace {

// How far the header is looked for.
constexpr int kHeaderSearchLines = 500;
constexpr size_t kHeaderSearchBytes = size_t{64} << 10;

constexpr std::string_view kBandColumnHint =
    "a band column is named by its centre (\"63\", \"1k\", \"31,5 Hz\", \"LZeq 1000Hz\"); "
    "--csv-header-row N names the header's line";

constexpr size_t kNone = ~size_t{0};

std::string_view Field(const CsvRecord& record, size_t column) {
  return column < record.fields.size() ? std::string_view(record.fields[column])
                                       : std::string_view();
}

// The same of a row's fields as views.
std::string_view FieldAt(std::span<const std::string_view> fields, size_t column) {
  return column < fields.size() ? fields[column] : std::string_view();
}

// --- finding the header ---

// What a record would make as a header.
struct HeaderScore {
  int bands = 0;       // fields that name a nominal centre
  bool label = false;  // a band label ("Band [Hz]") before the first centre
  size_t labelColumn = kNone;
  bool longForm = false;  // band_hz and level_db columns
  int strength() const {
    if (longForm || bands >= 3 || (label && bands >= 1)) return 2;
    return bands >= 1 ? 1 : 0;
  }
};

HeaderScore ScoreOf(const CsvRecord& record) {
  HeaderScore score;
  if (!record.problem.empty()) return score;
  bool bandHz = false, levelDb = false;
  for (size_t column = 0; column < record.fields.size(); ++column) {
    std::string_view name = ui::Trim(record.fields[column]);
    if (name.empty()) continue;
    bandHz = bandHz || SameWord(name, "band_hz");
    levelDb = levelDb || SameWord(name, "level_db");
    if (std::optional<BandName> band = ParseBandName(name); band && band->index >= 0) {
      ++score.bands;
    } else if (score.bands == 0 && score.labelColumn == kNone && !SameWord(name, "band_hz") &&
               IsBandLabel(name)) {
      score.label = true;
      score.labelColumn = column;
    }
  }
  score.longForm = bandHz || levelDb;  // both, or the one missing is said
  return score;
}

// The band row found, the record above it when it touches it, and the records after
// it in order (the units row, if any, then data) that the search read already.
struct Found {
  char separator = ',';
  CsvRecord header;
  std::optional<CsvRecord> above;
  std::optional<CsvRecord> below;  // the record right under the header
  bool blankBelow = false;         // blank lines came between them
  bool tall = false;               // a band label over a column of centres
  HeaderScore score;
  CsvRecordReader::Place resume;       // where the reader goes on after `below`
  CsvRecordReader::Place afterHeader;  // where the record after the header starts
};

// The header that `separator` gives: the line named, or the first strong one in the
// first lines; else the first record if it names a centre (a wide form of few bands).
std::optional<Found> FindHeader(std::string_view text, char separator, int headerRow) {
  CsvRecordReader reader(text, separator);
  CsvRecord record;
  std::optional<CsvRecord> previous, firstFilled;
  bool blank = false;
  while (reader.next(record)) {
    if (headerRow == 0 && (record.line > kHeaderSearchLines ||
                           static_cast<size_t>(reader.line()) > kHeaderSearchLines))
      break;
    if (record.blank()) {
      blank = true;
      previous.reset();
      continue;
    }
    bool take = false;
    HeaderScore score = ScoreOf(record);
    bool tall = false;
    if (headerRow > 0) {
      take = record.line == headerRow;
      if (record.line > headerRow) return std::nullopt;
    } else if (score.strength() == 2) {
      take = true;
    } else if (score.label && score.bands == 0) {
      tall = true;  // a candidate: the centres must come in the label's column below
    }
    if (!take && !tall) {
      if (!firstFilled) firstFilled = record;
      previous = record;
      blank = false;
      continue;
    }
    Found found;
    found.separator = separator;
    found.header = record;
    found.above = previous;
    found.score = score;
    found.afterHeader = reader.place();
    CsvRecord next;
    bool blankBelow = false;
    if (reader.nextFilled(next, &blankBelow)) {
      found.below = next;
      found.blankBelow = blankBelow;
    }
    if (tall || (headerRow > 0 && score.label && score.bands == 0)) {
      std::optional<BandName> band;
      if (found.below) band = ParseBandName(Field(*found.below, score.labelColumn));
      if (!band || band->index < 0) {
        if (headerRow > 0) return found;
        previous = record;
        if (!firstFilled) firstFilled = record;
        if (found.below) {
          // The record after a candidate is looked at as a header too: go on from it.
          record = *found.below;
          score = ScoreOf(record);
          if (score.strength() == 2) {
            Found again;
            again.separator = separator;
            again.header = record;
            again.above = previous;
            again.score = score;
            again.afterHeader = reader.place();
            if (reader.nextFilled(next, &blankBelow)) {
              again.below = next;
              again.blankBelow = blankBelow;
            }
            again.resume = reader.place();
            return again;
          }
          previous = record;
        }
        continue;
      }
      found.tall = true;
    }
    (void)blank;
    found.resume = reader.place();
    return found;
  }
  if (headerRow == 0 && firstFilled &&
      (ScoreOf(*firstFilled).strength() == 1 ||
       firstFilled->problem.starts_with("a quoted field") ||
       firstFilled->problem.starts_with("more than"))) {
    Found found;
    found.separator = separator;
    found.header = *firstFilled;
    found.score = ScoreOf(*firstFilled);
    CsvRecordReader again(text, separator);
    CsvRecord skip;
    while (again.next(skip) && skip.line < firstFilled->line) {
    }
    found.afterHeader = again.place();
    CsvRecord next;
    bool blankBelow = false;
    if (again.nextFilled(next, &blankBelow)) {
      found.below = next;
      found.blankBelow = blankBelow;
    }
    found.resume = again.place();
    return found;
  }
  return std::nullopt;
}

// The separator the file's header line shows best: the one that finds the strongest
// header; among equals, ";" when the header line has one, a tab when it has no comma.
std::optional<Found> FindTable(std::string_view text, int headerRow) {
  std::string_view searched = text.substr(0, headerRow > 0 ? text.size() : kHeaderSearchBytes);
  std::optional<Found> best;
  bool absentTried = false;
  for (char separator : {';', '\t', ','}) {
    // Separators the text does not hold split it alike: the first of them stands for
    // all (the others would tie with it, and a tie keeps the first).
    if (searched.find(separator) == std::string_view::npos) {
      if (absentTried) continue;
      absentTried = true;
    }
    std::optional<Found> found = FindHeader(searched, separator, headerRow);
    if (!found) continue;
    if (!best) {
      best = std::move(found);
      continue;
    }
    auto rank = [](const Found& f) {
      return std::make_tuple(f.score.strength() + (f.tall ? 2 : 0), f.score.bands, -f.header.line);
    };
    if (rank(*found) > rank(*best)) best = std::move(found);
  }
  return best;
}

// --- the header ---

enum class Column {
  kFile,
  kIndex,
  kBandHz,
  kLevel,
  kWeighting,
  kDate,
  kTime,
  kNote,
  kCaptured,
  kDateTime,
  kPosition,
  kDuration,
  kCount
};
constexpr std::pair<std::string_view, Column> kNamedColumns[] = {
    {"file", Column::kFile},           {"index", Column::kIndex},
    {"band_hz", Column::kBandHz},      {"level_db", Column::kLevel},
    {"weighting", Column::kWeighting}, {"date", Column::kDate},
    {"time", Column::kTime},           {"note", Column::kNote},
    {"captured", Column::kCaptured},   {"duration_s", Column::kDuration},
};
constexpr std::string_view kDateTimeNames[] = {"date & time",   "date/time", "datetime",
                                               "date and time", "timestamp", "time stamp"};
constexpr std::string_view kPositionNames[] = {"position", "name",  "location",         "pos",
                                               "site",     "point", "measurement point"};

struct Header {
  CsvTable table;
  std::array<size_t, static_cast<size_t>(Column::kCount)> named;
  std::array<size_t, kCsvBandCount> bandColumn;         // column of each band read, or kNone
  std::vector<size_t> start, stop;                      // the start and stop columns, in order
  std::vector<std::pair<size_t, std::string>> overall;  // columns of overall figures
  std::vector<std::pair<size_t, std::string>> levels;   // tall: the level columns
  size_t tallBand = kNone;                              // tall: the column of centres
  std::string_view weighting = "Flat";                  // of the quantity read
  bool octave = false;                                  // every band column an octave
  size_t fields = 0;

  Header() {
    named.fill(kNone);
    bandColumn.fill(kNone);
  }
  size_t column(Column c) const { return named[static_cast<size_t>(c)]; }
};

std::string ColumnText(size_t column) {
  return "column " + std::to_string(column + 1);
}

// A row of units under the band row: every field over a band column a unit ("[dB]").
bool IsUnitsRow(const CsvRecord& record, const CsvRecord& header) {
  if (!record.problem.empty()) return false;
  bool any = false;
  for (size_t column = 0; column < header.fields.size(); ++column) {
    std::string_view unit = ui::Trim(Field(record, column));
    if (unit.empty()) continue;
    std::optional<BandName> band = ParseBandName(header.fields[column]);
    if (!band) continue;
    if (!(unit.front() == '[' || unit.front() == '(' || SameWord(unit, "dB") ||
          SameWord(unit, "dB(A)") || SameWord(unit, "dBA") || SameWord(unit, "dB(C)")))
      return false;
    any = true;
  }
  return any;
}

// A row of quantities over the band row: over the band columns, quantities ("LZeq").
bool IsQuantityRow(const CsvRecord& record, const CsvRecord& header) {
  if (!record.problem.empty()) return false;
  bool any = false;
  for (size_t column = 0; column < header.fields.size(); ++column) {
    std::string_view word = ui::Trim(Field(record, column));
    if (word.empty()) continue;
    std::optional<BandName> band = ParseBandName(header.fields[column]);
    if (!band) continue;
    if (!IsQuantityName(word)) return false;
    any = true;
  }
  return any;
}

std::string Joined(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view part : parts) {
    part = ui::Trim(part);
    if (part.empty()) continue;
    if (!text.empty()) text += ' ';
    text += part;
  }
  return text;
}

bool IsOneOf(std::string_view name, std::span<const std::string_view> words) {
  for (std::string_view word : words)
    if (SameWord(name, word)) return true;
  return false;
}

std::variant<Header, std::string> ReadHeader(const Found& found, const CsvReading& reading,
                                             bool unitsBelow) {
  Header header;
  const CsvRecord& band = found.header;
  header.table.headerLine = band.line;
  header.table.headerText = QuotedLine(band, found.separator);
  header.table.separator = found.separator;
  header.fields = band.fields.size();
  if (!band.problem.empty()) return "the header line is damaged: " + band.problem;
  const CsvRecord* above =
      found.above && IsQuantityRow(*found.above, band) ? &*found.above : nullptr;
  const CsvRecord* below = unitsBelow ? &*found.below : nullptr;

  struct BandColumn {
    size_t column;
    int index;
    std::string quantity;
  };
  std::vector<BandColumn> bands;
  for (size_t column = 0; column < band.fields.size(); ++column) {
    std::string_view top = above ? Field(*above, column) : std::string_view();
    std::string_view name = ui::Trim(band.fields[column]);
    std::string_view unit = below ? Field(*below, column) : std::string_view();
    if (!found.tall && column != found.score.labelColumn) {
      if (std::optional<BandName> parsed = ParseBandName(name)) {
        if (parsed->index < 0)
          return ColumnText(column) + " " + QuotedField(name) +
                 " names no nominal 1/3-octave centre from 10 Hz to 20 kHz";
        std::string quantity =
            parsed->quantity.empty() ? std::string(WithoutUnits(top)) : parsed->quantity;
        bands.push_back({column, parsed->index, quantity});
        continue;
      }
    }
    if (column == found.score.labelColumn) {
      if (found.tall) header.tallBand = column;
      continue;
    }
    std::string joined = Joined({top, name, unit});
    std::string_view bare = WithoutUnits(joined);
    bool taken = false;
    for (const auto& [word, kind] : kNamedColumns) {
      if (!SameWord(name, word)) continue;
      size_t& place = header.named[static_cast<size_t>(kind)];
      if (place != kNone)
        return "two columns are named " + QuotedField(name) + " (" + std::to_string(place + 1) +
               " and " + std::to_string(column + 1) + ")";
      place = column;
      taken = true;
    }
    if (taken || bare.empty()) continue;
    std::string_view first = bare.substr(0, bare.find(' '));
    if (SameWord(first, "start") || SameWord(first, "begin") || SameWord(bare, "start time")) {
      header.start.push_back(column);
    } else if (SameWord(first, "stop") || SameWord(first, "end")) {
      header.stop.push_back(column);
    } else if (IsOneOf(bare, kDateTimeNames)) {
      if (header.column(Column::kDateTime) == kNone)
        header.named[static_cast<size_t>(Column::kDateTime)] = column;
    } else if (IsOneOf(bare, kPositionNames)) {
      if (header.column(Column::kPosition) == kNone)
        header.named[static_cast<size_t>(Column::kPosition)] = column;
    } else if (found.tall) {
      header.levels.emplace_back(column, std::string(ui::Trim(joined)));
    } else if (IsQuantityName(bare)) {
      header.overall.emplace_back(column, std::string(bare));
    }
  }
  bool bandHz = header.column(Column::kBandHz) != kNone;
  bool level = header.column(Column::kLevel) != kNone;
  if (bandHz != level)
    return std::string("the long form needs both band_hz and level_db columns; ") +
           (bandHz ? "level_db" : "band_hz") + " is missing";
  if (bandHz && !bands.empty())
    return "band_hz and level_db columns beside band columns: the file is of neither form";
  if (bandHz) {
    header.table.layout = CsvLayout::kLong;
    return header;
  }
  if (found.tall) {
    header.table.layout = CsvLayout::kTall;
    if (header.levels.empty()) return "a column of band centres and no column of levels beside it";
    return header;
  }
  if (bands.empty()) return "no column is named by a band centre";

  // The quantities offered, and the one read.
  for (const BandColumn& b : bands)
    if (std::none_of(header.table.quantities.begin(), header.table.quantities.end(),
                     [&](const std::string& q) { return SameWord(q, b.quantity); }))
      header.table.quantities.push_back(b.quantity);
  const std::vector<std::string>& offered = header.table.quantities;
  auto offeredText = [&] {
    std::string list;
    for (size_t i = 0; i < offered.size(); ++i)
      list += (i ? ", " : "") + (offered[i].empty() ? std::string("(unnamed)") : offered[i]);
    return list;
  };
  std::optional<std::string> chosen;
  if (!reading.quantity.empty()) {
    for (const std::string& q : offered)
      if (SameWord(q, reading.quantity)) chosen = q;
    if (!chosen)
      return "the band columns hold no quantity " + QuotedField(reading.quantity) + "; they hold " +
             offeredText();
  } else if (offered.size() == 1) {
    chosen = offered.front();
  } else {
    for (std::string_view eq : {"Leq", "LZeq", "LAeq", "LCeq", ""})
      for (const std::string& q : offered)
        if (!chosen && SameWord(q, eq)) chosen = q;
    if (!chosen)
      return "the band columns hold the quantities " + offeredText() +
             " and no Leq: name the one to read with --quantity NAME";
  }
  header.table.quantity = *chosen;
  header.weighting = WeightingOfQuantity(*chosen);
  for (const BandColumn& b : bands) {
    if (!SameWord(b.quantity, *chosen)) continue;
    size_t& place = header.bandColumn[static_cast<size_t>(b.index)];
    if (place != kNone)
      return "the " + CsvBandText(b.index) + " band has two columns (" + std::to_string(place + 1) +
             " and " + std::to_string(b.column + 1) + ")";
    place = b.column;
  }
  header.octave = true;
  for (int i = 0; i < kCsvBandCount; ++i)
    if (header.bandColumn[static_cast<size_t>(i)] != kNone && !core::IsOctaveThird(i))
      header.octave = false;
  return header;
}

// --- curves ---

// When the measurement was taken, as a curve header holds it ("08/15/94 13:05:09"):
// the date and time fields as they stand, or else an ISO 8601 captured field
// ("1994-08-15T13:05:09", as the export writes it) in the header's shape.
// Written into `out` in place: a logged file has one a row.
using CapturedField = decltype(core::MemoryHeader::captured);
void CapturedText(std::string_view date, std::string_view time, std::string_view iso,
                  CapturedField& out) {
  if (!ui::Trim(date).empty() || !ui::Trim(time).empty()) {
    std::string text = HeaderText(date);
    if (!ui::Trim(time).empty()) text += (text.empty() ? "" : " ") + HeaderText(time);
    if (!text.empty()) return out.assign(text);
  }
  std::string_view given = ui::Trim(iso);
  auto shaped = [&](std::string_view shape) {
    if (given.size() < shape.size()) return false;
    for (size_t i = 0; i < shape.size(); ++i)
      if (shape[i] == '0' ? given[i] < '0' || given[i] > '9' : given[i] != shape[i]) return false;
    return true;
  };
  if (!shaped("0000-00-00")) return out.assign(HeaderText(given));
  // "MM/DD/YY HH:MM:SS"
  std::array<char, CapturedField::size()>& captured = out.bytes;
  auto copy = [&](size_t to, size_t from, size_t count) {
    std::copy_n(given.begin() + static_cast<ptrdiff_t>(from), count, captured.begin() + to);
  };
  copy(0, 5, 2), captured[2] = '/', copy(3, 8, 2), captured[5] = '/', copy(6, 2, 2);
  given.remove_prefix(10);
  if (!given.empty() && (given[0] == 'T' || given[0] == ' ')) given.remove_prefix(1);
  static_assert(CapturedField::size() == 17);
  if (shaped("00:00:00")) {
    captured[8] = ' ', copy(9, 0, 8);
  } else {
    std::fill(captured.begin() + 8, captured.end(), ' ');
  }
}

// The fields of some columns joined as one date and time ("2024-03-01" "10:15:00").
std::string IsoOfColumns(std::span<const std::string_view> fields,
                         const std::vector<size_t>& columns) {
  std::string text;
  for (size_t column : columns) text = Joined({text, FieldAt(fields, column)});
  return IsoDateTime(text);
}

bool OnlyOctaveCentres(const core::BandSpectrum& bands) {
  for (int i = 0; i < kCsvBandCount; ++i)
    if (bands.has(i) && !core::IsOctaveThird(i)) return false;
  return true;
}

// The note of a curve with marked bands: what it says, and which bands were marked.
std::string NoteWithFlags(std::string note, const std::vector<int>& flagged) {
  if (flagged.empty()) return note;
  std::string marks =
      "flagged " + std::string(csvBandNames[static_cast<size_t>(flagged[0])]) + " Hz";
  if (flagged.size() > 1) marks += " and " + std::to_string(flagged.size() - 1) + " more";
  return Joined({note, marks});
}

// 10^(L/10) of band levels, kept by the level's bits: a logged file repeats few
// levels (they are written to 0.1 dB), so most rows find theirs without std::exp.
class LevelEnergies {
 public:
  LevelEnergies() { keys_.fill(kNoLevel); }
  double operator()(float level) {
    constexpr double kLn10Over10 = 0.23025850929940458;  // 10^(L/10) = e^(L ln 10 / 10)
    const uint32_t bits = std::bit_cast<uint32_t>(level);
    const size_t slot = (bits * 0x9E3779B1u) >> (32 - kSlotBits);  // Fibonacci hashing
    if (keys_[slot] != bits) {
      keys_[slot] = bits;
      values_[slot] = std::exp(static_cast<double>(level) * kLn10Over10);
    }
    return values_[slot];
  }

 private:
  static constexpr int kSlotBits = 11;
  static constexpr size_t kSlots = size_t{1} << kSlotBits;
  static constexpr uint32_t kNoLevel = 0x7FC00000;  // a NaN: a band without a level
  std::array<uint32_t, kSlots> keys_;
  std::array<double, kSlots> values_{};
};

// The header every curve of a file starts from: a user curve's, with no file name
// (the caller's) and no filter decay (a file gives none).
const core::MemoryHeader& CsvCurveHeader() {
  static const core::MemoryHeader header = [] {
    core::MemoryHeader user;
    core::ResetToUserCurve(user);
    user.fileName = "";
    user.filterDecay = "";
    return user;
  }();
  return header;
}

// The curve of a row's bands, its weighting, note, and when it was taken.
void FillCurve(CsvCurve& curve, std::string_view weighting, std::string_view note,
               LevelEnergies& energies) {
  const core::BandSpectrum& bands = curve.bands;
  core::MemoryHeader& header = curve.slot.header;
  header = CsvCurveHeader();
  header.filterWeighting = weighting;
  header.octaveData = bands.octave() ? core::kTrue : core::kFalse;
  if (!note.empty() || !curve.flagged.empty())  // else the header's own empty note
    header.note = HeaderText(NoteWithFlags(std::string(note), curve.flagged));
  // Made in place, not made aside and copied over: a copy read right after its bytes
  // were written one by one waits for them.
  ::new (static_cast<void*>(&curve.slot.levels)) core::BandLevels(core::BandLevelsOf(bands));
  // The highest of the levels (never NaN: 0 is a band without one), taken in four runs
  // side by side rather than one after the other.
  const core::BandLevels& levels = curve.slot.levels;
  float a = 0, b = 0, c = 0, d = 0;
  static_assert(core::kBandCount % 4 == 2);
  for (size_t band = 1; band + 3 <= core::kBandCount; band += 4) {
    a = std::max(a, levels[band]), b = std::max(b, levels[band + 1]);
    c = std::max(c, levels[band + 2]), d = std::max(d, levels[band + 3]);
  }
  a = std::max(a, levels[core::kBandCount - 1]), b = std::max(b, levels[core::kBandCount]);
  header.maxLevel = std::max(std::max(a, b), std::max(c, d));
  // The overall level the title block, info and the pages show is the energy sum of
  // every band the row gives, in the weighting of its bands; an overall column the
  // meter wrote is kept beside it.
  double energy = 0;
  for (int i = 0; i < kCsvBandCount; ++i)
    if (bands.has(i)) energy += energies(bands.level[static_cast<size_t>(i)]);
  if (energy > 0) {
    header.splLevel = static_cast<float>(10.0 * std::log10(energy));
    header.splWeighting = weighting;
  }
}

// What is wrong with a data record as a line, before its fields are read: a damaged
// line, or more fields than the header beyond empty trailing ones; empty when nothing.
std::string RecordFault(const CsvRecord& record, size_t headerFields) {
  if (!record.problem.empty()) return record.problem;
  for (size_t i = headerFields; i < record.fields.size(); ++i)
    if (!ui::Trim(record.fields[i]).empty())
      return std::to_string(record.fields.size()) + " fields, the header has " +
             std::to_string(headerFields);
  return {};
}

// The level of a band field into the set; the problem, or empty.
std::string TakeLevel(std::string_view field, int index, core::BandSpectrum& bands,
                      std::vector<int>& flagged) {
  // Most fields are plain levels ("62.3"): taken at once.
  if (PlainLevel(field, bands.level[static_cast<size_t>(index)])) return {};
  LevelField level = ReadLevelField(field);
  if (level.kind == LevelField::Kind::kBad)
    return "the " + CsvBandText(index) + " level " + QuotedField(field) + " " +
           std::string(level.problem);
  if (level.kind == LevelField::Kind::kLevel) {
    bands.level[static_cast<size_t>(index)] = level.level;
    if (level.flagged) flagged.push_back(index);
  }
  return {};
}

// Where the rows come from: the records under the header, the one the search read
// first, and whether blank lines came before the one given.
class Rows {
 public:
  Rows(std::string_view text, char separator, const Found& found, bool unitsBelow)
      : reader_(text, separator) {
    start(found, unitsBelow);
  }
  // Read piece by piece, the record under the header is read again from the buffer: in
  // the header's search it may have been cut where the first piece ended.
  Rows(std::string* buffer, CsvMore* more, char separator, const Found& found, bool unitsBelow)
      : reader_(buffer, more, separator) {
    reader_.goTo(found.afterHeader);
    if (unitsBelow) {
      CsvRecord units;
      reader_.nextFilled(units);
    }
  }
  void start(const Found& found, bool unitsBelow) {
    reader_.goTo(found.resume);
    if (found.below && !unitsBelow) {
      pending_ = *found.below;
      pendingBlank_ = found.blankBelow;
    }
  }
  // The next record read in one scan when it is plain (ReadPlainRow), and the line it
  // starts on; false, with nothing read, when it is not, or when a record the header's
  // search read comes first.
  bool plain(const PlainColumns& columns, float* bands, float* others,
             std::span<std::string_view> fields, int& line) {
    if (pending_) return false;
    size_t bytes = ReadPlainRow(reader_.held(), reader_.mayGoOn(), reader_.lineFeedAhead(), columns,
                                bands, others, fields.data());
    if (bytes == 0) return false;
    line = reader_.line();
    reader_.pass(bytes, 1);
    return true;
  }
  bool next(CsvRecord& record, bool& blankBefore) {
    if (pending_) {
      record = std::move(*pending_);
      blankBefore = pendingBlank_;
      pending_.reset();
      return true;
    }
    return reader_.nextFilled(record, &blankBefore);
  }

 private:
  CsvRecordReader reader_;
  std::optional<CsvRecord> pending_;
  bool pendingBlank_ = false;
};

// Whether a record ends the table: a "#" section, or after blank lines a record that
// gives no level where the table has its levels.
bool EndsTable(const CsvRecord& record, bool blankBefore, const std::vector<size_t>& columns) {
  if (!record.fields.empty() && ui::TrimLeft(record.fields[0]).starts_with('#')) return true;
  if (!blankBefore) return false;
  for (size_t column : columns)
    if (ReadLevelField(Field(record, column)).kind == LevelField::Kind::kLevel) return false;
  return true;
}

// A duration in seconds as the export writes it; nullopt for none (an empty field, or
// one that is no duration).
std::optional<double> DurationOf(std::string_view field) {
  std::optional<double> seconds = NumberOf(field);
  if (!seconds || !std::isfinite(*seconds) || *seconds < 0) return std::nullopt;
  return seconds;
}

// The weighting a row's levels carry: its weighting field's, else the quantity's;
// nullopt when the field names none.
std::optional<std::string_view> RowWeighting(std::string_view field, std::string_view quantity) {
  std::string_view given = ui::Trim(field);
  if (given.empty()) return quantity;
  std::optional<std::string_view> weighting;
  for (std::string_view flat : {"Flat", "Z", "Lin", "Linear"})
    if (SameWord(given, flat)) weighting = "Flat";
  for (std::string_view a : {"A-wt", "A", "dBA", "dB(A)"})
    if (SameWord(given, a)) weighting = "A-wt";
  for (std::string_view c : {"C-wt", "C", "dBC", "dB(C)"})
    if (SameWord(given, c)) weighting = "C-wt";
  return weighting;
}

// A curve as a row starts it, keeping what its texts and lists hold room for: the
// curve is made again for every row of a file.
// A spectrum of no band, made in place (not a fresh one copied over it).
void ClearBands(core::BandSpectrum& bands) {
  bands.width = core::BandWidth::kThird;
  bands.level.fill(std::numeric_limits<float>::quiet_NaN());
}

void ClearCurve(CsvCurve& curve) {
  curve.row = curve.line = 0;
  ClearBands(curve.bands);
  curve.flagged.clear();  // the overall figures are made over by the row
  curve.seconds.reset();
  curve.captured.clear();
}

void ReadWide(Rows& rows, const Header& header, bool oneScan, CsvSink& sink) {
  std::vector<size_t> bandColumns;
  std::vector<int16_t> kinds(header.fields, PlainColumns::kText);
  for (int i = 0; i < kCsvBandCount; ++i) {
    size_t column = header.bandColumn[static_cast<size_t>(i)];
    if (column == kNone) continue;
    bandColumns.push_back(column);
    kinds[column] = static_cast<int16_t>(i);
  }
  for (size_t k = 0; k < header.overall.size(); ++k)
    kinds[header.overall[k].first] = PlainColumns::otherLevel(k);
  const PlainColumns plain(header.table.separator, std::move(kinds));
  std::vector<std::string_view> scanned(header.fields), fieldsOfRecord;
  std::vector<float> overall(header.overall.size());
  CsvRecord record;
  LevelEnergies energies;
  CsvCurve curve;
  bool blank = false;
  for (int row = 1;; ++row) {
    ClearCurve(curve);
    // A plain row is read in one scan, its levels straight into the band set; any
    // other goes through the record reader, field by field.
    int line = 0;
    std::fill(overall.begin(), overall.end(), std::numeric_limits<float>::quiet_NaN());
    const bool plainRow =
        oneScan && rows.plain(plain, curve.bands.level.data(), overall.data(), scanned, line);
    if (!plainRow) {
      ClearBands(curve.bands);  // the scan may have begun it
      if (!rows.next(record, blank)) return;
      if (EndsTable(record, blank, bandColumns)) return;
      line = record.line;
    }
    auto bad = [&](std::string reason) { return sink.badRow({row, line, std::move(reason)}); };
    if (!plainRow) {
      if (std::string fault = RecordFault(record, header.fields); !fault.empty()) {
        if (!bad(fault)) return;
        continue;
      }
      fieldsOfRecord.resize(record.fields.size());
      for (size_t i = 0; i < record.fields.size(); ++i) fieldsOfRecord[i] = record.fields[i];
    }
    const std::span<const std::string_view> fields = plainRow ? scanned : fieldsOfRecord;
    std::string_view weightingField = FieldAt(fields, header.column(Column::kWeighting));
    std::optional<std::string_view> weighting = RowWeighting(weightingField, header.weighting);
    if (!weighting) {
      if (!bad("the weighting " + QuotedField(weightingField) + " is not Flat, A-wt or C-wt"))
        return;
      continue;
    }
    if (!plainRow) {
      std::string problem;
      for (int i = 0; i < kCsvBandCount && problem.empty(); ++i) {
        size_t column = header.bandColumn[static_cast<size_t>(i)];
        if (column == kNone) continue;
        std::string_view field = FieldAt(fields, column);
        // Most fields are plain levels: taken here, without TakeLevel's call and string.
        if (!PlainLevel(field, curve.bands.level[static_cast<size_t>(i)]))
          problem = TakeLevel(field, i, curve.bands, curve.flagged);
      }
      if (problem.empty() && !curve.bands.any()) problem = "no band holds a level";
      if (!problem.empty()) {
        if (!bad(problem)) return;
        continue;
      }
    }
    // The overall figures given, in the entries the last row left when it can: their
    // names are mostly the same row after row.
    size_t given = 0;
    for (size_t k = 0; k < header.overall.size(); ++k) {
      const auto& [column, name] = header.overall[k];
      float level = overall[k];
      if (!plainRow) {
        LevelField read = ReadLevelField(FieldAt(fields, column));
        level = read.kind == LevelField::Kind::kLevel ? read.level
                                                      : std::numeric_limits<float>::quiet_NaN();
      }
      if (level != level) continue;
      if (given == curve.overall.size()) curve.overall.emplace_back();
      CsvOverall& figure = curve.overall[given++];
      if (figure.name != name) figure.name = name;
      figure.level = level;
    }
    curve.overall.resize(given);
    curve.row = row;
    curve.line = line;
    // The export writes an octave curve as its octave bands, the others empty.
    curve.bands.width = header.octave || OnlyOctaveCentres(curve.bands) ? core::BandWidth::kOctave
                                                                        : core::BandWidth::kThird;
    // Without start or stop columns their date is empty: not looked for.
    std::string startOfColumns =
        header.start.empty() ? std::string() : IsoOfColumns(fields, header.start);
    std::string_view start = startOfColumns;
    std::array<char, kIsoDateTimeSize> iso;
    if (start.empty() && header.column(Column::kDateTime) != kNone)
      start = IsoDateTime(FieldAt(fields, header.column(Column::kDateTime)), iso);
    if (start.empty() && header.column(Column::kCaptured) != kNone)
      start = IsoDateTime(FieldAt(fields, header.column(Column::kCaptured)), iso);
    if (!start.empty() && !header.stop.empty()) {
      std::optional<double> to = IsoSeconds(IsoOfColumns(fields, header.stop));
      std::optional<double> from = to ? IsoSeconds(start) : std::nullopt;
      if (from && to && *to >= *from) curve.seconds = *to - *from;
    }
    if (!curve.seconds && header.column(Column::kDuration) != kNone)
      curve.seconds = DurationOf(FieldAt(fields, header.column(Column::kDuration)));
    // A start the dates do not tell (03/04/2024: March or April) is kept as written.
    std::string whenText;
    std::string_view when = start;
    if (start.empty()) {
      for (size_t column : header.start) whenText = Joined({whenText, FieldAt(fields, column)});
      if (whenText.empty()) whenText = FieldAt(fields, header.column(Column::kDateTime));
      when = whenText;
    }
    if (start.size() > 10) curve.captured = start;
    std::string_view note = header.column(Column::kNote) != kNone
                                ? FieldAt(fields, header.column(Column::kNote))
                                : FieldAt(fields, header.column(Column::kPosition));
    FillCurve(curve, *weighting, note, energies);
    CapturedText(FieldAt(fields, header.column(Column::kDate)),
                 FieldAt(fields, header.column(Column::kTime)),
                 header.column(Column::kCaptured) != kNone
                     ? FieldAt(fields, header.column(Column::kCaptured))
                     : when,
                 curve.slot.header.captured);
    if (!sink.curve(std::move(curve))) return;
  }
}

// The long form: the records of one file,index pair in a row make a curve.
void ReadLong(Rows& rows, const Header& header, CsvSink& sink) {
  struct Group {
    int row = 0, line = 0;
    std::string file, index, weighting;
    CapturedField captured;
    CsvCurve curve;
    bool listedThird = false;  // a band that is no octave centre is listed, with a level or not
    std::array<bool, kCsvBandCount> listed{};
    std::string problem;
    int problemLine = 0;
  };
  std::optional<Group> group;
  LevelEnergies energies;
  int count = 0;
  auto finish = [&] {
    if (!group) return true;
    Group& g = *group;
    std::optional<std::string_view> weighting;
    for (std::string_view flat : {"", "Flat", "Z", "Lin", "Linear"})
      if (SameWord(ui::Trim(g.weighting), flat)) weighting = "Flat";
    for (std::string_view a : {"A-wt", "A", "dBA", "dB(A)"})
      if (SameWord(ui::Trim(g.weighting), a)) weighting = "A-wt";
    for (std::string_view c : {"C-wt", "C", "dBC", "dB(C)"})
      if (SameWord(ui::Trim(g.weighting), c)) weighting = "C-wt";
    if (g.problem.empty() && !weighting)
      g.problem = "the weighting " + QuotedField(g.weighting) + " is not Flat, A-wt or C-wt";
    if (g.problem.empty() && !g.curve.bands.any()) g.problem = "no band holds a level";
    bool go = true;
    if (!g.problem.empty()) {
      go = sink.badRow({g.row, g.problemLine ? g.problemLine : g.line, g.problem});
    } else {
      g.curve.row = g.row;
      g.curve.line = g.line;
      g.curve.bands.width = g.listedThird ? core::BandWidth::kThird : core::BandWidth::kOctave;
      FillCurve(g.curve, *weighting, "", energies);
      g.curve.slot.header.captured = g.captured;
      go = sink.curve(std::move(g.curve));
    }
    group.reset();
    return go;
  };
  const std::vector<size_t> hz = {header.column(Column::kBandHz)};
  CsvRecord record;
  bool blank = false;
  while (rows.next(record, blank)) {
    if (!record.fields.empty() && ui::TrimLeft(record.fields[0]).starts_with('#')) break;
    if (blank) {
      std::optional<BandName> band = ParseBandName(Field(record, hz[0]));
      if (!band) break;
    }
    std::string_view file = Field(record, header.column(Column::kFile));
    std::string_view index = Field(record, header.column(Column::kIndex));
    if (!group || group->file != file || group->index != index) {
      if (!finish()) return;
      group.emplace();
      group->row = ++count;
      group->line = record.line;
      group->file = file;
      group->index = index;
      group->weighting = Field(record, header.column(Column::kWeighting));
      CapturedText(Field(record, header.column(Column::kDate)),
                   Field(record, header.column(Column::kTime)),
                   Field(record, header.column(Column::kCaptured)), group->captured);
      group->curve.seconds = DurationOf(Field(record, header.column(Column::kDuration)));
    }
    Group& g = *group;
    if (!g.problem.empty()) continue;  // the first problem of a curve is the one named
    auto bad = [&](std::string reason) {
      g.problem = std::move(reason);
      g.problemLine = record.line;
    };
    if (std::string fault = RecordFault(record, header.fields); !fault.empty()) {
      bad(fault);
      continue;
    }
    std::string_view hzField = Field(record, hz[0]);
    std::optional<BandName> band = ParseBandName(hzField);
    if (!band || band->index < 0 || !band->quantity.empty()) {
      bad("the band_hz " + QuotedField(hzField) +
          " is no nominal 1/3-octave centre from 10 Hz to 20 kHz");
      continue;
    }
    if (g.listed[static_cast<size_t>(band->index)]) {
      bad("the " + CsvBandText(band->index) + " band comes twice for one curve");
      continue;
    }
    g.listed[static_cast<size_t>(band->index)] = true;
    if (!core::IsOctaveThird(band->index)) g.listedThird = true;
    std::string problem = TakeLevel(Field(record, header.column(Column::kLevel)), band->index,
                                    g.curve.bands, g.curve.flagged);
    if (!problem.empty()) bad(problem);
  }
  finish();
}

// Overall rows of a tall table ("A", "Lin", "LAeq" in the column of centres).
std::optional<std::string> OverallRowName(std::string_view field) {
  std::string_view name = WithoutUnits(field);
  for (std::string_view word : {"A", "C", "Z", "Lin", "Flat", "Overall", "Total", "Sum"})
    if (SameWord(name, word)) return std::string(name);
  if (IsQuantityName(name)) return std::string(name);
  return std::nullopt;
}

// The tall form: one band a row, each level column a curve.
void ReadTall(Rows& rows, const Header& header, CsvSink& sink) {
  struct LevelColumn {
    CsvCurve curve;
    std::string problem;
    int problemLine = 0;
  };
  std::vector<LevelColumn> columns(header.levels.size());
  LevelEnergies energies;
  std::vector<size_t> levelColumns;
  for (const auto& [column, name] : header.levels) levelColumns.push_back(column);
  std::array<bool, kCsvBandCount> listed{};
  bool listedThird = false;
  int firstLine = 0;
  CsvRecord record;
  bool blank = false;
  auto badAll = [&](std::string reason, int line) {
    for (LevelColumn& c : columns)
      if (c.problem.empty()) c.problem = reason, c.problemLine = line;
  };
  while (rows.next(record, blank)) {
    if (EndsTable(record, blank, levelColumns)) break;
    if (!firstLine) firstLine = record.line;
    if (std::string fault = RecordFault(record, header.fields); !fault.empty()) {
      badAll(fault, record.line);
      continue;
    }
    std::string_view hzField = Field(record, header.tallBand);
    if (ui::Trim(hzField).empty()) continue;
    std::optional<BandName> band = ParseBandName(hzField);
    if (!band) {
      std::optional<std::string> overall = OverallRowName(hzField);
      if (!overall) break;  // the table ends where its rows name no band
      for (size_t k = 0; k < columns.size(); ++k) {
        LevelField level = ReadLevelField(Field(record, levelColumns[k]));
        if (level.kind == LevelField::Kind::kLevel)
          columns[k].curve.overall.push_back({*overall, level.level});
      }
      continue;
    }
    if (band->index < 0) {
      badAll("the band " + QuotedField(hzField) +
                 " is no nominal 1/3-octave centre from 10 Hz to 20 kHz",
             record.line);
      continue;
    }
    if (listed[static_cast<size_t>(band->index)]) {
      badAll("the " + CsvBandText(band->index) + " band comes twice", record.line);
      continue;
    }
    listed[static_cast<size_t>(band->index)] = true;
    if (!core::IsOctaveThird(band->index)) listedThird = true;
    for (size_t k = 0; k < columns.size(); ++k) {
      LevelColumn& c = columns[k];
      if (!c.problem.empty()) continue;
      std::string problem =
          TakeLevel(Field(record, levelColumns[k]), band->index, c.curve.bands, c.curve.flagged);
      if (!problem.empty()) c.problem = problem, c.problemLine = record.line;
    }
  }
  for (size_t k = 0; k < columns.size(); ++k) {
    LevelColumn& c = columns[k];
    int row = static_cast<int>(k) + 1;
    if (c.problem.empty() && !c.curve.bands.any())
      c.problem = "no band holds a level in column " + std::to_string(levelColumns[k] + 1);
    if (!c.problem.empty()) {
      if (!sink.badRow({row, c.problemLine ? c.problemLine : header.table.headerLine, c.problem}))
        return;
      continue;
    }
    c.curve.row = row;
    c.curve.line = firstLine;
    c.curve.bands.width = listedThird ? core::BandWidth::kThird : core::BandWidth::kOctave;
    const std::string& name = header.levels[k].second;
    std::string_view bare = WithoutUnits(name);
    FillCurve(c.curve, IsQuantityName(bare) ? WeightingOfQuantity(bare) : "Flat", name, energies);
    if (!sink.curve(std::move(c.curve))) return;
  }
}

// What a refusal of the table says besides its reason: the line taken as the header.
std::string TableRefusal(const Found& found, const std::string& why) {
  return "line " + std::to_string(found.header.line) + " " +
         QuotedLine(found.header, found.separator) + " was taken as the header: " + why + "; " +
         std::string(kBandColumnHint);
}

class Gather final : public CsvSink {
 public:
  explicit Gather(CsvBandData& data) : data_(data) {}
  bool curve(CsvCurve&& curve) override {
    data_.curves.push_back(std::move(curve));
    return true;
  }
  bool badRow(CsvBadRow&& bad) override {
    data_.badRows.push_back(std::move(bad));
    return true;
  }

 private:
  CsvBandData& data_;
};

}  // namespace

std::string CsvBandText(int index) {
  return std::string(csvBandNames[static_cast<size_t>(index)]) + " Hz";
}

namespace {

// The table of a text whose first piece is `text`: the rest, when there is more, comes
// through `buffer` (which holds `text`) and `more`.
std::variant<CsvTable, std::string> ReadTable(std::string_view text, std::string* buffer,
                                              CsvMore* more, const CsvReading& reading,
                                              CsvSink& sink) {
  if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF"))
    return "UTF-16 text: save the file as UTF-8 (or as CSV in a spreadsheet)";
  if (text.starts_with("\xD0\xCF\x11\xE0"))
    return "a binary workbook (.xls), not text: save it as CSV or text first";
  if (text.starts_with("PK\x03\x04"))
    return "a zipped workbook (.xlsx or .ods), not text: save it as CSV or text first";
  size_t bom = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  text.remove_prefix(bom);
  if (text.find('\0') != std::string_view::npos) return "not text: the file holds zero bytes";
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos)
    return "empty: there is no header line";
  std::optional<Found> found = FindTable(text, reading.headerRow);
  if (!found) {
    if (reading.headerRow > 0)
      return "--csv-header-row " + std::to_string(reading.headerRow) +
             ": no line of the file starts there (a blank line, inside a quoted field, or "
             "past the end" +
             (more ? ", or past the first " + std::to_string(text.size() >> 20) + " MiB" : "") +
             ")";
    return "not band data: no header found in the first " + std::to_string(kHeaderSearchLines) +
           " lines (no line names three band centres, a band label such as \"Band [Hz]\" "
           "and centres, or band_hz and level_db columns); " +
           std::string(kBandColumnHint);
  }
  bool unitsBelow = found->below && !found->blankBelow && !found->tall &&
                    IsUnitsRow(*found->below, found->header);
  auto header = ReadHeader(*found, reading, unitsBelow);
  if (auto* why = std::get_if<std::string>(&header)) return TableRefusal(*found, *why);
  const Header& h = std::get<Header>(header);
  sink.table(h.table);
  std::optional<Rows> rows;
  if (more) {
    rows.emplace(buffer, more, found->separator, *found, unitsBelow);
  } else {
    rows.emplace(text, found->separator, *found, unitsBelow);
  }
  switch (h.table.layout) {
    case CsvLayout::kLong:
      ReadLong(*rows, h, sink);
      break;
    case CsvLayout::kTall:
      ReadTall(*rows, h, sink);
      break;
    case CsvLayout::kWide:
      ReadWide(*rows, h, reading.oneScan, sink);
      break;
  }
  return h.table;
}

// The reading's outcome as the callers take it.
core::Outcome<CsvTable> OutcomeOf(std::variant<CsvTable, std::string>&& read) {
  if (auto* why = std::get_if<std::string>(&read)) return core::Failure{std::move(*why)};
  return std::get<CsvTable>(std::move(read));
}

}  // namespace

core::Outcome<CsvTable> ReadBandCsv(std::string_view text, const CsvReading& reading,
                                    CsvSink& sink) {
  return OutcomeOf(ReadTable(text, nullptr, nullptr, reading, sink));
}

core::Outcome<CsvTable> ReadBandCsv(CsvMore& more, const CsvReading& reading, CsvSink& sink,
                                    size_t firstPiece) {
  // The header is looked for in the first piece.
  std::string buffer;
  while (buffer.size() < firstPiece && more.append(buffer)) {
  }
  // Without its byte-order mark, so that the places found in it are the buffer's.
  if (std::string_view(buffer).starts_with("\xEF\xBB\xBF")) buffer.erase(0, 3);
  // The header is looked for in whole lines: a line cut where the piece ends is read
  // with the rows, once the rest of it is there.
  std::string_view whole = buffer;
  if (buffer.size() >= firstPiece) {
    size_t end = whole.find_last_of('\n');
    if (end == std::string_view::npos) {
      end = whole.find_last_of('\r');
      if (end + 1 == whole.size()) end = std::string_view::npos;  // its LF may follow
    }
    if (end != std::string_view::npos) whole = whole.substr(0, end + 1);
  }
  return OutcomeOf(ReadTable(whole, &buffer, &more, reading, sink));
}

core::Outcome<CsvBandData> ReadBandCsv(std::string_view text, const CsvReading& reading) {
  CsvBandData data;
  Gather gather(data);
  auto table = ReadBandCsv(text, reading, gather);
  if (!table) return core::Failure{table.message()};
  data.table = std::move(table).value();
  return data;
}

}  // namespace input
