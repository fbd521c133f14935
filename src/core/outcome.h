#pragma once
// The program's one failure type (base/outcome.h) as the layers from core up name it.

#include "base/outcome.h"

namespace core {

using base::Done;
using base::Failure;
using base::Outcome;
using base::Status;
using base::Succeeded;

}  // namespace core
