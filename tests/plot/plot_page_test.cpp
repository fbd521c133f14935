#include "plot/plot_page.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>
#include <vector>

#include "plot/curve_drawing.h"
#include "plot/plot_test_support.h"
#include "support/room_curve.h"

namespace plot {
namespace {

using testing::RowText;
using testing::ScreenText;
using testing::TestPage;

TEST(NormalScaleTop, FollowsTheFirstCurvesHighestLevel) {
  struct Case {
    float maxLevel;
    bool negativeDifference;
    int expected;
  };
  const Case cases[] = {
      {0.0f, false, 80},  {65.0f, false, 80},  // 65 itself keeps the default
      {65.1f, false, 80},                      // R = 80
      {72.4f, false, 80},                      // R = 87
      {74.5f, false, 90},                      // 89.5 rounds to the even 90
      {75.0f, false, 90}, {96.0f, false, 110}, {0.0f, true, 40},
      {65.0f, true, 40},  {96.0f, true, 110},  // a high level overrides the negative scale
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NormalScaleTop(c.maxLevel, c.negativeDifference), c.expected)
        << "maxLevel " << c.maxLevel << " negativeDifference " << c.negativeDifference;
  }
}

TEST(NormalScaleTop, DamagedLevelsGiveAUsableScale) {
  EXPECT_EQ(NormalScaleTop(std::numeric_limits<float>::quiet_NaN(), false), 80);
  EXPECT_EQ(NormalScaleTop(std::numeric_limits<float>::infinity(), false), 1000000);
}

// The page of a curve without bands on a screen without a font: text cells come out
// blank and no curve is drawn, so every set pixel inside the plot rectangle belongs to
// the frame or the grid.
struct AxesFixture : ::testing::Test {
  TestPage page;
  ui::Screen screen;
  PageLayout axes;

