#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fake_backend.h"
#include "ui/keys.h"
#include "ui/toolkit.h"

namespace ui {
namespace {

using testing::Rig;

std::vector<std::string> Names(int count) {
  std::vector<std::string> names;
  for (int i = 1; i <= count; ++i) {
    std::string number = std::to_string(i);
    if (number.size() < 2) number = "0" + number;
    // Names from a directory search come padded with code 0.
    names.push_back(" FILE" + number + ".MEM" + std::string(3, '\0'));
  }
  return names;
}

// The grid of the file chooser: window 9 at 5..76, 4..20, grid at place (1, 1), 14 wide,
// 4 a row, 12 rows. Grid cell (c, r) starts at screen cell (7 + 14c, 6 + r).
struct GridRig : Rig {
  std::vector<std::string> names;
  explicit GridRig(int count) : names(Names(count)) {
    kit.OpenWindow({5, 4, 76, 20}, 10, kColourNormal, "Select", Window::Picker);
  }
  PickResult pick(int index = 0) {
    return kit.PickGrid(Window::Picker, {1, 1}, 14, 4, 12, kColourNormal, names, index);
  }
};

TEST(PickGrid, KeysMoveTheHighlightAndEnterPicks) {
  struct Case {
    const char* what;
    int count, start;
    std::vector<int> keys;
    PickResult expected;
  };
  const Case cases[] = {
      {"Enter at once", 60, 0, {kKeyEnter}, {PickStatus::Chosen, 0}},
      {"the index given is highlighted", 60, 6, {kKeyEnter}, {PickStatus::Chosen, 6}},
      {"Right and Down",
       60,
       0,
       {kKeyRight, kKeyDown, kKeyDown, kKeyEnter},
       {PickStatus::Chosen, 9}},
      {"Left and Up stop at the start",
       60,
       0,
       {kKeyLeft, kKeyUp, kKeyEnter},
       {PickStatus::Chosen, 0}},
      {"Down onto a shorter last row", 10, 5, {kKeyDown, kKeyEnter}, {PickStatus::Chosen, 9}},
      {"Down on the last row stays", 10, 8, {kKeyDown, kKeyEnter}, {PickStatus::Chosen, 8}},
      {"End and Home", 60, 4, {kKeyEnd, kKeyHome, kKeyRight, kKeyEnter}, {PickStatus::Chosen, 1}},
      {"PgDn goes a page", 60, 1, {kKeyPgDn, kKeyEnter}, {PickStatus::Chosen, 49}},
      {"PgDn stops at the last", 60, 1, {kKeyPgDn, kKeyPgDn, kKeyEnter}, {PickStatus::Chosen, 59}},
      {"PgUp goes a page back", 60, 59, {kKeyPgUp, kKeyEnter}, {PickStatus::Chosen, 11}},
      {"PgUp stops on the first row", 60, 6, {kKeyPgUp, kKeyEnter}, {PickStatus::Chosen, 2}},
      {"Esc leaves", 60, 2, {'x', kKeyEsc}, {PickStatus::Esc, 2}},
      {"an index out of range starts at the nearest end",
       5,
       98,
       {kKeyEnter},
       {PickStatus::Chosen, 4}},
      {"no entry given starts at the first", 5, kNoEntry, {kKeyEnter}, {PickStatus::Chosen, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GridRig rig(c.count);
    for (int key : c.keys) rig.backend.key(key);
    PickResult r = rig.pick(c.start);
    EXPECT_EQ(r.status, c.expected.status);
    EXPECT_EQ(r.index, c.expected.index);
  }
}

TEST(PickGrid, ScrollsPastTwelveRowsKeepingTheHighlightVisible) {
  GridRig rig(60);  // 15 rows
  rig.backend.key(kKeyEnd);
  rig.backend.add([&](Console& console) {
    // Rows 4..15 shown: entry 60 is on the last visible row, fourth cell.
    EXPECT_EQ(rig.text(7, 6, 14), " FILE13.MEM   ");
    EXPECT_EQ(rig.text(49, 17, 14), " FILE60.MEM   ");
    EXPECT_TRUE(rig.reverse(49, 17));
    EXPECT_FALSE(rig.reverse(35, 17));
    console.pushKey(kKeyHome);
  });
  rig.backend.add([&](Console& console) {
    EXPECT_EQ(rig.text(7, 6, 14), " FILE01.MEM   ");
    EXPECT_EQ(rig.text(7, 17, 14), " FILE45.MEM   ");
    console.pushKey(kKeyEnter);
  });
  EXPECT_EQ(rig.pick().index, 0);
}

TEST(PickGrid, StartsScrolledToAHighlightBeyondThePage) {
  GridRig rig(60);
  rig.backend.key(kKeyEnter);
  rig.pick(49);  // row 13
  EXPECT_EQ(rig.text(7, 6, 14), " FILE05.MEM   ");
  EXPECT_TRUE(rig.reverse(21, 17));
}

TEST(PickGrid, ClicksPickOrLeave) {
  struct Case {
    const char* what;
    int column, row;
    PickResult expected;
  };
  const Case cases[] = {
      {"on an entry", 22, 8, {PickStatus::Chosen, 9}},
      {"outside the window", 1, 1, {PickStatus::ClickOutside, 0}},
      {"inside but on no entry, then Esc", 70, 8, {PickStatus::Esc, 0}},
      {"on an empty cell, then Esc", 22, 12, {PickStatus::Esc, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GridRig rig(20);
    rig.backend.click(c.column, c.row);
    rig.backend.key(kKeyEsc);
    PickResult r = rig.pick();
    EXPECT_EQ(r.status, c.expected.status);
    EXPECT_EQ(r.index, c.expected.index);
  }
}

TEST(PickGrid, NothingToPickLeavesAtOnce) {
  GridRig rig(0);
  EXPECT_EQ(rig.pick().status, PickStatus::Esc);
  EXPECT_EQ(rig.pick().index, kNoEntry);
  EXPECT_EQ(rig.backend.waits(), 0);
}

TEST(PickList, ScrollsAVerticalListOverTheInterior) {
  Rig rig;
  rig.kit.OpenWindow({5, 4, 67, 20}, 10, kColourNormal, "Pick",
                     Window::Picker);  // interior 6..66, 5..19
  std::vector<std::string> entries;
  for (int i = 0; i < 20; ++i) entries.push_back(" Memory " + std::to_string(i) + " - Note");
  for (int i = 0; i < 13; ++i) rig.backend.key(kKeyDown);
  rig.backend.add([&](Console& console) {
    // Entry 13 is the twelfth row shown, so the list starts at entry 2.
    EXPECT_EQ(rig.text(6, 5, 16), " Memory 2 - Note");
    EXPECT_EQ(rig.text(6, 16, 17), " Memory 13 - Note");
    EXPECT_TRUE(rig.reverse(6, 16));
    EXPECT_TRUE(rig.reverse(66, 16));
    EXPECT_EQ(rig.text(6, 17, 10), std::string(10, ' '));  // only 12 rows are used
    console.pushKey(kKeyEnter);
  });
  PickResult r = rig.kit.PickList(Window::Picker, entries, 12, 0);
  EXPECT_EQ(r.status, PickStatus::Chosen);
  EXPECT_EQ(r.index, 13);

  rig.backend.click(30, 7);  // third row shown: entry 2 after Home
  r = rig.kit.PickList(Window::Picker, entries, 12, 0);
  EXPECT_EQ(r.index, 2);
}

TEST(MessageBox, WaitsForItsButtonAndGivesBackTheScreen) {
  struct Case {
    const char* what;
    std::function<void(testing::FakeBackend&)> dismiss;
  };
  const Case cases[] = {
      {"Enter", [](testing::FakeBackend& b) { b.key(kKeyEnter); }},
      {"Esc", [](testing::FakeBackend& b) { b.key(kKeyEsc); }},
      {"Space after other keys",
       [](testing::FakeBackend& b) {
         b.keys({'x', kKeyF1, ' '});
       }},
      {"a click on the button after one beside it",
       [](testing::FakeBackend& b) {
         b.click(30, 14);
         b.click(40, 14);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rig rig;
    rig.screen.fillCells({1, 1, 80, 25}, 'q');
    Screen before = rig.screen;
    // The box is 78 wide and 5 high: columns 2..79, rows 11..15.
    rig.backend.add([&](Console&) {
      EXPECT_EQ(rig.text(3, 12, 10), " NO Files ");
      EXPECT_EQ(rig.text(39, 14, 4), "[OK]");
      EXPECT_EQ(rig.screen.code(2, 11), 201);
    });
    c.dismiss(rig.backend);
    rig.kit.MessageBox("OK", " NO Files Found in Current Directory! Press Enter", 78,
                       kColourNormal);
    EXPECT_TRUE(rig.backend.usedUp());
    EXPECT_EQ(rig.screen.pixels(), before.pixels());
    EXPECT_EQ(rig.text(1, 12, 80), std::string(80, 'q'));
  }
}

// The lines inside a box 10 wide (8 inside), from column 37.
TEST(MessageBox, LinesBreakAtTildesAndAtTheirLastBlank) {
  struct Case {
    const char* what;
    const char* message;
    int firstRow;
    std::vector<std::string> lines;
    int okRow;  // 0: not looked at
  };
  const Case cases[] = {
      // Three lines: the box is 7 high, rows 10..16; a line longer than the box goes on.
      {"a tilde, then a long line", "one~abcdefghij", 11, {"one     ", "abcdefgh", "ij      "}, 15},
      // Words move down whole, the blank at a break is dropped, and a word longer than
      // the box is still cut.
      {"blanks",
       " no such printer abcdefghij",
       10,
       {" no such", "printer ", "abcdefgh", "ij      "},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rig rig;
    rig.backend.add([&](Console& console) {
      for (size_t k = 0; k < c.lines.size(); ++k)
        EXPECT_EQ(rig.text(37, c.firstRow + static_cast<int>(k), 8), c.lines[k]) << k;
      if (c.okRow) {
        EXPECT_EQ(rig.text(39, c.okRow, 4), "[OK]");
      }
      console.pushKey(kKeyEnter);
    });
    rig.kit.MessageBox("OK", c.message, 10, kColourNormal);
    EXPECT_TRUE(rig.backend.usedUp());
  }
}

}  // namespace
}  // namespace ui
