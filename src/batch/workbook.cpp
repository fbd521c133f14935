/*
 * Turns curves, record series and job details into rows of four worksheets and puts the finished
 * workbook in place. With libxlsxwriter, open builds the sheets and their headings in a State,
 * addCurve and addSeries append rows to it, and commit adds the job rows, closes the temporary
 * file and hands its bytes to ReplaceFileContents. These steps use state_ unchecked, so open must
 * have succeeded first. The methods_ list fixes the rating columns in open and again in addCurve.
 * Without the library the writer's methods do nothing or return kNoWorkbooks.
 */
#include "batch/workbook.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>

#include "criteria/band_spectrum.h"
#include "platform/output_file.h"
#include "platform/regular_file.h"
#include "platform/temporary_files.h"
#include "ui/cp437.h"
#include "ui/text.h"

#if RK77_HAVE_XLSXWRITER
#include <xlsxwriter.h>
#endif

namespace batch {
namespace {

// NaN stands for no level; number() skips it, so the cell stays blank instead of showing a false
// 0.
constexpr float kNone = std::numeric_limits<float>::quiet_NaN();
constexpr int kOctaveColumns = 10;  // 31.5 Hz .. 16 kHz

// The analyzer's texts are code page 437, trimmed of their fields' blanks.
// (Used by the workbook writer alone, which a build without libxlsxwriter leaves out.)
[[maybe_unused]] std::string Shown(std::string_view raw) {
  return ui::Cp437ToUtf8(ui::Trim(raw));
}

}  // namespace

bool IsWorkbookName(const std::string& path) {
  // Only the last extension counts: "a.xlsx.bak" does not match, nor does a bare ".xlsx", which
  // the filesystem library takes for a name without an extension.
  return ui::UpperCase(std::filesystem::path(path).extension().string()) == ".XLSX";
}

BandColumns BandColumnsOf(const core::CurveSlot& slot) {
  // The levels as the curve holds them (in its weighting), those no sheet can show
  // (infinite, damaged) left without one.
  const core::BandSpectrum held = core::SpectrumOfSlot(slot);
  core::BandSpectrum shown;
  shown.width = held.width;
  for (int third = 0; third < core::kThirdCount; ++third) shown.set(third, held.at(third));
  BandColumns columns;
  for (int band = 1; band <= core::kBandCount; ++band)
    columns.thirds[static_cast<size_t>(band - 1)] =
        shown.octave() ? kNone : shown.at(core::ThirdOfBand(band));
  // The octaves from 31.5 Hz: criteria's octave 1 on.
  const criteria::OctaveLevels octaves = criteria::OctavesOf(shown);
  // Entry 0 of octaves is passed over: j = 0 takes entry 1 and j = 9 takes entry 10.
  for (int j = 0; j < kOctaveColumns; ++j)
    columns.octaves[static_cast<size_t>(j)] = octaves[static_cast<size_t>(j + 1)];
  return columns;
}

#if RK77_HAVE_XLSXWRITER

namespace {

// The values index sheets, rows and kSheetNames alike, so a new sheet goes before kSheets with its
// name at the same place.
enum Sheet { kBands, kRatings, kSeries, kJob, kSheets };
constexpr const char* kSheetNames[kSheets] = {"Band levels", "Levels and ratings", "Record files",
                                              "Job"};

// A figure's column heading: its name, with its unit.
std::string FigureHeading(std::string_view key) {
  static constexpr std::pair<std::string_view, std::string_view> kNames[] = {
      {"nc", "NC (classic)"},
      {"pnc", "PNC (classic)"},
      {"nr", "NR (classic)"},
      {"nc_oct", "NC (classic, octave sums)"},
      {"pnc_oct", "PNC (classic, octave sums)"},
      {"nr_oct", "NR (octave sums)"},
      {"nc2019", "NC (S12.2-2019)"},
      {"sil_db", "SIL (dB)"},
      {"nc2019_band_hz", "NC governing band (Hz)"},
      {"nc2019_range", "NC beyond the table"},
      {"nc2019_note", "NC note"},
      {"rc", "RC Mark II"},
      {"lmf_db", "LMF (dB)"},
      {"qai_db", "QAI (dB)"},
      {"rc_range", "RC beyond the table"},
      {"rw", "Rw (dB)"},
      {"c", "C (dB)"},
      {"ctr", "Ctr (dB)"},
      {"rw_deviation_sum_db", "Rw unfavourable deviations (dB)"},
      {"stc", "STC"},
      {"oitc", "OITC"},
  };
  for (const auto& [k, name] : kNames)
    if (k == key) return std::string(name);
  // A key missing from the table becomes its own heading, so a new figure still gets its column.
  return std::string(key);
}

// "1994-03-15T10:23:00" as a date; nullopt for anything else.
std::optional<lxw_datetime> DateOf(const std::string& iso) {
  lxw_datetime date{};
  int seconds = 0;
  // The length check turns away longer forms that sscanf alone would accept, since it stops after
  // the seconds: "1994-03-15T10:23:00Z" has 20 characters and gives nullopt.
  if (iso.size() != 19 || std::sscanf(iso.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d", &date.year,
                                      &date.month, &date.day, &date.hour, &date.min, &seconds) != 6)
    return std::nullopt;
  date.sec = seconds;
  return date;
}

}  // namespace

// What an open workbook needs until commit. The book owns its sheets and formats, so these
// pointers are not freed on their own and are dead once workbook_close has run.
struct WorkbookWriter::State {
  std::string target, temporary;
  lxw_workbook* book = nullptr;
  lxw_worksheet* sheets[kSheets] = {};
  // The next row to write on each sheet, counted from 0.
  lxw_row_t rows[kSheets] = {};
  lxw_format *heading = nullptr, *date = nullptr, *clock = nullptr, *decibels = nullptr;
  std::vector<std::pair<std::string, std::string>> job;

