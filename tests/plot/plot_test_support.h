#pragma once
// The graph-page tests use the program rig.

#include "support/program_rig.h"

namespace plot::testing {

using TestPage = shell::testing::TestProgram;
using StepBackend = ui::testing::FakeBackend;
using shell::testing::RowText;
using shell::testing::ScreenText;

}  // namespace plot::testing
