#include "plot/labels.h"

#include <gtest/gtest.h>

#include "plot/label_commands.h"
#include "plot/page_layout.h"
#include "plot/screen_painter.h"
#include "plot_test_support.h"
#include "ui/keys.h"

namespace plot {
namespace {

using testing::RowText;
using testing::TestPage;

core::Label MakeLabel(std::string text, int column, int row) {
  return {std::move(text), static_cast<int16_t>(column), static_cast<int16_t>(row)};
}

// Moves the pointer to the centre of 1-based cell (column, row) without a button.
void MoveTo(TestPage& p, int column, int row) {
  p.backend.add([column, row](ui::Console& c) {
    c.mouseMovedTo((column - 1) * ui::kCellSize + 4, (row - 1) * ui::kCellSize + 4);
  });
}

TEST(LabelPlace, ArrowsAndMouseStayOnTheScreen) {
  struct Case {
    const char* what;
    CellPlace current, mouse;
    int key, length;
    CellPlace expected;
  } cases[] = {
      {"mouse elsewhere: the window jumps there", {10, 5}, {30, 12}, 0, 11, {30, 12}},
      {"right from the mouse's place", {10, 5}, {10, 5}, ui::kKeyRight, 11, {11, 5}},
      {"left stops at column 0", {0, 5}, {0, 5}, ui::kKeyLeft, 11, {0, 5}},
      {"right stops at 78 - L", {17, 5}, {17, 5}, ui::kKeyRight, 61, {17, 5}},
      {"up stops at row 0", {4, 0}, {4, 0}, ui::kKeyUp, 11, {4, 0}},
      {"down stops at row 24", {4, 24}, {4, 24}, ui::kKeyDown, 11, {4, 24}},
      {"other keys change nothing", {4, 4}, {4, 4}, 'x', 11, {4, 4}},
  };
  for (const Case& c : cases) {
    CellPlace wanted =
        ClampLabelPlace(WantedLabelPlace(c.current, c.mouse, c.key, c.length), c.length);
    EXPECT_EQ(wanted, c.expected) << c.what;
  }
  // The mouse at the right edge is held back as well.
  EXPECT_EQ(ClampLabelPlace({79, 24}, 61), (CellPlace{17, 24}));
  EXPECT_EQ(LabelWindowLeft(11), 40);
  EXPECT_EQ(LabelWindowLeft(61), 17);
}

TEST(LabelPlace, TypedTextPlacedWithArrowsAndEnter) {
  TestPage p;
  p.backend.type("  Fan noise  ");
  p.backend.key(ui::kKeyEnter);
  // The pointer rests on cell (1, 1): the window goes there first, then the arrows
  // move it a cell at a time.
  p.backend.keys({ui::kKeyRight, ui::kKeyRight, ui::kKeyDown});
  p.backend.key(ui::kKeyEnter);
  AddLabel(p.state);
  ASSERT_EQ(p.state.graphInfo.labelCount, 1);
  const core::Label& label = p.state.labels[1];
  EXPECT_EQ(label.labelText, " Fan noise ");
  EXPECT_EQ(label.labelColumn, 3);
  EXPECT_EQ(label.labelRow, 2);
  EXPECT_EQ(RowText(p.screen, 2).substr(2, 11), " Fan noise ");
}

TEST(LabelPlace, LeftButtonAloneFixesTheLabel) {
  TestPage p;
  p.backend.type("Duct");
  p.backend.key(ui::kKeyEnter);
  MoveTo(p, 30, 10);
  // Both buttons together do not fix it; letting go of the right one does.
  p.backend.add([](ui::Console& c) {
    c.mouseButton(0, true);
    c.mouseButton(1, true);
  });
  p.backend.add([](ui::Console& c) { c.mouseButton(1, false); });
  AddLabel(p.state);
  ASSERT_EQ(p.state.graphInfo.labelCount, 1);
  EXPECT_EQ(p.state.labels[1], MakeLabel(" Duct ", 30, 10));
}

TEST(LabelPlace, LongestTextStopsAtColumnEighteen) {
  TestPage p;
  p.backend.type(std::string(60, 'w'));
  p.backend.key(ui::kKeyEnter);
  MoveTo(p, 80, 25);
  p.backend.keys({ui::kKeyRight, ui::kKeyDown});
  p.backend.key(ui::kKeyEnter);
  AddLabel(p.state);
  ASSERT_EQ(p.state.graphInfo.labelCount, 1);
  EXPECT_EQ(p.state.labels[1].labelText.size(), 62u);
  EXPECT_EQ(p.state.labels[1].labelColumn, 18);
  EXPECT_EQ(p.state.labels[1].labelRow, 25);
}

TEST(AddLabel, NothingAddedForEscBlankTextOrAnEleventhLabel) {
  {
    TestPage p;
    p.backend.type("Fan");
    p.backend.key(ui::kKeyEsc);
    AddLabel(p.state);
    EXPECT_EQ(p.state.graphInfo.labelCount, 0) << "Esc";
  }
  {
    TestPage p;
    p.backend.type("   ");
    p.backend.key(ui::kKeyEnter);
    AddLabel(p.state);
    EXPECT_EQ(p.state.graphInfo.labelCount, 0) << "blanks";
  }
  {
    TestPage p;
    p.backend.type("Fan");
    p.backend.click(2, 2);  // outside the input window
    AddLabel(p.state);
    EXPECT_EQ(p.state.graphInfo.labelCount, 0) << "click outside";
  }
  TestPage p;
  p.state.graphInfo.labelCount = core::kMaxLabels;
  bool shown = false;
  p.backend.add([&p, &shown](ui::Console& c) {
    shown = core::testing::ScreenText(p.screen).find("Maximum Number of Labels Exceeded.") !=
            std::string::npos;
    c.pushKey(ui::kKeyEnter);
  });
  AddLabel(p.state);
  EXPECT_TRUE(shown);
  EXPECT_EQ(p.state.graphInfo.labelCount, core::kMaxLabels);
}

TEST(DeleteLabel, LaterLabelsMoveDownWithTheirPlaces) {
  core::LabelTable labels;
  labels[1] = MakeLabel(" one ", 2, 3);
  labels[2] = MakeLabel(" two ", 4, 5);
  labels[3] = MakeLabel(" three ", 6, 7);
  int16_t count = 3;
  RemoveLabel(labels, count, 2);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(labels[1], MakeLabel(" one ", 2, 3));
  EXPECT_EQ(labels[2], MakeLabel(" three ", 6, 7));
  RemoveLabel(labels, count, 2);  // the last one: only the count goes down
  EXPECT_EQ(count, 1);
  EXPECT_EQ(labels[1], MakeLabel(" one ", 2, 3));
  RemoveLabel(labels, count, 5);  // not in use: nothing changes
  EXPECT_EQ(count, 1);
}

TEST(DeleteLabel, PickedFromTheListOrLeftAlone) {
  auto withThree = [](TestPage& p) {
    p.state.labels[1] = MakeLabel(" one ", 2, 3);
    p.state.labels[2] = MakeLabel(" two ", 4, 5);
    p.state.labels[3] = MakeLabel(" three ", 6, 7);
    p.state.graphInfo.labelCount = 3;
    p.state.selectedFileName = "TRAFFIC.REC";
    p.state.selectedIndex = 5;
  };
  {
    TestPage p;
    withThree(p);
    p.backend.key(ui::kKeyDown);
    p.backend.key(ui::kKeyEnter);
    EXPECT_TRUE(DeleteLabel(p.state));
    EXPECT_EQ(p.state.graphInfo.labelCount, 2);
    EXPECT_EQ(p.state.labels[2], MakeLabel(" three ", 6, 7));
    // The record file that Add 2nd Curve steps through is still the selected one.
    EXPECT_EQ(p.state.selectedFileName, "TRAFFIC.REC");
    EXPECT_EQ(p.state.selectedIndex, 5);
  }
  TestPage p;
  withThree(p);
  p.backend.key(ui::kKeyEsc);
  EXPECT_FALSE(DeleteLabel(p.state));
  EXPECT_EQ(p.state.graphInfo.labelCount, 3);
  EXPECT_EQ(p.state.labels[2], MakeLabel(" two ", 4, 5));
}

// The count may come from a graph file: the page never reads past the table.
TEST(PageLabels, CountFromAFileNeverReadsPastTheTable) {
  PageInput input;
  input.labels[1] = MakeLabel(" A ", 79, 25);  // cut at the screen edge
  input.labels[10] = MakeLabel(" J ", 1, 1);
  input.info.labelCount = 30000;
  ui::Screen screen;
  PaintScreen(LayOutPage(input), screen);
  EXPECT_EQ(RowText(screen, 1).substr(0, 3), " J ");
  EXPECT_EQ(RowText(screen, 25).substr(78, 2), " A");
  input.info.labelCount = -5;
  PageLayout none = LayOutPage(input);
  for (const PageText& text : none.texts) EXPECT_NE(text.role, TextRole::kLabel) << text.text;
}

}  // namespace
}  // namespace plot
