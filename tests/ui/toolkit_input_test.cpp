#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fake_backend.h"
#include "ui/keys.h"
#include "ui/toolkit.h"

namespace ui {
namespace {

using testing::Rig;

// Window 1 spans columns 1..40, rows 2..10 (interior 2..39, 3..9); the field starts at
// place (5, 2), which is screen cell (7, 5).
constexpr int kFieldColumn = 7, kFieldRow = 5;

void OpenFieldWindow(Rig& rig) {
  rig.kit.OpenWindow(1, 2, 40, 10, 10, kColourNormal, "Input", 1);
  rig.kit.SetWindowCursor(1, 5, 2);
}

TEST(Winput, KeysEditTheTextAndEndTheInput) {
  struct Case {
    const char* what;
    std::string text;
    int cursor;
    int options;
    int endKeys;
    std::string allowed;
    std::vector<int> keys;
    std::string expected;
    int status, key, cursorOut;
  };
  const int up = kKeyUp, enter = kKeyEnter, esc = kKeyEsc;
  const Case cases[] = {
      {"typing overtypes", "abc  ", 0, 4993, 0, "", {'x', 'y', enter}, "xyc  ", 1, 0, 2},
      {"first typed key clears without keep-text",
       "abc  ",
       2,
       402,
       0,
       "",
       {'x', enter},
       "x    ",
       1,
       0,
       1},
      {"an edit key first keeps the text",
       "abc  ",
       0,
       402,
       0,
       "",
       {kKeyRight, 'x', enter},
       "axc  ",
       1,
       0,
       2},
      {"Ctrl-End switches to insert",
       "abc  ",
       0,
       4993,
       0,
       "",
       {kKeyCtrlEnd, 'x', enter},
       "xabc ",
       1,
       0,
       1},
      {"Ctrl-End twice is overtype again",
       "abc  ",
       0,
       4993,
       0,
       "",
       {kKeyCtrlEnd, kKeyCtrlEnd, 'x', enter},
       "xbc  ",
       1,
       0,
       1},
      {"Backspace deletes left", "abc  ", 2, 4993, 0, "", {kKeyBackspace, enter}, "ac   ", 1, 0, 1},
      {"Backspace at the start does nothing",
       "abc  ",
       0,
       4993,
       0,
       "",
       {kKeyBackspace, enter},
       "abc  ",
       1,
       0,
       0},
      {"Del deletes at the cursor", "abc  ", 1, 4993, 0, "", {kKeyDel, enter}, "ac   ", 1, 0, 1},
      {"Ins opens a blank", "abc  ", 1, 4993, 0, "", {kKeyIns, enter}, "a bc ", 1, 0, 1},
      {"End goes after the last letter",
       "abc  ",
       0,
       4993,
       0,
       "",
       {kKeyEnd, 'x', enter},
       "abcx ",
       1,
       0,
       4},
      {"End stops on the last cell of a full field",
       "abcde",
       0,
       4993,
       0,
       "",
       {kKeyEnd, 'x', enter},
       "abcdx",
       1,
       0,
       4},
      {"Home goes to the start", "abc  ", 3, 4993, 0, "", {kKeyHome, 'z', enter}, "zbc  ", 1, 0, 1},
      {"Left and Right stay inside",
       "ab",
       0,
       4993,
       0,
       "",
       {kKeyLeft, kKeyRight, kKeyRight, kKeyRight, 'x', enter},
       "ax",
       1,
       0,
       1},
      {"typing stops on the last cell",
       "ab",
       0,
       4993,
       0,
       "",
       {'x', 'y', 'z', enter},
       "xz",
       1,
       0,
       1},
      {"a cursor past the end starts on the last cell",
       "A",
       1,
       4993,
       0,
       "",
       {'n', enter},
       "n",
       1,
       0,
       0},
      {"5025 turns letters into capitals",
       "abc  ",
       0,
       5025,
       0,
       "",
       {'a', '1', 'b', enter},
       "A1B  ",
       1,
       0,
       3},
      {"allowed characters filter",
       "abc  ",
       0,
       4993,
       0,
       "0123456789.",
       {'1', 'x', '2', enter},
       "12c  ",
       1,
       0,
       2},
      {"edit keys off: Home is ignored",
       "abc  ",
       2,
       0x1201,
       0,
       "",
       {kKeyHome, 'x', enter},
       "abx  ",
       1,
       0,
       3},
      {"Esc is ignored without the end key",
       "abc  ",
       0,
       4993,
       0,
       "",
       {esc, enter},
       "abc  ",
       1,
       0,
       0},
      {"Esc ends with 0x4000", "abc  ", 0, 4993, 0x4000, "", {'x', esc}, "xbc  ", 2, 27, 1},
      {"Esc ends with 0x4001", "abc  ", 0, 4993, 0x4001, "", {esc}, "abc  ", 2, 27, 0},
      {"Up ends with the move keys", "abc  ", 1, 4993, 0, "", {up}, "abc  ", 2, up, 1},
      {"Down ends with the move keys",
       "abc  ",
       0,
       4993,
       0,
       "",
       {kKeyDown},
       "abc  ",
       2,
       kKeyDown,
       0},
      {"PgDn ends with the move keys",
       "abc  ",
       0,
       4993,
       0,
       "",
       {kKeyPgDn},
       "abc  ",
       2,
       kKeyPgDn,
       0},
      {"F1 ends with the move keys",
       "abc  ",
       0,
       4993,
       0,
       "",
       {FunctionKey(1)},
       "abc  ",
       2,
       kKeyF1,
       0},
      {"F10 ends with the move keys", "abc  ", 0, 4993, 0, "", {kKeyF10}, "abc  ", 2, kKeyF10, 0},
      {"Up is ignored without the move keys",
       "abc  ",
       0,
       0x1081,
       0,
       "",
       {up, enter},
       "abc  ",
       1,
       0,
       0},
      {"Tab is ignored without its bit",
       "abc  ",
       0,
       4993,
       0,
       "",
       {kKeyTab, enter},
       "abc  ",
       1,
       0,
       0},
      {"Tab ends form fields", "abc  ", 0, 402, 0, "", {kKeyTab}, "abc  ", 2, kKeyTab, 0},
      {"Shift-Tab ends form fields",
       "abc  ",
       0,
       402,
       0,
       "",
       {kKeyShiftTab},
       "abc  ",
       2,
       kKeyShiftTab,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rig rig;
    OpenFieldWindow(rig);
    for (int key : c.keys) rig.backend.key(key);
    std::string text = c.text;
    InputResult r = rig.kit.WINPUT(1, text, c.cursor, c.options, c.endKeys, c.allowed);
    EXPECT_EQ(text, c.expected);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.key, c.key);
    EXPECT_EQ(r.cursor, c.cursorOut);
    EXPECT_EQ(rig.text(kFieldColumn, kFieldRow, static_cast<int>(text.size())), text);
  }
}

TEST(Winput, ClicksMoveTheCursorOrEndTheInput) {
  struct Case {
    const char* what;
    int options;
    int column, row;  // the click, 1-based screen cell
    int status, key;
  };
  const Case cases[] = {
      {"inside the window off the field", 4993, 20, 7, kInputClickInWindow, (7 - 3) * 256 + 18},
      {"on the frame", 4993, 1, 5, kInputClickFrame, 0},
      {"on the title row's frame", 4993, 20, 2, kInputClickFrame, 0},
      {"outside the window", 4993, 60, 20, kInputClickOutsideWindow, 0},
      {"inside is ignored by 4481", 4481, 20, 7, kInputEnter, 0},
      {"outside is ignored without its bit", 0x0381, 60, 20, kInputEnter, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rig rig;
    OpenFieldWindow(rig);
    rig.backend.click(c.column, c.row);
    rig.backend.key(kKeyEnter);  // reached only when the click did not end the input
    std::string text = "abc  ";
    InputResult r = rig.kit.WINPUT(1, text, 0, c.options, 0, "");
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.key, c.key);
    EXPECT_EQ(text, "abc  ");
  }
}

TEST(Winput, ClickInsideTheFieldPlacesTheCursor) {
  Rig rig;
  OpenFieldWindow(rig);
  rig.backend.click(kFieldColumn + 3, kFieldRow);
  rig.backend.keys({'x', kKeyEnter});
  std::string text = "abcde";
  InputResult r = rig.kit.WINPUT(1, text, 0, 402, 0, "");
  // The click counts as editing, so the typed key does not clear the field.
  EXPECT_EQ(text, "abcxe");
  EXPECT_EQ(r.cursor, 4);
}

TEST(Winput, ShowsTheFieldReversedWithTheCursorWhileEditing) {
  Rig rig;
  OpenFieldWindow(rig);
  bool checked = false;
  rig.backend.add([&](Console& console) {
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(rig.reverse(kFieldColumn + i, kFieldRow)) << i;
    EXPECT_FALSE(rig.reverse(kFieldColumn + 4, kFieldRow));  // the field is 4 wide
    TextCursor cursor = rig.screen.cursor();
    EXPECT_TRUE(cursor.visible);
    EXPECT_EQ(cursor.column, kFieldColumn + 1);
    EXPECT_EQ(cursor.row, kFieldRow);
    checked = true;
    console.pushKey(kKeyEnter);
  });
  std::string text = "wxyz";
  rig.kit.WINPUT(1, text, 1, 4993, 0, "");
  EXPECT_TRUE(checked);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(rig.reverse(kFieldColumn + i, kFieldRow)) << i;
  EXPECT_FALSE(rig.screen.cursor().visible);
  EXPECT_EQ(rig.text(kFieldColumn, kFieldRow, 4), "wxyz");
}

TEST(Winput, WaitsThroughIdleAndEndsCleanlyWhenInputRunsOut) {
  Rig rig;
  OpenFieldWindow(rig);
  std::string text = "ab";
  EXPECT_THROW(rig.kit.WINPUT(1, text, 0, 4993, 0x4000, ""), EndOfRun);
  EXPECT_EQ(rig.backend.waits(), 1);
  EXPECT_EQ(text, "ab");
}

TEST(Winput, AFieldPastTheWindowEdgeIsCutOnTheScreen) {
  Rig rig;
  rig.kit.OpenWindow(70, 2, 80, 4, 1, kColourNormal, "", 1);  // interior 71..79
  rig.kit.SetWindowCursor(1, 5, 0);
  rig.backend.type("123456");
  rig.backend.key(kKeyEnter);
  std::string text(10, ' ');
  rig.kit.WINPUT(1, text, 0, 4993, 0, "");
  EXPECT_EQ(text, "123456    ");
  EXPECT_EQ(rig.text(76, 3, 4), "1234");
  EXPECT_EQ(rig.screen.code(80, 3), 179);  // the frame is untouched
}

TEST(Winput, AClosedWindowEndsAtOnceAsEsc) {
  Rig rig;
  std::string text = "ab";
  InputResult r = rig.kit.WINPUT(5, text, 0, 4993, 0, "");
  EXPECT_EQ(r.status, kInputEndKey);
  EXPECT_EQ(r.key, kKeyEsc);
  EXPECT_EQ(rig.backend.waits(), 0);
}

}  // namespace
}  // namespace ui