  ~State() {
    // Closing releases the library's memory but also writes the temporary file, so the removal has
    // to come after it.
    if (book) {
      // Dropped without a commit: the temporary goes too.
      workbook_close(book);
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
    }
  }

  void text(Sheet sheet, lxw_col_t column, const std::string& value, lxw_format* format = nullptr) {
    if (!value.empty())
      worksheet_write_string(sheets[sheet], rows[sheet], column, value.c_str(), format);
  }
  // Levels are held in single precision and computed figures carry many places; both
  // are written to 0.01 dB, as far as any level is known.
  void number(Sheet sheet, lxw_col_t column, double value, lxw_format* format = nullptr) {
    // NaN and infinity leave the cell blank. 63.456 becomes 6345.6, rounds to 6346 and is written
    // as 63.46.
    if (std::isfinite(value))
      worksheet_write_number(sheets[sheet], rows[sheet], column, std::round(value * 100) / 100,
                             format);
  }
  void header(Sheet sheet, const std::vector<std::string>& names) {
    for (size_t c = 0; c < names.size(); ++c)
      text(sheet, static_cast<lxw_col_t>(c), names[c], heading);
    ++rows[sheet];
  }
};

bool WorkbooksAvailable() {
  return true;
}

WorkbookWriter::WorkbookWriter(std::vector<const criteria::MethodInfo*> methods)
    : methods_(std::move(methods)) {}

// Defined here, where State is complete, because unique_ptr needs the full type to delete it.
WorkbookWriter::~WorkbookWriter() = default;

// Works on a local State that becomes state_ only at the end, so a failed first call leaves state_
// null and drops what was made by then.
core::Status WorkbookWriter::open(const std::string& path) {
  auto state = std::make_unique<State>();
  state->target = path;
  std::filesystem::path target(path);
  std::error_code error;
  if (std::filesystem::is_directory(target, error))
    return core::Failure{"cannot create " + ui::Printable(path) + " (Is a directory)"};
  const std::string folder = target.has_parent_path() ? target.parent_path().string() : ".";
  state->temporary = platform::TemporaryName(folder, target.filename().string());
  lxw_workbook_options options{};
  // In this mode the library keeps one row of a sheet in memory and drops it when a later row is
  // started, so each sheet has to be written row by row downwards.
  options.constant_memory = LXW_TRUE;
  state->book = workbook_new_opt(state->temporary.c_str(), &options);
  if (!state->book) return core::Failure{"cannot create " + ui::Printable(path)};
  state->heading = workbook_add_format(state->book);
  format_set_bold(state->heading);
  state->date = workbook_add_format(state->book);
  format_set_num_format(state->date, "yyyy-mm-dd hh:mm:ss");
  state->clock = workbook_add_format(state->book);
  format_set_num_format(state->clock, "hh:mm:ss");
  state->decibels = workbook_add_format(state->book);
  format_set_num_format(state->decibels, "0.0");
  for (int s = 0; s < kSheets; ++s)
    state->sheets[s] = workbook_add_worksheet(state->book, kSheetNames[s]);

  // The band sheet: the thirds, then the octaves, each column named with its unit.
  std::vector<std::string> bands = {"File", "Index", "Captured", "Note", "Weighting", "Bands"};
  for (int band = 1; band <= core::kBandCount; ++band)
    bands.push_back("1/3 " + std::string(core::BandHertz(band)) + " Hz (dB)");
  // Octave centres lie three bands apart: j = 0 is named after band 2, j = 1 after band 5 and j =
  // 9 after band 29.
  for (int j = 0; j < kOctaveColumns; ++j)
    bands.push_back("1/1 " + std::string(core::BandHertz(2 + 3 * j)) + " Hz (dB)");
  bands.push_back("Duration (s)");  // after the earlier columns, which keep their places
  // The names must stay in the order in which addCurve writes its cells.
  state->header(kBands, bands);
  worksheet_set_column(state->sheets[kBands], 0, 0, 22, nullptr);
  worksheet_set_column(state->sheets[kBands], 2, 2, 19, nullptr);
  worksheet_set_column(state->sheets[kBands], 3, 3, 24, nullptr);

  std::vector<std::string> ratings = {"File",    "Index",      "Captured",
                                      "LZ (dB)", "LA (dB(A))", "LC (dB(C))"};
  // kLevels is passed over because its figures go to the three fixed columns above, which stay
  // blank when it was not chosen. The other methods' keys take the columns from 6 on.
  for (const criteria::MethodInfo* method : methods_) {
    if (method->method == criteria::Method::kLevels) continue;
    for (std::string_view key : method->keys) ratings.push_back(FigureHeading(key));
  }
  state->header(kRatings, ratings);
  worksheet_set_column(state->sheets[kRatings], 0, 0, 22, nullptr);
  worksheet_set_column(state->sheets[kRatings], 2, 2, 19, nullptr);

  state->header(kSeries, {"File", "First frame", "Last frame", "Frames counted", "Inactive",
                          "Seconds a frame", "Start", "Duration (s)", "Weighting", "Leq (dB)",
                          "L10 (dB)", "L50 (dB)", "L90 (dB)", "Lmax (dB)", "Lmin (dB)"});
  worksheet_set_column(state->sheets[kSeries], 0, 0, 22, nullptr);
  worksheet_set_column(state->sheets[kSeries], 6, 6, 19, nullptr);
  state->header(kJob, {"Item", "Value"});
  worksheet_set_column(state->sheets[kJob], 0, 1, 28, nullptr);
  for (int s = 0; s < kSheets; ++s) worksheet_freeze_panes(state->sheets[s], 1, 0);
  state_ = std::move(state);
  return core::Succeeded();
}

// Adds one row to the band sheet and one to the ratings sheet, so a curve has the same row on
// both. slot must be set; ratings may be null, which leaves the rating cells blank.
void WorkbookWriter::addCurve(const WorkbookCurve& curve) {
  State& s = *state_;
  const core::MemoryHeader& header = curve.slot->header;
  std::optional<lxw_datetime> captured = DateOf(curve.captured);
  for (Sheet sheet : {kBands, kRatings}) {
    s.text(sheet, 0, curve.file);
    s.text(sheet, 1, curve.index);
    if (captured) worksheet_write_datetime(s.sheets[sheet], s.rows[sheet], 2, &*captured, s.date);
  }
  s.text(kBands, 3, Shown(header.note.view()));
  s.text(kBands, 4, Shown(header.filterWeighting.view()));
  s.text(kBands, 5, header.octaveData ? "1/1" : "1/3");
  const BandColumns columns = BandColumnsOf(*curve.slot);
  // The counter runs on through both loops: the thirds start in column 6, the octaves follow after
  // kBandCount columns, and the duration takes the column after those.
  lxw_col_t column = 6;
  for (float level : columns.thirds) s.number(kBands, column++, level, s.decibels);
  for (float level : columns.octaves) s.number(kBands, column++, level, s.decibels);
  if (curve.seconds) s.number(kBands, column, *curve.seconds);
  ++s.rows[kBands];

  // The overall levels first, then each other method's figures: a number as a number,
  // a designation ("NC-40", ">RC-50(N)") as its text.
  column = 6;
  // Ratings are matched to methods_ by position, and the shorter list ends the loop. The cells sit
  // under open's headings only if a method gives one figure for each of its keys, in the same
  // order.
  for (size_t m = 0; m < methods_.size() && curve.ratings && m < curve.ratings->size(); ++m) {
    const criteria::Rating& rating = (*curve.ratings)[m];
    if (methods_[m]->method == criteria::Method::kLevels) {
      // At most three figures fit columns 3 to 5 (LZ, LA, LC); a fourth would land in the next
      // method's first column.
      for (size_t f = 0; f < rating.figures.size() && f < 3; ++f)
        if (rating.figures[f].number)
          s.number(kRatings, static_cast<lxw_col_t>(3 + f), *rating.figures[f].number, s.decibels);
      continue;
    }
    for (const criteria::Figure& figure : rating.figures) {
      if (figure.kind == criteria::Figure::Kind::kNumber && figure.number)
        s.number(kRatings, column, *figure.number);
      else
        s.text(kRatings, column, figure.value);
      // Counts even when the figure wrote nothing, so a blank one does not pull the later figures
      // to the left.
      ++column;
    }
  }
  ++s.rows[kRatings];
  ++curves_;
}

void WorkbookWriter::addSeries(const reports::RecordSeriesEntry& series) {
  State& s = *state_;
  const reports::SeriesStatistics& st = series.statistics;
  s.text(kSeries, 0, series.fileName);
  s.number(kSeries, 1, series.first);
  s.number(kSeries, 2, series.last);
  s.number(kSeries, 3, st.frames);
  s.number(kSeries, 4, st.inactive);
  if (series.interval) {
    s.number(kSeries, 5, *series.interval);
    // Both ends count: frames 11 to 20 at 0.5 s give 10 * 0.5 = 5 s.
    s.number(kSeries, 7, (series.last - series.first + 1) * *series.interval);
  }
  // Frames count from 1, so first = 1 gives the start itself. With start 36000, first 101 and 0.5
  // s a frame, the time is 36000 + 50 = 36050 s, or 10:00:50. Without an interval the start is
  // used as it is.
  if (series.start) {
    // Frame `first`'s clock time; a date when one was given, else a time of day.
    double at = *series.start + (series.first - 1) * series.interval.value_or(0);
    lxw_datetime when{};
    int y = 0, m = 0, d = 0;
    // All three parts have to be read; otherwise year stays 0 and the cell takes the clock format.
    if (std::sscanf(series.startDate.c_str(), "%4d-%2d-%2d", &y, &m, &d) == 3) {
      when.year = y, when.month = m, when.day = d;
    }
    const long whole = static_cast<long>(std::floor(at));
    const long days = whole / 86400;
    at -= static_cast<double>(days) * 86400;  // a stretch past midnight: the time of day
    // For 37385.5 s the hour is 10, the 1385.5 s left over give minute 23, and the second is 5.5,
    // its fraction kept.
    when.hour = static_cast<int>(at / 3600);
    when.min = static_cast<int>(std::fmod(at, 3600) / 60);
    when.sec = std::fmod(at, 60);
    worksheet_write_datetime(s.sheets[kSeries], s.rows[kSeries], 6, &when,
                             when.year ? s.date : s.clock);
  }
  s.text(kSeries, 8, series.weighting);
  lxw_col_t column = 9;
  for (double level : {st.leq, st.l10, st.l50, st.l90, st.lmax, st.lmin})
    s.number(kSeries, column++, level, s.decibels);
  ++s.rows[kSeries];
}

void WorkbookWriter::setJobRecord(std::vector<std::pair<std::string, std::string>> fields) {
  state_->job = std::move(fields);
}

// To be called once, after the last row: closing the book frees the sheets that the add methods
// write to.
core::Status WorkbookWriter::commit() {
  State& s = *state_;
  if (s.job.empty()) s.job.push_back({"Measurement details not given", ""});
  for (const auto& [item, value] : s.job) {
    s.text(kJob, 0, item);
    s.text(kJob, 1, value);
    ++s.rows[kJob];
  }
  const lxw_error closed = workbook_close(s.book);
  // Cleared on success and failure alike, since workbook_close has released the book; ~State would
  // otherwise close it a second time.
  s.book = nullptr;
  std::error_code ignored;
  if (closed != LXW_NO_ERROR) {
    std::filesystem::remove(s.temporary, ignored);
    return core::Failure{"cannot write " + ui::Printable(s.target) + " (" + lxw_strerror(closed) +
                         ")"};
  }
  // The library writes its file by name; the one writer puts it in place whole.
  core::Outcome<std::string> bytes =
      platform::ReadRegularFile(s.temporary, std::numeric_limits<size_t>::max() / 2);
  // Comes before the outcome is looked at, so the temporary is removed whether or not it could be
  // read.
  std::filesystem::remove(s.temporary, ignored);
  if (!bytes)
    return core::Failure{"cannot write " + ui::Printable(s.target) + " (" + bytes.message() + ")"};
  return platform::ReplaceFileContents(s.target, bytes.value(), platform::Durability::kSynced);
}

#else  // without libxlsxwriter: workbooks are refused with kNoWorkbooks

// Empty but complete, which the unique_ptr member needs for the destructor below.
struct WorkbookWriter::State {};

bool WorkbooksAvailable() {
  return false;
}

WorkbookWriter::WorkbookWriter(std::vector<const criteria::MethodInfo*> methods)
    : methods_(std::move(methods)) {}
WorkbookWriter::~WorkbookWriter() = default;
core::Status WorkbookWriter::open(const std::string&) {
  return core::Failure{kNoWorkbooks};
}
void WorkbookWriter::addCurve(const WorkbookCurve&) {}
void WorkbookWriter::addSeries(const reports::RecordSeriesEntry&) {}
void WorkbookWriter::setJobRecord(std::vector<std::pair<std::string, std::string>>) {}
core::Status WorkbookWriter::commit() {
  return core::Failure{kNoWorkbooks};
}

#endif

}  // namespace batch