  void drawAxes(int mode, float maxLevel, int16_t octaveData) {
    PageInput input = PageInputOf(page.state);
    input.mode = static_cast<int16_t>(mode);
    input.first.header.maxLevel = maxLevel;
    input.first.header.octaveData = octaveData;
    input.nicContourShift = page.state.nicContourShift;
    axes = LayOutPage(input);
    PaintScreen(axes, screen);
  }
  // Pixels of row y from the left to the right edge, as offsets from the left edge.
  std::vector<int> setInRow(int y) {
    std::vector<int> offsets;
    for (int x = kPlotLeft; x <= kPlotRight; ++x)
      if (screen.pixel(x, y)) offsets.push_back(x - kPlotLeft);
    return offsets;
  }
  bool columnSolid(int x, int top, int bottom) {
    for (int y = top; y <= bottom; ++y)
      if (!screen.pixel(x, y)) return false;
    return true;
  }
  std::vector<int> everyNth(int n) {
    std::vector<int> offsets;
    for (int offset = 0; offset <= kPlotRight - kPlotLeft; offset += n) offsets.push_back(offset);
    return offsets;
  }
};

TEST_F(AxesFixture, WholeDivisionsAreSolidAndFineLinesDotted) {
  drawAxes(core::kModeNormal, 50, 0);
  EXPECT_EQ(setInRow(144).size(), 497u) << "the 10 dB line of division 1";
  EXPECT_EQ(setInRow(4).size(), 497u) << "top edge";
  EXPECT_EQ(setInRow(164).size(), 497u) << "bottom edge";
  // 2 dB above the bottom: one pixel in four, from the left edge; the vertical grid
  // lines lie on multiples of 16 and so add nothing.
  EXPECT_EQ(setInRow(160), everyNth(4));
  // Between two fine lines only the vertical grid shows: 1/3-octave lines every
  // 16 pixels, the dotted ones on every other pixel row.
  EXPECT_EQ(setInRow(162), everyNth(16));
  EXPECT_EQ(setInRow(161),
            (std::vector<int>{0, 32, 80, 128, 176, 224, 272, 320, 368, 416, 464, 496}));
}

TEST_F(AxesFixture, OctaveDataHasTenSolidVerticalsAndSparserFineLines) {
  drawAxes(core::kModeNormal, 50, -1);
  std::vector<int> solid;
  for (int x = kPlotLeft + 1; x < kPlotRight; ++x)
    if (columnSolid(x, kPlotTop, kPlotBottom)) solid.push_back((x - kPlotLeft) / 16);
  EXPECT_EQ(solid, (std::vector<int>{2, 5, 8, 11, 14, 17, 20, 23, 26, 29}));
  EXPECT_EQ(setInRow(160), everyNth(8));
  EXPECT_TRUE(columnSolid(kPlotLeft, kPlotTop, kPlotBottom));
  EXPECT_TRUE(columnSolid(kPlotRight, kPlotTop, kPlotBottom));
}

TEST_F(AxesFixture, GridLineCounts) {
  struct Case {
    int mode;
    int bottom;
    int expectedLines;
  };
  const Case cases[] = {{core::kModeNormal, kPlotBottom, 39}, {core::kModeNic, kPlotBottomNic, 29}};
  for (const Case& c : cases) {
    drawAxes(c.mode, 50, 0);
    // Offset 4 from the left edge lies on every horizontal line and no vertical one.
    int lines = 0;
    for (int y = kPlotTop + 1; y < c.bottom; ++y) lines += screen.pixel(kPlotLeft + 4, y);
    EXPECT_EQ(lines, c.expectedLines) << "mode " << c.mode;
    EXPECT_EQ(screen.pixel(300, c.bottom + 1), 0) << "nothing below the plot, mode " << c.mode;
  }
}

TEST_F(AxesFixture, ScaleLabelsAndBandScale) {
  const std::string bandScale = "31.5   63    125   250   500   1k    2k    4k    8k    16k";
  struct Case {
    int mode;
    float maxLevel;
    bool negativeDifference;
    std::vector<std::string> labels;  // rows 1, 6, 11, 16, 21
    int bandScaleRow;
  };
  const Case cases[] = {
      {core::kModeNormal, 72.4f, false, {" 80", " 60", " 40", " 20", "  0"}, 22},
      {core::kModeNormal, 96.0f, false, {"110", " 90", " 70", " 50", " 30"}, 22},
      {core::kModeNormal, 40.0f, true, {" 40", " 20", "  0", "-20", "-40"}, 22},
      {core::kModeNic, 40.0f, false, {" 60", " 40", " 20", "  0", "   "}, 17},
      {core::kModeNic, 61.0f, false, {" 70", " 50", " 30", " 10", "   "}, 17},
      {core::kModePnc, 96.0f, false, {" 80", " 60", " 40", " 20", "  0"}, 22},
      {core::kModeNc, 20.0f, false, {" 90", " 70", " 50", " 30", " 10"}, 22},
      {core::kModeNr, 80.0f, false, {" 80", " 60", " 40", " 20", "  0"}, 22},
      {core::kModeNr, 80.1f, false, {"120", "100", " 80", " 60", " 40"}, 22},
  };
  for (const Case& c : cases) {
    page.state.negativeDifference = c.negativeDifference ? core::kTrue : core::kFalse;
    drawAxes(c.mode, c.maxLevel, 0);
    for (int k = 0; k < 5; ++k) {
      EXPECT_EQ(RowText(screen, 5 * k + 1).substr(14, 3), c.labels[k])
          << "mode " << c.mode << " maxLevel " << c.maxLevel << " row " << 5 * k + 1;
    }
    EXPECT_EQ(RowText(screen, c.bandScaleRow).substr(20), bandScale + "  ");
    EXPECT_EQ(axes.scaleStep, 20);
  }
}

core::CurveSlot RoomCurve() {
  core::CurveSlot slot = testing_support::RoomCurve(40.0f, 72.4f);
  slot.header.filterDecay = "Slow";
  slot.header.dataTag = "NC-35";
  return slot;
}

// A page of the room curve, first and (with `second`) second, in `mode`.
struct RoomPage {
  TestPage page;
  core::ProgramState& state = page.state;
  explicit RoomPage(bool second, int16_t mode = core::kModeNormal) {
    state.firstCurve = RoomCurve();
    if (second) state.secondCurve = RoomCurve();
    state.graphInfo.graphMode = mode;
  }
};

TEST(DrawPlotPage, WholePageAsText) {
  RoomPage room(true);
  TestPage& page = room.page;
  core::ProgramState& state = room.state;
  state.parameters.companyName1 = "Acme Acoustics";
  state.parameters.companyName2 = "Lab 2";
  state.graphInfo.labelCount = 1;
  state.labels[1] = {" Fan noise ", 40, 8};
  RedrawGraph(state);

  const std::string path = RK77_SOURCE_DIR "/tests/plot/golden/normal_page.txt";
  std::string actual = ScreenText(page.screen);
  if (std::getenv("RK77_UPDATE_GOLDEN")) std::ofstream(path, std::ios::binary) << actual;
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << path;
  std::stringstream expected;
  expected << in.rdbuf();
  EXPECT_EQ(actual, expected.str());
  // Drawing is done in plain pixel coordinates on the whole screen again.
  EXPECT_EQ(page.screen.clip().top, 0);
  EXPECT_EQ(page.screen.clip().bottom, ui::kScreenHeight - 1);
}

// A damaged or extreme memory gives a scale top above 1000: its labels need column 14,
// where the title block's lines end. Every label keeps all its digits, and the title
// lines keep the columns left of the label.
TEST(DrawPlotPage, FourDigitScaleLabelsKeepTheirFirstDigit) {
  RoomPage room(false);
  TestPage& page = room.page;
  core::ProgramState& state = room.state;
  state.firstCurve.header.maxLevel = 1050.0f;  // scale top 1060
  state.graphInfo.titleLinesSet = core::kTrue;
  state.graphInfo.jobTitle[1] = "Line two";
  state.graphInfo.jobTitle[6] = "ABCDEFGHIJKLMN";  // all 14 columns
  RedrawGraph(state);
  const char* labels[] = {"1060", "1040", "1020", "1000", " 980"};
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(RowText(page.screen, 5 * k + 1).substr(13, 4), labels[k]) << "row " << 5 * k + 1;
  }
  EXPECT_EQ(RowText(page.screen, 11).substr(0, 13), "Line two     ");
  EXPECT_EQ(RowText(page.screen, 16).substr(0, 13), "ABCDEFGHIJKLM");
}

