#pragma once
// The window toolkit: windows, the menu bar, the line editor WINPUT, forms, pickers,
// message boxes and the mouse, all drawn as text cells on the screen.
//
// Places. Screen cells count from 1 (column, row); a CellRect is four of them, edges
// included. Places inside a window (WindowPlace) count from 0 at the interior's
// top-left.
//
// Colours. 7 is normal text, 112 reverse video; colour 0 in WriteAt and WriteCentred
// means the window's colour.
//
// Windows. A window is named by a Window handle from the table below; Window::Auto in
// OpenWindow lets the toolkit pick a free handle.
//
// Indexes. Every entry index the toolkit takes or gives (pickers, PickFromGrid and
// PickFromList above it) counts from 0, and kNoEntry (-1) means "no entry". Form field
// numbers are not indexes: they are the caller's own names for its fields.
//
// Waiting. Every operation that waits for the user (WINPUT, RunForm, PickGrid,
// PickList, MessageBox, WaitKey, WaitKeyOrClick, WaitMenuChoice) owns its loop: it
// returns only with a result, and calls Console::idle() whenever it finds no input, so
// a backend that runs out of scripted input can end the run from there.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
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

inline constexpr int kNoEntry = -1;

// A set of bits of one flag enum E: `A | B`, `set.has(A)`, `set.without(A)`.
template <class E>
class Flags {
 public:
  constexpr Flags() = default;
  constexpr Flags(E bit) : bits_(static_cast<unsigned>(bit)) {}
  constexpr bool has(E bit) const { return (bits_ & static_cast<unsigned>(bit)) != 0; }
  constexpr Flags without(E bit) const { return FromBits(bits_ & ~static_cast<unsigned>(bit)); }
  constexpr Flags operator|(Flags other) const { return FromBits(bits_ | other.bits_); }
  constexpr unsigned bits() const { return bits_; }
  friend constexpr bool operator==(Flags, Flags) = default;

 private:
  static constexpr Flags FromBits(unsigned bits) {
    Flags f;
    f.bits_ = bits;
    return f;
  }
  unsigned bits_ = 0;
};

// --- Window handles ---
// The program's windows, one handle each, numbered by the compiler so that no two
// share one: two windows that can be open at once never collide. Opening a handle
// that is open forgets the old window first.
enum class Window : int {
  Auto = 0,      // OpenWindow picks a free handle and returns it
  Work,          // the work window under the menu bar: prompts, progress, tables
  Label,         // a label being typed or placed on the graph
  Dialog,        // a small question box (which curve, which target)
  Form,          // the curve entry forms
  Comments,      // the Graph Comments Input Screen
  CommentsHelp,  // the help pages over the comments screen
  Help,          // the menu bar help
  Picker,        // the file, memory and list pickers
  LastNamed = Picker,
};
inline constexpr int kMaxWindows = 16;  // handles run from 1 to 16
static_assert(static_cast<int>(Window::LastNamed) < kMaxWindows, "Auto needs free handles");

// --- The line editor WINPUT ---
// Option bits of a field.
enum class InputOption : unsigned {
  KeepText = 0x0001,       // the text is shown to start with (typing first still replaces it)
  EndOnTab = 0x0010,       // Tab and Shift-Tab end the input (InputStatus::EndKey)
  Capitals = 0x0020,       // letters are turned into capitals
  EditKeys = 0x0080,       // Home, End, Del, Ins, Left, Right, Ctrl-End edit
  EndOnMoveKeys = 0x0100,  // Up, Down, PgUp, PgDn and F1..F10 end the input
  ClickInside = 0x0200,    // a click inside the window off the field ends the input
  ClickOutside = 0x1000,   // a click on the frame or outside the window ends the input
};
using InputOptions = Flags<InputOption>;
constexpr InputOptions operator|(InputOption a, InputOption b) {
  return InputOptions(a) | b;
}

