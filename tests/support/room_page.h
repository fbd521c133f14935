#pragma once
// The graph page the report-figure tests draw: two room curves on the NC page with a
// label.

#include "plot/page_layout.h"
#include "support/room_curve.h"

namespace testing_support {

// RoomCurve(45) and RoomCurve(35), up to 78 dB, on the NC page; the label " Fan noise "
// at cell 40, 8.
inline plot::PageInput TwoRoomCurvesNcPage() {
  plot::PageInput input;
  input.mode = core::kModeNc;
  input.first = RoomCurve(45.0f, 78.0f);
  input.second = RoomCurve(35.0f, 78.0f);
  input.info.labelCount = 1;
  input.labels[1] = {" Fan noise ", 40, 8};
  return input;
}

}  // namespace testing_support
