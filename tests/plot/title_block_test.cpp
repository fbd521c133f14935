#include "plot/title_block.h"

#include <gtest/gtest.h>

#include "plot/page_layout.h"
#include "plot/plot_test_support.h"
#include "plot/screen_painter.h"
#include "support/room_curve.h"

namespace plot {
namespace {

using testing::RowText;

using testing_support::RoomHeader;

core::Parameters Company() {
  core::Parameters p;
  p.companyName1 = "Acme Acoustics Ltd";  // longer than the 14-character line
  p.companyName2 = "Lab 2";
  return p;
}

TEST(RefreshAnnotations, GeneratesTheTitleBlockFromTheHeader) {
  core::GraphInfo info;
  RefreshAnnotations(RoomHeader(), info, Company());
  EXPECT_EQ(info.graphId.view(), "ROOM13  ");
  EXPECT_EQ(info.jobTitle[0].view(), "ROOM1.MEM     ");
  EXPECT_EQ(info.jobTitle[1].view(), std::string(14, ' '));
  EXPECT_EQ(info.jobTitle[2].view(), "SPL- 85.3 dB  ");
  EXPECT_EQ(info.jobTitle[3].view(), "SPLwt - A-wt  ");
  EXPECT_EQ(info.jobTitle[4].view(), "SPLrs - Fast  ");
  EXPECT_EQ(info.jobTitle[5].view(), "FLTwt - Flat  ");
  EXPECT_EQ(info.jobTitle[6].view(), "FLTdcy- Med   ");
  EXPECT_EQ(info.graphDate.view(), "12/31/93 23:59");
  EXPECT_EQ(info.companyTitle1.view(), "Acme Acoustics");
  EXPECT_EQ(info.companyTitle2.view(), "Lab 2         ");
  EXPECT_EQ(info.notes[0].trimmed(), "Office, north wall");
  EXPECT_EQ(info.notes[1].view(), std::string(75, ' '));
  EXPECT_EQ(info.ratingLine.view(), std::string(19, ' '));
}

TEST(RefreshAnnotations, GraphIdFromFileNameAndNumber) {
  struct Case {
    const char* fileName;
    int16_t memoryNumber;
    const char* expected;
  };
  const Case cases[] = {
      {"ROOM1.MEM", 3, "ROOM13  "}, {"HALLWAY7.MBK", 12, "HALLWA12"}, {"AB .MEM", 0, "AB0     "},
      {"User.MEM", 0, "User0   "},  {"NODOTNAME", 5, "NODOTN5 "},     {"AB    X", 1, "AB1     "},
      {"R.REC", 1234, "R1234   "},  {"LONGER.REC", 1234, "LONGER12"},
  };
  for (const Case& c : cases) {
    core::MemoryHeader h = RoomHeader();
    h.fileName = c.fileName;
    h.memoryNumber = c.memoryNumber;
    core::GraphInfo info;
    RefreshAnnotations(h, info, {});
    EXPECT_EQ(info.graphId.view(), c.expected) << c.fileName << " " << c.memoryNumber;
  }
}

TEST(RefreshAnnotations, RatingLineFollowsTheDataTag) {
  struct Case {
    const char* dataTag;
    const char* expected;
  };
  const Case cases[] = {
      {"NC-35", "This Data is NC-35 "},  {"PNC-40", "This Data is PNC-40"},
      {"NR-50", "This Data is NR-50 "},  {"NIC 42", "This Data is NIC 42"},
      {"NC----", "This Data is NC----"}, {"", "                   "},
      {"ABC", "                   "},
  };
  for (const Case& c : cases) {
    core::MemoryHeader h = RoomHeader();
    h.dataTag = c.dataTag;
    core::GraphInfo info;
    info.titleLinesSet = core::kTrue;  // the rating line follows the tag regardless
    info.notesSet = core::kTrue;
    RefreshAnnotations(h, info, {});
    EXPECT_EQ(info.ratingLine.view(), c.expected) << c.dataTag;
  }
}

TEST(RefreshAnnotations, UserTextsStay) {
  core::GraphInfo info;
  info.titleLinesSet = core::kTrue;
  info.notesSet = core::kTrue;
  info.graphId = "MINE";
  info.jobTitle[0] = "Job";
  info.graphDate = "today";
  info.companyTitle1 = "Us";
  info.notes[0] = "my note";
  info.notes[2] = "third";
  info.ratingLine = "";  // follows the data tag whatever the flags say
  core::GraphInfo before = info;
  RefreshAnnotations(RoomHeader(), info, Company());
  EXPECT_EQ(info, before);

  // Titles generated again, notes kept (as after a weighting command).
  info.titleLinesSet = core::kFalse;
  RefreshAnnotations(RoomHeader(), info, Company());
  EXPECT_EQ(info.graphId.trimmed(), "ROOM13");
  EXPECT_EQ(info.notes[0].trimmed(), "my note");
  EXPECT_EQ(info.notes[2].trimmed(), "third");
}

// The Normal page of a curve with `header`, its annotations `info` and the company
// names, as the screen shows it (the title block is filled in by the layout).
ui::Screen PaintedPage(const core::MemoryHeader& header, const core::GraphInfo& info) {
  PageInput input;
  input.first.header = header;
  input.info = info;
  input.companyName1 = Company().companyName1;
  input.companyName2 = Company().companyName2;
  ui::Screen screen;
  PaintScreen(LayOutPage(input), screen);
  return screen;
}

TEST(TitleBlock, PlacesEveryLineOnThePage) {
  core::GraphInfo info;
  RefreshAnnotations(RoomHeader(), info, Company());
  info.notes[2] = "last note line";
  info.notesSet = core::kTrue;  // as the comments form leaves them
  ui::Screen screen = PaintedPage(RoomHeader(), info);
  struct Case {
    int row;
    int column;
    std::string text;
  };
  const Case cases[] = {
      {1, 1, "Tesk RK77"},
      {3, 1, "Acme Acoustics"},
      {4, 1, "Lab 2"},
      {6, 1, "Graph ID:"},
      {7, 1, "ROOM13"},
      {9, 1, "Job Title:"},
      {10, 1, "ROOM1.MEM"},
      {12, 1, "SPL- 85.3 dB"},
      {16, 1, "FLTdcy- Med"},
      {18, 1, "Date:"},
      {19, 1, "12/31/93 23:59"},
      {22, 1, "Notes:"},
      {23, 3, "Office, north wall"},
      {25, 3, "last note line"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RowText(screen, c.row).substr(c.column - 1, c.text.size()), c.text)
        << "row " << c.row;
  }
  EXPECT_EQ(RowText(screen, 20), std::string(80, ' ')) << "blank rating line not written";
}

TEST(TitleBlock, UnfilledFieldsShowAsBlanks) {
  // Every byte 0, kept as the user's own (a graph file's title lines and notes).
  core::GraphInfo info;
  info.titleLinesSet = core::kTrue;
  info.notesSet = core::kTrue;
  ui::Screen screen = PaintedPage(RoomHeader(), info);
  EXPECT_EQ(RowText(screen, 7), std::string(80, ' '));
  EXPECT_EQ(RowText(screen, 23), std::string(80, ' '));
}

}  // namespace
}  // namespace plot
