#pragma once
// The graph-page tests use the program rig.

#include "support/program_rig.h"

namespace plot::testing {

using TestPage = core::testing::TestProgram;
using StepBackend = ui::testing::FakeBackend;
using core::testing::RowText;
using core::testing::ScreenText;

}  // namespace plot::testing
