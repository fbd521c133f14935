#pragma once
// The window toolkit: windows, the menu bar, the line editor WINPUT, forms, pickers,
// message boxes and the mouse, all drawn as text cells on the screen.
//
// Screen cells count from 1 (column, row); places inside a window count from 0 at
// the interior's top-left. Colour 7 is normal text, 112 reverse video; colour 0 in
// WriteAt and WriteCentred means the window's colour. A handle is a small number
// (1 to 16); 0 in OpenWindow lets the toolkit pick a free one.
//
// Every operation that waits (WINPUT, RunForm, PickGrid, PickList, MessageBox) is a
// polling loop that calls Console::idle() whenever it finds no input.

#include <array>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/console.h"
#include "ui/screen.h"

namespace ui {

inline constexpr int kColourNormal = 7;
inline constexpr int kColourReverse = 112;

// Border styles: 0 none, 1 single line, 2 double line, 10 as defined by DefineBorder
// (the program defines it at start), 130 drawn as 2.
inline constexpr int kBorderNone = 0;

// WINPUT option bits (the program passes the whole codes 4993, 5025, 4481 and 402).
inline constexpr int kInputKeepText =
    0x0001;  // without it the first typed character clears the field
inline constexpr int kInputCapitals = 0x0020;       // letters are turned into capitals
inline constexpr int kInputEditKeys = 0x0080;       // Home, End, Del, Ins, Left, Right, Ctrl-End
inline constexpr int kInputEndOnMoveKeys = 0x0100;  // Up, Down, PgUp, PgDn, F1..F10 end (status 2)
inline constexpr int kInputEndOnTab = 0x0010;       // Tab and Shift-Tab end (status 2)
inline constexpr int kInputClickInside =
    0x0200;  // a click inside the window off the field ends (-3)
inline constexpr int kInputClickOutside = 0x1000;  // a click on the frame (-2) or outside (-4) ends

// WINPUT end-key bits.
inline constexpr int kEndOnEsc = 0x4000;

// WINPUT statuses.
inline constexpr int kInputEnter = 1;
inline constexpr int kInputEndKey = 2;
inline constexpr int kInputClickFrame = -2;
inline constexpr int kInputClickInWindow = -3;  // key = row x 256 + column (window places)
inline constexpr int kInputClickOutsideWindow = -4;

struct InputResult {
  int status = 0;
  int key = 0;     // the ending key (status 2) or the click's place (status -3)
  int cursor = 0;  // cursor position in the field when the input ended
};

struct MenuPoll {
  int menu = 0, item = 0;
  int kind = 0;  // 0 nothing, 1 an item was chosen, 2 a key the bar does not use
  int key = 0;
};

struct FormResult {
  int field = 0;   // the field or button that ended the run
  int status = 0;  // 1 activated (a button chosen); 2 ending key (key says which)
  int key = 0;
};

struct PickResult {
  int status = 0;  // 1 chosen; 2 left with Esc; -4 left with a click outside
  int index = 0;   // 1-based entry
};

struct MouseResetInfo {
  int status = -1;  // -1: a mouse is present
  int buttons = 3;
};

struct WindowPlace {
  int column = 0, row = 0;
};

class Toolkit {
 public:
  explicit Toolkit(Console& console);

  Console& console() { return console_; }
  Screen& screen() { return console_.screen(); }

  // --- Set-up ---
  void InitWindowKit(int mode);
  void ResetWindows();  // forgets every window without touching the screen
  // Ten codes: top-left, top-right, top, bottom-left, bottom-right, bottom, left,
  // right, title-left, title-right.
  void DefineBorder(int style, const std::array<uint8_t, 10>& codes);

  // --- Windows ---
  // Saves what the window covers, draws the frame with the title centred on its
  // top edge, blanks the interior and puts the cursor at place (0, 0). Returns the
  // handle. Opening a handle that is open forgets the old window first.
  int OpenWindow(int left, int top, int right, int bottom, int style, int colour,
                 std::string_view title, int handle);
  void CloseWindow(int handle);  // gives back what the window covered
  void ClearWindow(int handle);  // blanks the interior, cursor to (0, 0)
  bool WindowOpen(int handle) const;
  CellRect WindowRect(int handle) const;  // the outer rectangle
  CellRect WindowInterior(int handle) const;
  // A frame inside a window (places of its interior).
  void DrawBox(int handle, int left, int top, int right, int bottom, int style, int colour);

