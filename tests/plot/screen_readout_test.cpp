#include "plot/screen_readout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "core/screen_plot.h"
#include "plot/figure_page.h"
#include "plot/plot_page.h"
#include "plot/plot_test_support.h"
#include "ui/keys.h"

namespace plot {
namespace {

using testing::RowText;
using testing::TestPage;

// The NC-40 curve as published (ANSI S12.2-1995, Table 1): 63 Hz to 8 kHz octaves.
constexpr float kNc40[] = {64, 56, 50, 45, 41, 39, 38, 37};

// A room on the NC-40 curve at every octave centre, with 45 dB at 1250 Hz, where the
// NC-40 line runs from 41 dB (1 kHz) towards 39 dB (2 kHz): 40.3 dB there.
core::CurveSlot Room() {
  core::CurveSlot slot;
  slot.header.active = core::kTrue;
  slot.header.fileName = "ROOM.MEM";
  for (int j = 0; j < 8; ++j) slot.levels[static_cast<size_t>(5 + 3 * j)] = kNc40[j];
  slot.levels[18] = 45.0f;
  slot.header.maxLevel = 64;
  return slot;
}

// A weighting at 63 Hz to 8 kHz and at 1250 Hz (IEC 61672-1:2013, Table 3).
constexpr double kAWeight[] = {-26.2, -16.1, -8.6, -3.2, 0.0, 1.2, 1.0, -1.1};
constexpr double kAWeight1250 = 0.6;

// The room's overall levels as the read-out names them: the energy sums of its bands,
// flat and A-weighted.
std::string Overall() {
  double flat = std::pow(10.0, 4.5), a = std::pow(10.0, (45 + kAWeight1250) / 10);
  for (int j = 0; j < 8; ++j) {
    flat += std::pow(10.0, kNc40[j] / 10.0);
    a += std::pow(10.0, (kNc40[j] + kAWeight[j]) / 10);
  }
  char text[32];
  std::snprintf(text, sizeof text, "LZ %.1f LA %.1f", 10 * std::log10(flat), 10 * std::log10(a));
  return text;
}

// The pixel over band `band`, halfway up the plot.
constexpr int XOf(int band) {
  return core::kPlotLeft + 16 * band;
}
constexpr int kMidPlot = 90;

// On the screen look the pointer over the plot marks the band under it and puts the
// read-out on the bottom rows; Right moves it while it is shown; the pointer off the plot
// and the key that leaves the page give back the page exactly as it was painted.
TEST(ScreenCursor, FollowsThePointerAndLeavesThePageAsPainted) {
  TestPage program;
  core::ProgramState& state = program.state;
  ui::Screen& screen = program.screen;
  state.graphInfo.graphMode = core::kModeNc;
  state.firstCurve = Room();
  state.secondCurve = Room();
  state.secondCurve.header.fileName = "SITE.MBK";
  state.secondCurve.header.memoryNumber = 3;
  state.secondCurve.levels[17] = 47.5f;
  state.secondCurve.levels[18] = 0.0f;
  RedrawGraph(state);
  const ui::ScreenArea painted = screen.saveArea(ui::CellRect{});
  auto asPainted = [&] {
    ui::ScreenArea now = screen.saveArea(ui::CellRect{});
    return now.pixels == painted.pixels && now.codes == painted.codes &&
           now.styles == painted.styles;
  };
  auto& backend = program.backend;
  bool checked[5] = {};
  backend.add([&](ui::Console& c) { c.mouseMovedTo(XOf(17) + 3, kMidPlot); });
  backend.add([&](ui::Console& c) {
    EXPECT_EQ(RowText(screen, 24), ui::FitToWidth("1000 Hz  ROOM.MEM    41.0 dB   " + Overall() +
                                                      "   NC-40 41.0 dB, excess +0.0 dB",
                                                  80));
    EXPECT_EQ(RowText(screen, 25).substr(0, 33), "         SITE.MBK@3  47.5 dB   LZ");
    // The mark: the columns beside the band's line are inverted, the line itself kept.
    for (int dx : {-1, 1})
      EXPECT_NE(screen.pixel(XOf(17) + dx, kMidPlot),
                painted.pixels[kMidPlot * 640 + XOf(17) + dx]);
    EXPECT_EQ(screen.pixel(XOf(17), kMidPlot), painted.pixels[kMidPlot * 640 + XOf(17)]);
    checked[0] = true;
    c.pushKey(ui::kKeyRight);
  });
  backend.add([&](ui::Console& c) {
    EXPECT_EQ(RowText(screen, 24).substr(0, 78),
              "1250 Hz  ROOM.MEM    45.0 dB   " + Overall() + "   NC-40 40.3 dB, excess +4.7 dB");
    EXPECT_EQ(RowText(screen, 25).substr(0, 33), "         SITE.MBK@3 no level   LZ");
    checked[1] = true;
    c.mouseMovedTo(XOf(17), ui::kScreenHeight - 10);  // under the plot
  });
  backend.add([&](ui::Console& c) {
    EXPECT_TRUE(asPainted());
    checked[2] = true;
    c.mouseMovedTo(XOf(26), kMidPlot);
  });
  backend.add([&](ui::Console& c) {
    EXPECT_EQ(RowText(screen, 24).substr(0, 8), "8000 Hz ");
    checked[3] = true;
    c.pushKey(ui::kKeyEsc);
  });
  EXPECT_EQ(WaitOnGraphPage(state), ui::kKeyEsc);
  EXPECT_TRUE(asPainted());
  EXPECT_EQ(state.pagePicture.pixels, painted.pixels);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(checked[i]) << i;

  // Without the cursor shown the arrows end the page, as every key does.
  backend.key(ui::kKeyLeft);
  EXPECT_EQ(WaitOnGraphPage(state), ui::kKeyLeft);
  EXPECT_TRUE(asPainted());
}

// The band under a pixel: the nearest band position across the plot, the nearest
// octave centre for octave data, nothing off the plot (whose bottom is higher in NIC).
TEST(BandAtScreenPixel, NearestBandOnThePlotOnly) {
  PageLayout thirds, octaves, nic;
  octaves.octaveData = true;
  nic.mode = core::kModeNic;
  struct Case {
    const PageLayout* page;
    int x, y;
    std::optional<int> band;
  };
  const Case cases[] = {
      {&thirds, XOf(17), kMidPlot, 17},
      {&thirds, XOf(17) + 7, kMidPlot, 17},
      {&thirds, XOf(17) + 8, kMidPlot, 18},  // halfway goes up
      {&thirds, core::kPlotLeft, kMidPlot, 1},
      {&thirds, core::kPlotRight, kMidPlot, 30},
      {&thirds, core::kPlotLeft - 1, kMidPlot, std::nullopt},
      {&thirds, XOf(17), core::kPlotTop - 1, std::nullopt},
      {&thirds, XOf(17), core::kPlotBottom, 17},
      {&thirds, XOf(17), core::kPlotBottom + 1, std::nullopt},
      {&nic, XOf(17), core::kPlotBottomNic + 1, std::nullopt},
      {&octaves, XOf(18), kMidPlot, 17},
      {&octaves, XOf(19), kMidPlot, 20},
      {&octaves, XOf(1), kMidPlot, 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BandAtScreenPixel(*c.page, c.x, c.y), c.band) << c.x << "," << c.y;
}

// Rows never run past the screen: a first row too long for the criteria reading puts it
// on a row of its own above the curves.
TEST(ScreenReadoutRows, CriteriaGetARowOfTheirOwnWhenTheFirstIsFull) {
  BandReadout readout;
  readout.bandName = "12500 Hz";
  readout.criteriaName = "PNC-45";
  readout.criteriaLevel = 41.25;
  readout.excess = 12.25;
  readout.curves = {{"TRAFFIC.REC@1234", 103.25, 120.0, 110.5}, {"B.MEM", std::nullopt, {}, {}}};
  std::vector<std::string> rows = ScreenReadoutRows(readout);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], ui::FitToWidth("12500 Hz PNC-45 41.2 dB, excess +12.2 dB", 80));
  EXPECT_EQ(rows[1], ui::FitToWidth("         TRAFFIC.REC@1234 103.2 dB   LZ 120.0 LA 110.5", 80));
  EXPECT_EQ(rows[2], ui::FitToWidth("         B.MEM            no level", 80));

  readout.curves.pop_back();
  readout.curves.front().name = "A.MEM";
  rows = ScreenReadoutRows(readout);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0],
            "12500 Hz A.MEM 103.2 dB   LZ 120.0 LA 110.5   PNC-45 41.2 dB, excess +12.2 dB   ");
}

}  // namespace
}  // namespace plot
