#pragma once
// Curves named from outside the program's file choosers ("FILE" or "FILE@N", as
// rk77-batch's arguments and the window program's --open name them), read into the
// curves they name. Files are real paths (any case, long names); the kind comes from
// the name (core::KindOfPath), as everywhere in the program. Each kind the program can
// read from outside is one row of a table in curve_input.cpp: its size bound and the
// function that turns its bytes into curves.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/curve_model.h"
#include "core/file_kind.h"
#include "core/labels.h"
#include "core/outcome.h"
#include "history/record_series.h"
#include "input/band_csv.h"

namespace input {

using core::FileKind;

// One argument: the path and, after a final "@", the memory or frame number, or the
// first and last frame of a stretch whose Leq spectrum is the curve.
struct InputName {
  std::string argument;  // as given
  std::string path;
  std::optional<int> index;
  std::optional<history::FrameRange> frames;  // "TRAFFIC.REC@5-8"
};

// "SITE.MBK@3" names memory 3, "TRAFFIC.REC@5-8" the Leq spectrum of frames 5 to 8; a
// name that exists as a file whole is taken whole, so a file whose name ends in "@3"
// can still be named. Digits only after the "@" (two numbers joined by "-" for frames).
InputName ParseInputName(std::string_view argument);

// A whole graph: what the page shows besides the parameters.
struct GraphPage {
  core::GraphInfo info;
  core::CurveSlot first;
  core::CurveSlot second;
  core::LabelTable labels;
};

// One curve of an input, ready to work on.
struct Curve {
  std::string name;  // "SITE.MBK@3" for a memory or frame, the argument for a file
  std::string path;
  FileKind kind = FileKind::kMemory;
  int index = 0;         // memory (0 to 19) or frame (from 1); 0 for a memory or graph file
  bool indexed = false;  // a memory of a bank or a frame: output names carry "-N"
  // The stretch of frames whose Leq spectrum the curve is (index is its first frame):
  // output names carry "-A-B".
  std::optional<history::FrameRange> frames;
  bool active = false;
  std::optional<uint8_t> decayError;  // the status byte when its decay code was invalid
  GraphPage page;  // page.first is the curve; a graph file brings the whole graph
  // The bands a CSV row gave, also those outside the curve's 25 Hz to 20 kHz, for the
  // ratings; nullopt for the analyzer's and graph files, whose bands are the curve's.
  std::optional<core::BandSpectrum> bands;
  // What a CSV row brings besides its bands: the table it came from (its header line,
  // quantity and layout, shared by the file's curves), the bands the meter flagged, its
  // overall figures, its capture time as ISO 8601 and its duration. Null for other files.
  struct CsvDetails {
    std::shared_ptr<const CsvTable> table;
    std::vector<int> flagged;  // indices of csvBandNames
    std::vector<CsvOverall> overall;
    std::string captured;
    std::optional<double> seconds;
  };
  std::shared_ptr<const CsvDetails> csv;
};

// A refused input and why, as one line of standard error shows it.
struct Refusal {
  std::string name;
  std::string reason;
};

struct LoadedInput {
  std::vector<Curve> curves;
  std::vector<Refusal> refusals;
};

// Where the curves of one input go as they are read (StreamInput): a CSV of a million
// rows is never held whole. A sink whose curve() returns false stops the reading.
class CurveSink {
 public:
  virtual bool curve(Curve&& curve) = 0;
  virtual void refusal(Refusal&& refusal) = 0;

 protected:
  ~CurveSink() = default;
};

// The most curves LoadInput holds from one CSV file; one of more rows is refused, with
// this said, by the commands that hold their curves (info, rate and export stream any
// number).
inline constexpr size_t kMostHeldCsvCurves = 20000;
// The most rows of one CSV file LoadInput names one by one among its refusals; the
// others are counted in one more line.
inline constexpr size_t kMostNamedCsvRows = 100;

// Reads the file an argument names, giving its curves and refusals to `sink` in order.
// Without "@N": every memory or frame (inactive ones too when `withInactive`, else only
// the active ones); with "@N": that one, and an inactive one is refused unless
// `withInactive`. A file that cannot be used (not a regular file, too large for its
// kind, damaged) is refused whole, with the reason. `csv` says how a CSV is read.
void StreamInput(const InputName& input, bool withInactive, const CsvReading& csv, CurveSink& sink);

// The same gathered, a CSV of more than kMostHeldCsvCurves curves refused whole.
LoadedInput LoadInput(const InputName& input, bool withInactive, const CsvReading& csv = {});

// Whether an input is a CSV file large enough that its curves are best streamed one
// at a time rather than gathered (more than a few thousand rows).
bool IsLargeCsvInput(const InputName& input);

// Whether files of the kind can be read from outside.
bool IsReadableKind(FileKind kind);

// The files of a folder that LoadInput reads (by kind of name; CSV files only when
// named), sorted by name, as paths under `folder`; fails with the reason when the
// folder cannot be listed.
core::Outcome<std::vector<std::string>> InputsOfFolder(const std::string& folder);

// The arguments with each folder among them replaced by its files (InputsOfFolder); a
// folder without such files, or one that cannot be listed, stays as it is, for
// LoadInput to refuse.
std::vector<std::string> ExpandFolders(std::vector<std::string> arguments);

// The file name as a curve header holds it: a plain 8.3 name in capitals, as the
// window program's file list shows it; a longer name as it stands (cut to 14).
std::string HeaderFileName(std::string_view path);

}  // namespace input