// Keys that end the input besides Enter and the keys the options name.
enum class EndOn : unsigned {
  Esc = 0x4000,
};
using EndKeys = Flags<EndOn>;

// The option sets the program uses, with their values as whole codes: 4993, 5025,
// 4481 and 402 (the sums of the bits above; 402 also carries 0x0002, which has no
// meaning here). An end-key code of 0x4001 means Esc alone: its low bit has none either.
inline constexpr InputOptions kFieldOptions =  // 4993: the usual field
    InputOption::KeepText | InputOption::EditKeys | InputOption::EndOnMoveKeys |
    InputOption::ClickInside | InputOption::ClickOutside;
inline constexpr InputOptions kCapitalsFieldOptions =  // 5025: the same in capitals
    kFieldOptions | InputOption::Capitals;
inline constexpr InputOptions kPathFieldOptions =  // 4481: a click inside does not end
    InputOption::KeepText | InputOption::EditKeys | InputOption::EndOnMoveKeys |
    InputOption::ClickOutside;
inline constexpr InputOptions kFormFieldOptions =  // 402: typing replaces, Tab moves on
    InputOption::EndOnTab | InputOption::EditKeys | InputOption::EndOnMoveKeys;
static_assert(kFieldOptions.bits() == 4993 && kCapitalsFieldOptions.bits() == 5025 &&
              kPathFieldOptions.bits() == 4481 && (kFormFieldOptions.bits() | 0x0002) == 402);

enum class InputStatus {
  Enter,          // Enter was pressed
  EndKey,         // an ending key (InputResult::key says which)
  ClickFrame,     // a click on the window's frame
  ClickInWindow,  // a click inside the window off the field (InputResult::place)
  ClickOutside,   // a click outside the window
};

struct WindowPlace {
  int column = 0, row = 0;
  friend bool operator==(const WindowPlace&, const WindowPlace&) = default;
};

struct InputResult {
  InputStatus status = InputStatus::Enter;
  int key = 0;        // the ending key (InputStatus::EndKey)
  WindowPlace place;  // where the click was (InputStatus::ClickInWindow)
  int cursor = 0;     // cursor position in the field when the input ended
};

// --- Menu bar ---
enum class MenuEvent {
  None,      // nothing happened
  Chosen,    // an item was chosen (menu, item)
  OtherKey,  // a key the bar does not use (key)
};

struct MenuPoll {
  MenuEvent event = MenuEvent::None;
  int menu = 0, item = 0;  // both from 1
  int key = 0;             // character code, or scan code x 256
};

struct MenuChoice {
  int menu = 0, item = 0;  // both from 1
};

// --- Forms ---
enum class FormStatus {
  Activated,     // a button was chosen (FormResult::field)
  Esc,           // left with Esc
  EndKey,        // another ending key, when the run allows it (FormResult::key)
  ClickOutside,  // a click outside the window, when the run allows it
};

// What besides a button and Esc ends RunForm.
enum class FormEnd : unsigned {
  OtherKeys = 0x01,     // PgUp, PgDn and F1..F10 (Up and Down always move between fields)
  ClickOutside = 0x02,  // a click outside the window
};
using FormEnds = Flags<FormEnd>;
constexpr FormEnds operator|(FormEnd a, FormEnd b) {
  return FormEnds(a) | b;
}

struct FormResult {
  FormStatus status = FormStatus::Esc;
  int field = 0;  // the number of the field or button the run ended on
  int key = 0;    // the ending key (FormStatus::EndKey)
};

// --- Pickers ---
enum class PickStatus {
  Chosen,        // index is the chosen entry
  Esc,           // left with Esc
  ClickOutside,  // left with a click outside the window
};

struct PickResult {
  PickStatus status = PickStatus::Esc;
  int index = kNoEntry;  // from 0: the chosen entry, or the highlighted one when left
};

