#pragma once
// The inputs of rk77-batch: the curves its file arguments name, read as the window
// program's --open reads them.

#include "graphfile/curve_files.h"

namespace batch {

using graphfile::Curve;
using graphfile::FileKind;
using graphfile::GraphPage;
using graphfile::InputName;
using graphfile::KindOfPath;
using graphfile::LoadedInput;
using graphfile::LoadInput;
using graphfile::ParseInputName;
using graphfile::Refusal;

}  // namespace batch