TEST(DrawPlotPage, SecondCurveAboveTheScaleIsCutAtTheTopEdge) {
  RoomPage room(true);
  TestPage& page = room.page;
  core::ProgramState& state = room.state;
  state.secondCurve.levels[11] = 200.0f;  // far above the top, 80 dB
  RedrawGraph(state);
  for (int y = 0; y < kPlotTop; ++y)
    for (int x = kPlotLeft; x <= kPlotRight; ++x)
      ASSERT_EQ(page.screen.pixel(x, y), 0) << x << "," << y;
  // The lines towards band 11 still climb to the edge: the pixel row just under it
  // has a pixel set between bands 10 and 12.
  int set = 0;
  for (int x = kPlotLeft + 16 * 10 + 2; x < kPlotLeft + 16 * 12 - 1; ++x)
    set += page.screen.pixel(x, 5);
  EXPECT_GT(set, 0);
}

TEST(DrawPlotPage, NicModeDrawsTheResultAloneOnTheShorterPlot) {
  RoomPage room(true, core::kModeNic);
  TestPage& page = room.page;
  core::ProgramState& state = room.state;
  RedrawGraph(state);
  EXPECT_EQ(state.resultCurve.header.fileName, state.firstCurve.header.fileName);
  EXPECT_EQ(RowText(page.screen, 17).substr(20, 4), "31.5");
  EXPECT_EQ(RowText(page.screen, 16).substr(14, 3), "  0");
  EXPECT_EQ(RowText(page.screen, 21).substr(14, 3), "   ");
  for (int x = kPlotLeft; x <= kPlotRight; ++x) ASSERT_EQ(page.screen.pixel(x, 140), 0) << x;
}

