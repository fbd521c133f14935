#include "plot/plot_page.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/shared_screens.h"
#include "criteria/nic.h"
#include "criteria/noise_criteria.h"
#include "plot/curve_drawing.h"
#include "plot/labels.h"
#include "plot/title_block.h"
#include "ui/toolkit.h"

namespace plot {
namespace {

constexpr double kBandPositions = 31;  // x 0 .. 31; band i lies at x = i
constexpr int kDivisions = 8;          // grid divisions of 10 dB, 20 pixels each
constexpr int kDivisionsNic = 6;
constexpr int kDbPerDivision = 10;

constexpr uint16_t kSolid = 0xFFFF;
constexpr uint16_t kFineThirdOctave = 0x8888;  // one pixel in four
constexpr uint16_t kFineOctave = 0x8080;       // one pixel in eight
constexpr uint16_t kFineVertical = 0xAAAA;     // every other pixel

constexpr int kBandScaleColumn = 21;
constexpr int kBandScaleRow = 22;
constexpr int kBandScaleRowNic = 17;
// Each name sits under its octave band's vertical line: three band positions are
// 48 pixels, six columns.
constexpr const char* kBandScale = "31.5   63    125   250   500   1k    2k    4k    8k    16k";

constexpr int kDbLabelLastColumn = 17;
constexpr int kDbLabelWidth = 3;

bool IsNic(int mode) {
  return mode == core::kModeNic;
}

void DrawGrid(ui::Screen& screen, int divisions, bool octave) {
  // The fine lines are every 2 dB. The single-precision sum is what decides the
  // count (39 lines for 8 divisions, 29 for 6) and which lines are whole divisions.
  const float last = static_cast<float>(divisions) - 0.2f;
  for (float y = 0.2f; y <= last; y += 0.2f) {
    bool whole = std::fabs(y - std::round(y)) < 0.001f;
    uint16_t pattern = whole ? kSolid : (octave ? kFineOctave : kFineThirdOctave);
    screen.drawLine({0, y}, {kBandPositions, y}, 1, pattern);
  }
  const int step = octave ? 3 : 1;
  for (int x = octave ? 2 : 1; x <= core::kBandCount; x += step) {
    // Solid at the octave centres 31.5 Hz .. 16 kHz.
    uint16_t pattern = (x + 1) % 3 == 0 ? kSolid : kFineVertical;
    screen.drawLine({static_cast<double>(x), 0},
                    {static_cast<double>(x), static_cast<double>(divisions)}, 1, pattern);
  }
}

void DrawDbScale(ui::Screen& screen, int labels, int top, int step) {
  for (int k = 0; k < labels; ++k) {
    std::string text = std::to_string(top - k * step);
    // Right-aligned in columns 15 .. 17; a wider number grows to the left rather
    // than losing digits.
    int width = std::max(kDbLabelWidth, static_cast<int>(text.size()));
    text.insert(0, static_cast<size_t>(width) - text.size(), ' ');
    screen.drawText(kDbLabelLastColumn - width + 1, 5 * k + 1, text);
  }
}

}  // namespace

int NormalScaleTop(float maxLevel, bool negativeDifference) {
  int top = negativeDifference ? 40 : 80;
  // Halves go to the even neighbour (89.5 gives 90).
  if (maxLevel > 65.0f) top = criteria::RoundedScaleTop(maxLevel, 15.0f);
  return top;
}

void DrawAxes(core::ProgramState& state, int mode, float maxLevel, int16_t octaveData) {
  ui::Screen& screen = state.kit.screen();
  const bool nic = IsNic(mode);
  const int divisions = nic ? kDivisionsNic : kDivisions;
  const double top = divisions;

  screen.setWindow(0, 0, kBandPositions, top);
  screen.fillBox({0, 0}, {kBandPositions, top}, 0);
  screen.drawBox({0, 0}, {kBandPositions, top}, 1);
  DrawGrid(screen, divisions, octaveData != 0);

  if (auto scale = criteria::DrawCriteria(screen, mode, maxLevel, state.nicContourShift)) {
    state.scaleTop = scale->scaleTop;
    state.scaleStep = scale->scaleStep;
  } else {
    state.scaleTop = NormalScaleTop(maxLevel, state.negativeDifference != 0);
    state.scaleStep = 20;
    double bottom = state.scaleTop - kDbPerDivision * divisions;
    screen.setWindow(0, bottom, kBandPositions, state.scaleTop);
  }

  screen.drawText(kBandScaleColumn, nic ? kBandScaleRowNic : kBandScaleRow, kBandScale);
  DrawDbScale(screen, nic ? 4 : 5, state.scaleTop, state.scaleStep);
}

void DrawPlotPage(core::ProgramState& state, core::GraphInfo& info, core::CurveSlot& first,
                  const core::CurveSlot& second) {
  ui::Screen& screen = state.kit.screen();
  const int mode = info.graphMode;

  state.kit.MouseHide();
  state.kit.ResetWindows();
  screen.clear();

  screen.setClip({kPlotLeft, kPlotTop, kPlotRight, IsNic(mode) ? kPlotBottomNic : kPlotBottom});
  DrawAxes(state, mode, first.header.maxLevel, first.header.octaveData);
  DrawCurve(state, mode, first.header, first.levels, kFirstCurveStyle, 1);
  if (!IsNic(mode) && second.isActive()) {
    DrawCurve(state, mode, second.header, second.levels, kSecondCurveStyle, 1);
  }
  if (mode == core::kModePnc || mode == core::kModeNc || mode == core::kModeNr) {
    first.header.dataTag = criteria::RateCriteria(mode, first.levels);
  }
  RefreshAnnotations(first.header, info, state.parameters);
  DrawTitleBlock(screen, info);
  // The title block's 14-column lines end where a dB label of four or more digits
  // begins, and their blank padding would erase its first digit: the labels are
  // written again over it, so the scale never shows a wrong number.
  DrawDbScale(screen, IsNic(mode) ? 4 : 5, state.scaleTop, state.scaleStep);
  DrawLabels(screen, state.labels, info.labelCount);
  screen.resetClip();
}

void RedrawGraph(core::ProgramState& state) {
  if (state.graphInfo.graphMode == core::kModeNic) {
    criteria::NicResult nic =
        criteria::ComputeNic(state.firstCurve, state.secondCurve, state.graphInfo.notesSet);
    if (nic.octaveWarning) core::ShowOkMessage(state, criteria::kOctaveWarning);
    state.resultCurve = nic.resultCurve;
    state.nicContourShift = static_cast<int16_t>(nic.nicContourShift);
    state.nicDelta = nic.nicDelta;
    criteria::ApplyNoteLines(nic, state.graphInfo);
    DrawPlotPage(state, state.graphInfo, state.resultCurve, state.secondCurve);
  } else {
    DrawPlotPage(state, state.graphInfo, state.firstCurve, state.secondCurve);
  }
}

}  // namespace plot
