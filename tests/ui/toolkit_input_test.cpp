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
  rig.kit.OpenWindow({1, 2, 40, 10}, 10, kColourNormal, "Input", Window::Work);
  rig.kit.SetWindowCursor(Window::Work, {5, 2});
}

TEST(Winput, KeysEditTheTextAndEndTheInput) {
  struct Case {
    const char* what;
    std::string text;
    int cursor;
    InputOptions options;
    EndKeys endKeys;
    std::string allowed;
    std::vector<int> keys;
    std::string expected;
    InputStatus status;
    int key, cursorOut;
  };
  const int up = kKeyUp, enter = kKeyEnter, esc = kKeyEsc;
  const Case cases[] = {
      {"typing first replaces the default (5 into 30 is 5)",
       "30   ",
       0,
       kFieldOptions,
       {},
       "",
       {'5', enter},
       "5    ",
       InputStatus::Enter,
       0,
       1},
      {"typing after a cursor key overtypes in place",
       "abc  ",
       0,
       kFieldOptions,
       {},
       "",
       {kKeyHome, 'x', 'y', enter},
       "xyc  ",
       InputStatus::Enter,
       0,
       2},
      {"first typed key clears without keep-text",
       "abc  ",
       2,
       kFormFieldOptions,
       {},
       "",
       {'x', enter},
       "x    ",
       InputStatus::Enter,
       0,
       1},
      {"an edit key first keeps the text",
       "abc  ",
       0,
       kFormFieldOptions,
       {},
       "",
       {kKeyRight, 'x', enter},
       "axc  ",
       InputStatus::Enter,
       0,
       2},
      {"Ctrl-End switches to insert",
       "abc  ",
       0,
       kFieldOptions,
       {},
       "",
       {kKeyCtrlEnd, 'x', enter},
       "xabc ",
       InputStatus::Enter,
       0,
       1},
      {"Ctrl-End twice is overtype again",
       "abc  ",
       0,
       kFieldOptions,
       {},
       "",
       {kKeyCtrlEnd, kKeyCtrlEnd, 'x', enter},
       "xbc  ",
       InputStatus::Enter,
       0,
       1},
      {"Backspace deletes left",
       "abc  ",
       2,
       kFieldOptions,
       {},
       "",
       {kKeyBackspace, enter},
       "ac   ",
       InputStatus::Enter,
       0,
       1},
      {"Backspace at the start does nothing",
       "abc  ",
       0,
       kFieldOptions,
       {},
       "",
       {kKeyBackspace, enter},
       "abc  ",
       InputStatus::Enter,
       0,
       0},
      {"Del deletes at the cursor",
       "abc  ",
       1,
       kFieldOptions,
       {},
       "",
       {kKeyDel, enter},
       "ac   ",
       InputStatus::Enter,
       0,
       1},
      {"Ins opens a blank",
       "abc  ",
       1,
       kFieldOptions,
       {},
       "",
       {kKeyIns, enter},
       "a bc ",
       InputStatus::Enter,
       0,
       1},
      {"End goes after the last letter",
       "abc  ",
       0,
       kFieldOptions,
       {},
       "",
       {kKeyEnd, 'x', enter},
       "abcx ",
       InputStatus::Enter,
       0,
       4},
      {"End stops on the last cell of a full field",
       "abcde",
       0,
       kFieldOptions,
       {},
       "",
       {kKeyEnd, 'x', enter},
       "abcdx",
       InputStatus::Enter,
       0,
       4},
      {"Home goes to the start",
       "abc  ",
       3,
       kFieldOptions,
       {},
       "",
       {kKeyHome, 'z', enter},
       "zbc  ",
       InputStatus::Enter,
       0,
       1},
      {"Left and Right stay inside",
       "ab",
       0,
       kFieldOptions,
       {},
       "",
       {kKeyLeft, kKeyRight, kKeyRight, kKeyRight, 'x', enter},
       "ax",
       InputStatus::Enter,
       0,
       1},
      {"typing stops on the last cell",
       "ab",
       0,
       kFieldOptions,
       {},
       "",
       {'x', 'y', 'z', enter},
       "xz",
       InputStatus::Enter,
       0,
       1},
      {"a cursor past the end starts on the last cell",
       "A",
       1,
       kFieldOptions,
       {},
       "",
       {'n', enter},
       "n",
       InputStatus::Enter,
       0,
       0},
      {"capitals turn letters into capitals",
       "abc  ",
       0,
       kCapitalsFieldOptions,
       {},
       "",
       {'a', '1', 'b', enter},
       "A1B  ",
       InputStatus::Enter,
       0,
       3},
      {"allowed characters filter",
       "abc  ",
       0,
       kFieldOptions,
       {},
       "0123456789.",
       {'1', 'x', '2', enter},
       "12   ",
       InputStatus::Enter,
       0,
       2},
      {"edit keys off: Home is ignored",
       "abc  ",
       2,
       InputOption::KeepText | InputOption::ClickInside | InputOption::ClickOutside,
       {},
       "",
       {kKeyHome, 'x', enter},
       "abx  ",
       InputStatus::Enter,
       0,
       3},
      {"Esc is ignored without the end key",
       "abc  ",
       0,
       kFieldOptions,
       {},
       "",
       {esc, enter},
       "abc  ",
       InputStatus::Enter,
       0,
       0},
      {"Esc ends with its end key",
       "abc  ",
       0,
       kFieldOptions,
       EndOn::Esc,
       "",
       {'x', esc},
       "x    ",
       InputStatus::EndKey,
       27,
       1},
      {"Esc ends from the start",
       "abc  ",
       0,
       kFieldOptions,
       EndOn::Esc,
       "",
       {esc},
       "abc  ",
       InputStatus::EndKey,
       27,
       0},
      {"Up ends with the move keys",
       "abc  ",
       1,
       kFieldOptions,
       {},
       "",
       {up},
       "abc  ",
       InputStatus::EndKey,
       up,
       1},
      {"Down ends with the move keys",
       "abc  ",
       0,
       kFieldOptions,
       {},
       "",
       {kKeyDown},
       "abc  ",
       InputStatus::EndKey,
       kKeyDown,
       0},
      {"PgDn ends with the move keys",
       "abc  ",
       0,
       kFieldOptions,
       {},
       "",
       {kKeyPgDn},
       "abc  ",
       InputStatus::EndKey,
       kKeyPgDn,
       0},
      {"F1 ends with the move keys",
       "abc  ",
       0,
       kFieldOptions,
       {},
       "",
       {FunctionKey(1)},
       "abc  ",
       InputStatus::EndKey,
       kKeyF1,
       0},
      {"F10 ends with the move keys",
       "abc  ",
       0,
       kFieldOptions,
       {},
       "",
       {kKeyF10},
       "abc  ",
       InputStatus::EndKey,
       kKeyF10,
       0},
      {"Up is ignored without the move keys",
       "abc  ",
       0,
       InputOption::KeepText | InputOption::EditKeys | InputOption::ClickOutside,
       {},
       "",
       {up, enter},
       "abc  ",
       InputStatus::Enter,
       0,
       0},
      {"Tab is ignored without its bit",
       "abc  ",
       0,
       kFieldOptions,
       {},
       "",
       {kKeyTab, enter},
       "abc  ",
       InputStatus::Enter,
       0,
       0},
      {"Tab ends form fields",
       "abc  ",
       0,
       kFormFieldOptions,
       {},
       "",
       {kKeyTab},
       "abc  ",
       InputStatus::EndKey,
       kKeyTab,
       0},
      {"Shift-Tab ends form fields",
       "abc  ",
       0,
       kFormFieldOptions,
       {},
       "",
       {kKeyShiftTab},
       "abc  ",
       InputStatus::EndKey,
       kKeyShiftTab,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rig rig;
    OpenFieldWindow(rig);
    for (int key : c.keys) rig.backend.key(key);
    std::string text = c.text;
    InputResult r = rig.kit.WINPUT(Window::Work, text, c.cursor, c.options, c.endKeys, c.allowed);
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
    InputOptions options;
    int column, row;  // the click, 1-based screen cell
    InputStatus status;
    WindowPlace place;  // of a click inside the window
  };
  const Case cases[] = {
      {"inside the window off the field",
       kFieldOptions,
       20,
       7,
       InputStatus::ClickInWindow,
       {18, 4}},
      {"on the frame", kFieldOptions, 1, 5, InputStatus::ClickFrame, {}},
      {"on the title row's frame", kFieldOptions, 20, 2, InputStatus::ClickFrame, {}},
      {"outside the window", kFieldOptions, 60, 20, InputStatus::ClickOutside, {}},
      {"inside is ignored by the path options", kPathFieldOptions, 20, 7, InputStatus::Enter, {}},
      {"outside is ignored without its bit",
       InputOption::KeepText | InputOption::EditKeys | InputOption::EndOnMoveKeys |
           InputOption::ClickInside,
       60,
       20,
       InputStatus::Enter,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rig rig;
    OpenFieldWindow(rig);
    rig.backend.click(c.column, c.row);
    rig.backend.key(kKeyEnter);  // reached only when the click did not end the input
    std::string text = "abc  ";
    InputResult r = rig.kit.WINPUT(Window::Work, text, 0, c.options);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.place, c.place);
    EXPECT_EQ(text, "abc  ");
  }
}

TEST(Winput, ClickInsideTheFieldPlacesTheCursor) {
  Rig rig;
  OpenFieldWindow(rig);
  rig.backend.click(kFieldColumn + 3, kFieldRow);
  rig.backend.keys({'x', kKeyEnter});
  std::string text = "abcde";
  InputResult r = rig.kit.WINPUT(Window::Work, text, 0, kFormFieldOptions);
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
  rig.kit.WINPUT(Window::Work, text, 1, kFieldOptions);
  EXPECT_TRUE(checked);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(rig.reverse(kFieldColumn + i, kFieldRow)) << i;
  EXPECT_FALSE(rig.screen.cursor().visible);
  EXPECT_EQ(rig.text(kFieldColumn, kFieldRow, 4), "wxyz");
}

TEST(Winput, WaitsThroughIdleAndEndsCleanlyWhenInputRunsOut) {
  Rig rig;
  OpenFieldWindow(rig);
  std::string text = "ab";
  EXPECT_THROW(rig.kit.WINPUT(Window::Work, text, 0, kFieldOptions, EndOn::Esc), EndOfRun);
  EXPECT_EQ(rig.backend.waits(), 1);
  EXPECT_EQ(text, "ab");
}

TEST(Winput, AFieldPastTheWindowEdgeIsCutOnTheScreen) {
  Rig rig;
  rig.kit.OpenWindow({70, 2, 80, 4}, 1, kColourNormal, "", Window::Work);  // interior 71..79
  rig.kit.SetWindowCursor(Window::Work, {5, 0});
  rig.backend.type("123456");
  rig.backend.key(kKeyEnter);
  std::string text(10, ' ');
  rig.kit.WINPUT(Window::Work, text, 0, kFieldOptions);
  EXPECT_EQ(text, "123456    ");
  EXPECT_EQ(rig.text(76, 3, 4), "1234");
  EXPECT_EQ(rig.screen.code(80, 3), 179);  // the frame is untouched
}

// A field that holds more than it shows: typing past its last cell scrolls the text
// sideways, every typed character is kept, and the cells next to the field stay as
// they were.
TEST(Winput, ALongerTextThanTheFieldScrollsAndKeepsEveryCharacter) {
  Rig rig;
  OpenFieldWindow(rig);
  rig.screen.drawText(kFieldColumn + 4, kFieldRow, "|");
  bool checked = false;
  rig.backend.type("abcdefg");
  rig.backend.add([&](Console& console) {
    EXPECT_EQ(rig.text(kFieldColumn, kFieldRow, 5), "efg |") << "scrolled to the cursor";
    EXPECT_EQ(rig.screen.cursor().column, kFieldColumn + 3);
    checked = true;
    console.pushKey(kKeyHome);
  });
  rig.backend.add([&](Console& console) {
    EXPECT_EQ(rig.text(kFieldColumn, kFieldRow, 4), "abcd") << "Home scrolls back";
    EXPECT_EQ(rig.screen.cursor().column, kFieldColumn);
    console.pushKey(kKeyEnd);
    console.pushKey('X');
    console.pushKey(kKeyEnter);
  });
  std::string text(10, ' ');
  InputResult r = rig.kit.WINPUT(Window::Work, text, 0, kFieldOptions, {}, "", 4);
  EXPECT_TRUE(checked);
  EXPECT_EQ(text, "abcdefgX  ");
  EXPECT_EQ(r.cursor, 8);
  EXPECT_EQ(rig.text(kFieldColumn, kFieldRow, 5), "abcd|") << "left, it shows its start";
}

TEST(Winput, AClickInAScrolledFieldPlacesTheCursorOnTheCharacterShown) {
  Rig rig;
  OpenFieldWindow(rig);
  rig.backend.key(kKeyEnd);  // "abcdefgh" ends at 8: cells show "fgh "
  rig.backend.click(kFieldColumn, kFieldRow);
  rig.backend.keys({'X', kKeyEnter});
  std::string text = "abcdefgh  ";
  rig.kit.WINPUT(Window::Work, text, 0, kFieldOptions, {}, "", 4);
  EXPECT_EQ(text, "abcdeXgh  ");
}

TEST(Winput, AClosedWindowEndsAtOnceAsEsc) {
  Rig rig;
  std::string text = "ab";
  InputResult r = rig.kit.WINPUT(Window{5}, text, 0, kFieldOptions);
  EXPECT_EQ(r.status, InputStatus::EndKey);
  EXPECT_EQ(r.key, kKeyEsc);
  EXPECT_EQ(rig.backend.waits(), 0);
}

}  // namespace
}  // namespace ui
