/*
 * Judges a rated figure against a requirement's limit and puts the outcome into words and counts.
 * A judgement carries its reason along, but the text shows it only when nothing could be rated.
 */
#include "reports/verdicts.h"

namespace reports {

std::string_view VerdictText(Verdict verdict) {
  switch (verdict) {
    case Verdict::kPass:
      return "PASS";
    case Verdict::kFail:
      return "FAIL";
    case Verdict::kNotRated:
      // Leaves the switch for the return below it, which also gives any value outside the
      // enumeration a text.
      break;
  }
  return "NOT RATED";
}

Judgement Judge(const Requirement& requirement, const criteria::Figure* figure,
                criteria::Range range, const criteria::MissingBands* missing,
                std::string_view why) {
  if (!figure || !figure->number) {
    // A reason given by the caller wins over the one built below from the missing bands.
    if (!why.empty()) return {Verdict::kNotRated, std::string(why)};
    // Named as the requirement names it ("LA<=40": LA), not by the figure's key.
    const std::string named = requirement.text.substr(0, requirement.text.find_first_of("<>"));
    // For "LA<=40" this gives "LA: no value"; a text that is empty or starts with the sign falls
    // back to the key.
    std::string reason = (named.empty() ? requirement.key : named) + ": no value";
    if (missing && !missing->empty())
      reason += " (missing bands: " + criteria::MissingText(*missing, ", ") + " Hz)";
    return {Verdict::kNotRated, reason};
  }
  const double value = *figure->number;
  const std::string against = figure->value + " against " + requirement.text;
  if (range != criteria::Range::kAt) {
    // Beyond an end of the family's table, `value`: above the top is more than any
    // limit at or below it, below the bottom less than any at or above it.
    const bool above = range == criteria::Range::kAbove;
    const bool atMost = requirement.atMost;
    const double limit = requirement.limit;
    // If the table ends at 65 and the figure lies above it, "at most 60" surely fails, while "at
    // most 70" stays open and ends as not rated.
    if (above && atMost && limit <= value) return {Verdict::kFail, against};
    if (above && !atMost && limit <= value) return {Verdict::kPass, against};
    if (!above && atMost && limit >= value) return {Verdict::kPass, against};
    if (!above && !atMost && limit >= value) return {Verdict::kFail, against};
    return {Verdict::kNotRated, figure->value + " lies beyond the family's table: " +
                                    requirement.text + " cannot be judged"};
  }
  // The limit itself passes in both directions.
  const bool pass = requirement.atMost ? value <= requirement.limit : value >= requirement.limit;
  return {pass ? Verdict::kPass : Verdict::kFail, against};
}

std::string VerdictWithReason(const Judgement& judgement) {
  std::string text(VerdictText(judgement.verdict));
  if (judgement.verdict == Verdict::kNotRated && !judgement.reason.empty())
    text += " (" + judgement.reason + ")";
  return text;
}

VerdictCount CountVerdicts(const std::vector<Judgement>& judgements) {
  VerdictCount count;
  // The conditional picks the counter to raise; whatever is neither pass nor fail counts as not
  // rated.
  for (const Judgement& judgement : judgements)
    (judgement.verdict == Verdict::kPass   ? count.pass
     : judgement.verdict == Verdict::kFail ? count.fail
                                           : count.notRated) += 1;
  return count;
}

}  // namespace reports
