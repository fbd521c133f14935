#include "criteria/noise_criteria.h"

namespace criteria {

// The reference families are not built in yet: nothing is drawn and no rating given.
bool DrawCriteria(shell::ProgramState&, int, float) {
  return false;
}

std::string RateCriteria(int, const curves::BandLevels&) {
  return {};
}

}  // namespace criteria