  // Writes at the cursor; "~", CR and LF start a new line; wraps at the right edge
  // and scrolls the interior up at the bottom.
  void WriteWindow(int handle, std::string_view text);
  // Writes at a place without moving the cursor; cut at the interior's edge.
  void WriteAt(int handle, int column, int row, int colour, std::string_view text);
  void WriteCentred(int handle, int row, int colour, std::string_view text);
  void SetWindowCursor(int handle, int column, int row);
  WindowPlace GetWindowCursor(int handle) const;
  void SetWindowColour(int handle, int colour);
  void ShowCursor(int handle);  // the text cursor is shown at the window's cursor
  void HideCursor(int handle);
  // Moves the window so that its top-left cell is (column, row), 0-based screen
  // cells; what it covered is given back and what it now covers is saved.
  void MoveWindow(int handle, int column, int row);

  void SaveScreenArea(int left, int top, int right, int bottom, ScreenArea& buffer) const;
  void RestoreScreenArea(int left, int top, int right, int bottom, const ScreenArea& buffer);

  // --- Menu bar ---
  void DefineMenuBar(int place, int count, int colour, std::span<const int> altCodes,
                     std::span<const std::string> titles);
  void DefinePullDown(int menu, int count, int style, int colour, int highlightColour,
                      int frameColour, std::span<const int> keys,
                      std::span<const std::string> items);
  void ShowMenuBar();
  void HideMenuBar();  // closes an open pull-down and gives back what it covered
  // Returns at once: kind 0 nothing happened, 1 an item was chosen, 2 a key the bar
  // does not use (character code, or scan code x 256). Does not call idle().
  MenuPoll PollMenuBar();

  // --- Line editor ---
  // Edits `text` in place at the window's cursor; the field is as wide as the text.
  InputResult WINPUT(int handle, std::string& text, int cursor, int options, int endKeys,
                     std::string_view allowed, int status = 1);

  // --- Forms ---
  void BeginForm(int handle, int fieldCount, int firstField);
  // A text field: its label at (column, row) of the window, its text right after it.
  void AddFormField(int number, int column, int row, int colour, std::string_view label,
                    std::string_view text, int options, std::string_view allowed);
  void AddFormButton(int number, int column, int row, int colour, std::string_view label);
  // Runs until a button is activated (status 1) or Esc (status 2, key 27). Tab,
  // Shift-Tab, Enter in a text field, Up and Down move between fields; a click on a
  // field moves there, on a button activates it.
  FormResult RunForm();
  std::string FormText(int number) const;  // the text of a field as it now stands

  // --- Pickers over a list of texts ---
  // A grid of `perRow` entries a row, `entryWidth` cells each, `visibleRows` rows
  // shown from place (column, row) of the window, scrolling past them. `index` is the
  // 1-based entry highlighted first.
  PickResult PickGrid(int handle, int column, int row, int entryWidth, int perRow, int visibleRows,
                      int colour, std::span<const std::string> entries, int index);
  // A vertical list filling the window's interior, `visibleRows` entries at a time.
  PickResult PickList(int handle, std::span<const std::string> entries, int visibleRows, int index);

  // A centred box of `width` cells with the message and one button; waits until the
  // button is chosen (Enter, Esc, Space or a click on it) and gives back the screen.
  void MessageBox(std::string_view button, std::string_view message, int width, int colour);

  // --- Mouse ---
  MouseResetInfo MouseReset();  // counters cleared
  void MouseShow();
  void MouseHide();
  MouseStatus MouseState() const;
  void MouseMoveTo(int x, int y);
  ButtonInfo MousePressInfo(int button);
  ButtonInfo MouseReleaseInfo(int button);

 private:
  struct Impl;
  Console& console_;
  // The toolkit's state lives in the implementation files.
  std::unique_ptr<Impl> impl_;

 public:
  ~Toolkit();
};

}  // namespace ui
