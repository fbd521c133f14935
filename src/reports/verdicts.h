#pragma once
// The verdicts of a job report: a requirement of --require judged on a rating's figure,
// PASS, FAIL or NOT RATED with the reason, and the verdicts counted.

#include <string>
#include <string_view>
#include <vector>

#include "criteria/rating_methods.h"

namespace reports {

// A --require of report: a rating figure at most or at least a limit ("nc2019<=40",
// "nic>=45"); a rating counts by its number ("NC-40" is 40).
struct Requirement {
  std::string key;  // a figure's key, or "nic" or "nic_e413" (a NIC pair's)
  bool atMost = true;
  double limit = 0;
  std::string text;  // as given
  // Whether it is a NIC pair's requirement: the NIC of the analyzer's software, or of
  // ASTM E413.
  bool ofPair() const { return key == "nic" || key == "nic_e413"; }
};

enum class Verdict { kPass, kFail, kNotRated };
// "PASS", "FAIL", "NOT RATED".
std::string_view VerdictText(Verdict verdict);

struct Judgement {
  Verdict verdict = Verdict::kNotRated;
  std::string reason;  // "NC-45 against nc<=40", "rc: no value (missing bands: 31.5 Hz)"
};

// The verdict of a requirement on a figure (nullptr: the curve has no such figure).
// A figure beyond its family's table (">NC-70", "<NC-15") passes or fails where that
// decides it and is not rated where it does not. `why` is the rating's own reason for
// giving no value ("band 1000 Hz empty"), when it has one.
Judgement Judge(const Requirement& requirement, const criteria::Figure* figure,
                criteria::Range range = criteria::Range::kAt,
                const criteria::MissingBands* missing = nullptr, std::string_view why = {});

// A verdict as a page writes it: "PASS", "FAIL", "NOT RATED (band 1000 Hz empty)".
std::string VerdictWithReason(const Judgement& judgement);

// The verdicts counted, for the summary and the exit status.
struct VerdictCount {
  size_t pass = 0, fail = 0, notRated = 0;
};
VerdictCount CountVerdicts(const std::vector<Judgement>& judgements);

}  // namespace reports
