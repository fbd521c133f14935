#pragma once
// Band data from any meter as CSV: the batch tool's own export forms read back, and
// the exports of sound level meters and analyzer apps as they come.
//
//   long form   file,index,band_hz,level_db,weighting,date,time   one record a band; the
//               records of one file,index pair in a row are one curve
//   wide form   [file,index,weighting,date,time,note,]10,...,20000 one record a curve
//   tall form   Frequency [Hz];Pos 1;Pos 2                      one record a band; each
//               level column a curve, named by its header
//
// The table may come after a preamble (titles, "# Section" headings, "Key: value" and
// "Key","value" rows, blank lines): its header is the first line that names three band
// centres, or a band label ("Band [Hz]") followed by centres, or the long or tall
// form's columns; --csv-header-row names it when that finds the wrong one. A quantity
// row above the band row ("LZeq LZeq ...") and a units row below it ("[dB]") are
// joined to it per column. The rows under the header are read until the table ends (a
// "#" section, or after a blank line a line that holds no level).
//
// Band columns are named by a nominal 1/3-octave centre 10 Hz to 20 kHz or an octave
// centre 16 Hz to 16 kHz, with the quantity and units meters write ("LZeq 12.5Hz",
// "1/3 Oct 100 Hz", "63 Hz [dB]", "31,5 Hz", "1k"); when several quantities are there,
// the equivalent level is read (or the one CsvReading names), and a quantity of A or
// C ("LAeq 1kHz") means weighted bands. The separator is ",", ";" or a tab, told by
// the header; a decimal comma is read where the separator leaves it possible. An empty
// field, a level of exactly 0 (as the analyzer's files mean it) and a placeholder
// ("-.-", "n/a", "OVER", "<20.0") are a band without a level; any other finite level
// is a level, also one too near 0 for a single (it is held as the smallest one).

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/band_spectrum.h"
#include "core/curve_model.h"
#include "core/outcome.h"
#include "input/band_fields.h"
#include "input/csv_records.h"

namespace input {

// What the user says of a file the detection reads wrong.
struct CsvReading {
  int headerRow = 0;     // the line of the band row, from 1; 0: found in the file
  std::string quantity;  // the quantity to read, as the file names it (any case); empty: Leq
  // Plain rows of a wide table read in one scan; false: every row through the record
  // reader, field by field (both read alike: the tests compare them).
  bool oneScan = true;
};

// An overall figure a row carries beside its bands ("LAeq" 55.2).
struct CsvOverall {
  std::string name;
  float level = 0;
};

// One curve of the file: the row (wide), the file,index group (long) or the level
// column (tall) it came from.
struct CsvCurve {
  int row = 0;   // N of NAME.csv@N, from 1
  int line = 0;  // the line its first record starts on
  // An active curve: the 30 bands 25 Hz to 20 kHz, octave or 1/3, the weighting the
  // levels carry, the note (or the position) and the date and time. The file name and
  // memory number are the caller's.
  core::CurveSlot slot;
  // Every band the row gives, also those outside the curve's 25 Hz to 20 kHz (10 to
  // 20 Hz thirds, the 16 Hz octave), for the ratings that use them, in the weighting
  // the file gave them.
  core::BandSpectrum bands;
  std::vector<int> flagged;  // the bands (indices of csvBandNames) the meter marked
  std::vector<CsvOverall> overall;
  std::optional<double> seconds;  // from start to stop, when both are given
  std::string captured;           // ISO 8601 when the file gives a date and time
};

// A row that was not read, and why ("the 1000 Hz level "abc" is not a number").
struct CsvBadRow {
  int row = 0;
  int line = 0;
  std::string reason;
};

enum class CsvLayout { kWide, kLong, kTall };

// What the reader made of the file's table.
struct CsvTable {
  int headerLine = 0;
  std::string headerText;  // the band row as a message quotes it
  CsvLayout layout = CsvLayout::kWide;
  char separator = ',';
  std::vector<std::string> quantities;  // those the band columns offer, in the file's order
  std::string quantity;                 // the one read; empty when the columns name none
};

struct CsvBandData {
  CsvTable table;
  std::vector<CsvCurve> curves;    // in the file's order
  std::vector<CsvBadRow> badRows;  // in the file's order
};

// Where the curves go as they are read, one at a time, so a file of a million rows
// is never held as curves; a sink that returns false stops the reading.
class CsvSink {
 public:
  // The table, once its header is read and before any of its curves.
  virtual void table(const CsvTable&) {}
  virtual bool curve(CsvCurve&& curve) = 0;
  virtual bool badRow(CsvBadRow&& bad) = 0;

 protected:
  ~CsvSink() = default;
};

// The table of a CSV text with its curves given to `sink` in order, or why it is not
// band data at all (no header found, a band column named twice, a column that names
// no nominal centre, no quantity to read).
core::Outcome<CsvTable> ReadBandCsv(std::string_view text, const CsvReading& reading,
                                    CsvSink& sink);

// The same for a text that comes piece by piece (a file of any length, read in the
// memory of a piece): the header is looked for in its first `firstPiece` bytes.
inline constexpr size_t kCsvFirstPieceBytes = size_t{4} << 20;
core::Outcome<CsvTable> ReadBandCsv(CsvMore& more, const CsvReading& reading, CsvSink& sink,
                                    size_t firstPiece = kCsvFirstPieceBytes);

// The same, every curve gathered.
core::Outcome<CsvBandData> ReadBandCsv(std::string_view text, const CsvReading& reading = {});

// The text of a band of csvBandNames ("31.5 Hz").
std::string CsvBandText(int index);

}  // namespace input
