#include "criteria/nic.h"

namespace criteria {

// Until the contour fit is built in, the NIC graph shows the send-room curve.
void ComputeNic(core::ProgramState& state) {
  state.resultCurve = state.firstCurve;
}

}  // namespace criteria
