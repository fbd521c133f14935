#pragma once
// The job as an .xlsx workbook (libxlsxwriter): a sheet of band levels (a row a curve,
// the thirds and the octaves in columns of their own), a sheet of overall levels and
// ratings, a sheet of record-file statistics and a sheet of the job's record. Numbers
// are written as numbers and capture times as dates. Rows go out as they are added
// (each sheet holds one row at a time), and the file is written to a temporary name
// and put in place whole at the end.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/curve_model.h"
#include "core/outcome.h"
#include "criteria/rating_methods.h"
#include "reports/job_plan.h"

namespace batch {

// Whether this build writes workbooks (the library is optional); the message to give
// when it does not.
bool WorkbooksAvailable();
inline constexpr const char* kNoWorkbooks =
    "this rk77-batch was built without libxlsxwriter and cannot write .xlsx (CSV works: "
    "-o NAME.csv)";

// "NAME.xlsx" in any case.
bool IsWorkbookName(const std::string& path);

// A curve's row: its file and index as the report names them, the curve as held, the
// ratings of the workbook's methods in order, and its captured time ISO 8601 or empty.
struct WorkbookCurve {
  std::string file, index;
  const core::CurveSlot* slot = nullptr;
  const std::vector<criteria::Rating>* ratings = nullptr;
  std::string captured;
  std::optional<double> seconds;  // a meter's CSV row's duration, start to stop, when given
};

class WorkbookWriter {
 public:
  // `methods`: the ratings' columns, in order (each figure a column).
  explicit WorkbookWriter(std::vector<const criteria::MethodInfo*> methods);
  ~WorkbookWriter();
  WorkbookWriter(const WorkbookWriter&) = delete;
  WorkbookWriter& operator=(const WorkbookWriter&) = delete;

  // Starts the workbook that is to become `path`.
  core::Status open(const std::string& path);
  void addCurve(const WorkbookCurve& curve);
  void addSeries(const reports::RecordSeriesEntry& series);
  // The job's record as name and value rows ("Client", "Acme"); with none the sheet
  // says "Measurement details not given".
  void setJobRecord(std::vector<std::pair<std::string, std::string>> fields);
  // Writes the workbook and puts it in place; the target as it was on failure.
  core::Status commit();

  size_t curves() const { return curves_; }

 private:
  struct State;
  std::unique_ptr<State> state_;
  std::vector<const criteria::MethodInfo*> methods_;
  size_t curves_ = 0;
};

// The levels of a curve as the band sheet shows them: the thirds (NaN where a band has
// none, or for an octave curve) and the octaves 31.5 Hz to 16 kHz (an octave curve's
// own, or the energy sums of a third-octave curve's three thirds; NaN when one lacks).
struct BandColumns {
  std::array<float, core::kBandCount> thirds;
  std::array<float, 10> octaves;
};
BandColumns BandColumnsOf(const core::CurveSlot& slot);

}  // namespace batch