// --- Questions ---
// A question box of one row of buttons: each button names the caller's choice.
template <class Choice>
struct Question {
  struct Button {
    std::string_view label;
    int column = 0;  // its place on interior row 3
    Choice choice;
  };
  CellRect outer;         // double frame, no title
  WindowPlace captionAt;  // the caption's place inside
  std::string_view caption;
  std::vector<Button> buttons;
  Choice onEsc;  // what leaving with Esc gives
};

struct MouseResetInfo {
  int status = -1;  // -1: a mouse is present
  int buttons = 3;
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
  // handle (the one picked for Window::Auto; Window::Auto when none is free).
  Window OpenWindow(CellRect outer, int style, int colour, std::string_view title, Window handle);
  void CloseWindow(Window handle);  // gives back what the window covered
  void ClearWindow(Window handle);  // blanks the interior, cursor to (0, 0)
  bool WindowOpen(Window handle) const;
  CellRect WindowRect(Window handle) const;  // the outer rectangle
  CellRect WindowInterior(Window handle) const;
  // A frame inside a window; the rectangle is in places of its interior.
  void DrawBox(Window handle, CellRect places, int style, int colour);

  // Writes at the cursor; "~", CR and LF start a new line; wraps at the right edge
  // and scrolls the interior up at the bottom.
  void WriteWindow(Window handle, std::string_view text);
  // Writes at a place without moving the cursor; cut at the interior's edge.
  void WriteAt(Window handle, WindowPlace at, int colour, std::string_view text);
  void WriteCentred(Window handle, int row, int colour, std::string_view text);
  void SetWindowCursor(Window handle, WindowPlace place);
  WindowPlace GetWindowCursor(Window handle) const;
  void SetWindowColour(Window handle, int colour);
  void ShowCursor(Window handle);  // the text cursor is shown at the window's cursor
  void HideCursor(Window handle);
  // Moves the window so that its top-left cell is (column, row), 0-based screen
  // cells; what it covered is given back and what it now covers is saved.
  void MoveWindow(Window handle, CellPlace topLeft);
  // Lets the user move a window about until Enter or a press of the left button alone.
  // Each pass asks `step` where the window should go, given its top-left cell, the
  // cell under the pointer and the key taken (0 for none); nullopt leaves it. When it
  // moves the pointer goes with it. Returns the top-left cell where it was left.
  using DragStep =
      std::function<std::optional<CellPlace>(CellPlace at, CellPlace pointer, int key)>;
  CellPlace DragWindow(Window handle, const DragStep& step);

  void SaveScreenArea(CellRect cells, ScreenArea& buffer) const;
  void RestoreScreenArea(CellRect cells, const ScreenArea& buffer);

  // --- Menu bar ---
  void DefineMenuBar(int place, int count, int colour, std::span<const int> altCodes,
                     std::span<const std::string> titles);
  void DefinePullDown(int menu, int count, int style, int colour, int highlightColour,
                      int frameColour, std::span<const int> keys,
                      std::span<const std::string> items);
  // Shows an item (both from 1) dim, as not available now, or plainly again; it can
  // still be chosen.
  void SetMenuItemDimmed(int menu, int item, bool dimmed);
  void ShowMenuBar();
  void HideMenuBar();  // closes an open pull-down and gives back what it covered
  // A key that chooses an item (both from 1) wherever the bar is polled, a pull-down
  // open or not (F1 for Help).
  void SetMenuHotKey(int key, int menu, int item);
  // True for a key the bar acts on by itself: an Alt code of a title, F10 (which opens
  // the first menu) or a hot key. A page that ends on such a key hands it on to the bar.
  bool IsMenuKey(int key) const;
  // Returns at once with what the last input did. Does not call idle().
  MenuPoll PollMenuBar();
  // Runs the bar until an item is chosen; each key the bar does not use is handed to
  // otherKey (character code, or scan code x 256) and the bar goes on.
  MenuChoice WaitMenuChoice(const std::function<void(int key)>& otherKey);

