#include "criteria/noise_criteria.h"

namespace criteria {

// The reference families are not built in yet: nothing is drawn and no rating given.
bool DrawCriteria(core::ProgramState&, int, float) {
  return false;
}

std::string RateCriteria(int, const core::BandLevels&) {
  return {};
}

}  // namespace criteria
