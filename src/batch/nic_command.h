#pragma once
// rk77-batch nic SEND RECV: the NIC of a send and a receive curve, with the contour
// shift and each band's difference, contour and deficiency, as text, CSV or JSON.

#include "batch/options.h"

namespace batch {

int RunNic(const BatchOptions& options, const RunContext& context);

}  // namespace batch