  // --- Line editor ---
  // Edits `text` in place at the window's cursor; the field holds as many characters
  // as the text is long. It shows them all, or with `shownWidth` (when smaller) that
  // many cells, scrolling sideways to keep the cursor in view.
  // A missing window ends at once as EndKey with Esc.
  InputResult WINPUT(Window handle, std::string& text, int cursor, InputOptions options,
                     EndKeys endKeys = {}, std::string_view allowed = "", int shownWidth = 0);

  // --- Forms ---
  void BeginForm(Window handle, int firstField);
  // A text field: its label at (column, row) of the window, its text right after it.
  void AddFormField(int number, WindowPlace at, int colour, std::string_view label,
                    std::string_view text, InputOptions options, std::string_view allowed = "");
  void AddFormButton(int number, WindowPlace at, int colour, std::string_view label);
  // Runs until a button is activated or Esc, or what `ends` allows. Enter in a text
  // field, Up and Down move between fields, Tab and Shift-Tab too when the field's
  // options have EndOnTab; a click on a field moves there (onto the clicked
  // character), on a button activates it. A window that shows the text cursor has it
  // moved to the field being edited. A later RunForm goes on at the field where the
  // last one ended.
  FormResult RunForm(FormEnds ends = {});
  std::string FormText(int number) const;  // the text of a field as it now stands

  // --- Pickers over a list of texts ---
  // A grid of `perRow` entries a row, `entryWidth` cells each, `visibleRows` rows
  // shown from place (column, row) of the window, scrolling past them; `index` is
  // highlighted first. An entry is shown up to its first zero byte. With no entries
  // (or no window) it ends at once as Esc with kNoEntry.
  PickResult PickGrid(Window handle, WindowPlace first, int entryWidth, int perRow, int visibleRows,
                      int colour, std::span<const std::string> entries, int index);
  // A vertical list filling the window's interior, `visibleRows` entries at a time.
  PickResult PickList(Window handle, std::span<const std::string> entries, int visibleRows,
                      int index);

  // A centred box of `width` cells with the message and one button; waits until the
  // button is chosen (Enter, Esc, Space or a click on it) and gives back the screen.
  void MessageBox(std::string_view button, std::string_view message, int width, int colour);

  // Shows the question in Window::Dialog with the mouse, runs it as a form until a
  // button is chosen or Esc, closes it and returns the choice.
  template <class Choice>
  Choice Ask(const Question<Choice>& question) {
    std::vector<QuestionButton> buttons;
    for (const auto& button : question.buttons) buttons.push_back({button.label, button.column});
    int chosen = AskButtons(question.outer, question.captionAt, question.caption, buttons);
    return chosen == kNoEntry ? question.onEsc
                              : question.buttons[static_cast<size_t>(chosen)].choice;
  }

  // --- Waits ---
  int WaitKey();  // any key; the mouse is not read
  // A key, or a click of the left button made during the wait (returned once it is
  // released): the key's code, or 0 for a click.
  int WaitKeyOrClick();

  // --- Mouse ---
  MouseResetInfo MouseReset();  // counters cleared
  void MouseShow();
  void MouseHide();
  MouseStatus MouseState() const;
  void MouseMoveTo(int x, int y);
  ButtonInfo MousePressInfo(int button);
  ButtonInfo MouseReleaseInfo(int button);

 private:
  struct QuestionButton {
    std::string_view label;
    int column = 0;
  };
  // Ask without the choices: the index of the button chosen, kNoEntry for Esc.
  int AskButtons(CellRect outer, WindowPlace captionAt, std::string_view caption,
                 std::span<const QuestionButton> buttons);

  struct Impl;
  Console& console_;
  // The toolkit's state lives in the implementation files.
  std::unique_ptr<Impl> impl_;

 public:
  ~Toolkit();
};

}  // namespace ui
