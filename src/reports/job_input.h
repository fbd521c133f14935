#pragma once
// What the job report is made from: the inputs read, laid out and rated (a curve's page
// as its input and its ratings as values, a record file's stretch, a NIC pair, what was
// left out), the methods, the requirements and the measurement record; and what the
// pages say of an entry.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/band_spectrum.h"
#include "core/curve_model.h"
#include "criteria/nic.h"
#include "criteria/rating_methods.h"
#include "plot/page_layout.h"
#include "reports/job_record.h"
#include "reports/page_plan.h"
#include "reports/verdicts.h"

namespace reports {

// The methods the report rates with: those shown (the --method list, or the classic
// three), then every one LA and the requirements need besides.
struct MethodChoice {
  std::vector<const criteria::MethodInfo*> shown;
  std::vector<const criteria::MethodInfo*> all;
};

// A record file's stretch in the report: the overall level of each frame and its
// statistics, shown as a time-history page before the stretch's Leq spectrum.
struct SeriesStatistics {
  double leq = 0, lmax = 0, lmin = 0, l10 = 0, l50 = 0, l90 = 0;
  int frames = 0;    // frames whose level counted
  int inactive = 0;  // inactive frames of the stretch
};

struct RecordSeriesEntry {
  std::string fileName;  // "TRAFFIC.REC", as given
  int first = 1, last = 1;
  std::vector<float> levels;  // frames first .. last; NaN: an inactive frame
  SeriesStatistics statistics;
  std::string weighting;  // of the overall level: "A", "C" or "Z"
  // Seconds between frames and the clock time of frame 1 in seconds after midnight,
  // when known; frame k is then at start + (k - 1) x interval.
  std::optional<double> interval;
  std::optional<double> start;
  std::string startDate;  // "2026-03-04" when known
};

struct CurveEntry {
  std::string name;       // the page's title: "SITE.MBK@3" (UTF-8, as shown)
  std::string fileName;   // the summary's: "SITE.MBK"
  std::string indexText;  // "3", or empty for a file of one curve
  std::string captured;   // "1994-03-15 10:23"; empty: the analyzer's text
  // What the curve's page shows, laid out only when the page is planned: a report of
  // many curves holds this and the ratings, not every page's layout.
  plot::PageInput page;
  std::vector<criteria::Rating> ratings;  // one for each of MethodChoice::all
  // A record file's stretch: the curve is its Leq spectrum, whose page follows the
  // stretch's time-history page.
  std::optional<RecordSeriesEntry> series;
  // What the job file calls the curve; a skipped position is not rated (no ratings)
  // and has no page.
  std::optional<Position> position;
};

struct PairEntry {
  std::string sendName, receiveName;    // as the command line gave them
  std::string sendCurve, receiveCurve;  // the curves' own names
  plot::PageInput page;                 // the NIC page of the two, laid out when planned
  criteria::NicResult nic;
  std::vector<criteria::Rating> ratings;  // of the difference methods, in order
  core::BandSpectrum send, receive;       // the two curves' bands as they hold them
};

// An input or pair left out, with why ("BAD.MEM: too short").
struct LeftOut {
  std::string text;
};

struct JobInput {
  Paper paper{595.28, 841.89};
  std::string company, title, made;  // the header's and footer's texts
  MethodChoice methods;
  std::vector<Requirement> requirements;
  std::vector<std::variant<CurveEntry, LeftOut>> inputs;  // in the order given
  std::vector<std::variant<PairEntry, LeftOut>> pairs;
  // The measurement record of the job file; none: page 1 says it was not given.
  std::optional<JobRecord> record;
};

// --- what the pages say of an entry ---

// The analyzer's texts are code page 437, trimmed of their fields' blanks.
std::string Shown(std::string_view raw);

// A figure of the curve's ratings by its key, and the rating it belongs to.
const criteria::Figure* FindFigure(const MethodChoice& methods,
                                   const std::vector<criteria::Rating>& ratings,
                                   std::string_view key, const criteria::Rating** owner);

// A background position is rated but not judged against the requirements; a skipped
// one is not rated at all.
bool Judged(const CurveEntry& curve);
bool Skipped(const CurveEntry& curve);

// The curve's verdicts, one a requirement: none for a NIC pair's requirement, nor on
// a curve that is not judged.
std::vector<std::optional<Judgement>> JudgementsOf(const JobInput& job, const CurveEntry& curve);

// A pair's verdict: on its NIC, or on a figure of its difference ("nic_e413").
Judgement PairJudgement(const Requirement& requirement, const PairEntry& pair);

// What the report calls the curve: its position's name and description, else the input.
std::string CurveTitle(const CurveEntry& curve);

// When the curve was captured, as the report writes it.
std::string CapturedText(const CurveEntry& curve);

}  // namespace reports