TEST(DrawPlotPage, CriteriaModesStoreTheRatingInTheFirstCurve) {
  RoomPage room(false, core::kModeNc);
  TestPage& page = room.page;
  core::ProgramState& state = room.state;
  RedrawGraph(state);
  EXPECT_EQ(state.firstCurve.header.dataTag.view(), "NC-65 ");
  EXPECT_EQ(RowText(page.screen, 20).substr(19, 19), "This Data is NC-65 ");
  // Normal blanks the tag elsewhere; a redraw in Normal mode leaves it and the line
  // follows the tag.
  state.firstCurve.header.dataTag = "";
  state.graphInfo.graphMode = core::kModeNormal;
  RedrawGraph(state);
  EXPECT_EQ(RowText(page.screen, 20).substr(19, 19), std::string(19, ' '));
}

// Every NIC redraw refits, warns while either curve holds octave data, keeps the
// contour shift and deltas for the tables, and writes the Send and Receive notes once.
TEST(DrawPlotPage, NicRedrawWarnsForOctaveDataAndWritesTheNotesOnce) {
  RoomPage room(true, core::kModeNic);
  TestPage& page = room.page;
  core::ProgramState& state = room.state;
  for (float& level : state.secondCurve.levels) level -= 50;
  state.secondCurve.header.octaveData = core::kTrue;

  std::vector<std::string> boxes;
  auto seeBox = [&](ui::Console&) { boxes.push_back(testing::ScreenText(page.screen)); };
  for (int redraw = 0; redraw < 2; ++redraw) {
    page.backend.add(seeBox);
    page.backend.key(13);
    RedrawGraph(state);
    if (redraw == 0) state.graphInfo.notes[0] = "edited by the user";
  }
  ASSERT_EQ(boxes.size(), 2u);
  for (const std::string& box : boxes)
    EXPECT_NE(box.find("Warning - Data is NOT 1/3 Octave!"), std::string::npos) << box;
  EXPECT_EQ(state.resultCurve.header.dataTag.view(), "NIC 50");
  EXPECT_EQ(state.nicContourShift, 40);
  EXPECT_FLOAT_EQ(state.nicDelta[7], 0.0f);  // 500 Hz lies on the contour
  EXPECT_EQ(state.graphInfo.notesSet, core::kTrue);
  EXPECT_EQ(state.graphInfo.notes[0].trimmed(), "edited by the user");
  EXPECT_EQ(RowText(page.screen, 20).substr(19, 19), "This Data is NIC 50");
}

// Damaged or odd levels in any mode: the page is drawn, rated by the rules, and
// nothing but text lands outside the plot rectangle.
TEST(DrawPlotPage, OddLevelsStayInsideThePlotInEveryMode) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (int16_t mode = core::kModeNormal; mode <= core::kModeNic; ++mode) {
    for (float odd : {0.0f, -40.0f, 130.5f, 1e30f, -1e30f, nan, inf, -inf}) {
      RoomPage room(true);
      TestPage& page = room.page;
      core::ProgramState& state = room.state;
      for (int band = 1; band <= core::kBandCount; band += 2) state.firstCurve.levels[band] = odd;
      state.firstCurve.header.maxLevel = odd;
      state.secondCurve.header.octaveData = core::kTrue;  // NIC warns and goes on
      state.graphInfo.graphMode = mode;
      page.backend.key(13);
      RedrawGraph(state);
      std::optional<ui::Point> lit = testing::LitOutsideThePlot(page.screen, mode);
      ASSERT_FALSE(lit) << "mode " << mode << " level " << odd << " at " << lit->x << "," << lit->y;
    }
  }
}

// A difference with negative bands is drawn once on the lower scale with its 0 dB
// bands joined; the next redraw is an ordinary page again.
TEST(DrawPlotPage, NegativeDifferenceIsForOnePageOnly) {
  RoomPage room(false);
  core::ProgramState& state = room.state;
  state.firstCurve.header.maxLevel = 40.0f;
  state.negativeDifference = core::kTrue;
  RedrawGraph(state);
  EXPECT_EQ(state.negativeDifference, core::kFalse);
  EXPECT_EQ(state.scaleTop, 40);
  RedrawGraph(state);
  EXPECT_EQ(state.scaleTop, 80);
}

}  // namespace
}  // namespace plot
