#pragma once
// The toolkit's inner state and the helpers its implementation files share.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "ui/toolkit.h"

namespace ui {

// The ten border codes in DefineBorder order.
struct BorderCodes {
  uint8_t topLeft, topRight, top, bottomLeft, bottomRight, bottom, left, right, titleLeft,
      titleRight;
};

struct WindowState {
  bool open = false;
  CellRect outer;     // 1-based screen cells, may reach past the screen edges
  CellRect interior;  // equals outer for a window without a border
  int style = 0;
  int colour = kColourNormal;
  std::string title;
  ScreenArea under;  // what the window covers, given back when it closes or moves
  int cursorColumn = 0, cursorRow = 0;
  bool cursorShown = false;
};

struct MenuState {
  std::string title;
  int altCode = 0;
  int column = 0;  // screen column of the title's first letter
  std::vector<std::string> items;
  std::vector<bool> dimmed;  // by item, from 0: shown dim, as not available now
  int style = 2;
  int colour = kColourNormal;
  int highlightColour = kColourReverse;
};

struct FormItem {
  int number = 0;
  bool button = false;
  int column = 0, row = 0;  // window places of the label
  int colour = kColourNormal;
  std::string label;
  std::string text;
  InputOptions options;
  std::string allowed;
  // The place where the editable text (or the button) starts.
  int textColumn() const { return button ? column : column + static_cast<int>(label.size()); }
  int width() const {
    return button ? static_cast<int>(label.size()) + 2 : static_cast<int>(text.size());
  }
};

// The toolkit's whole state; Toolkit::Impl is this record.
struct ToolkitState {
  std::map<int, BorderCodes> borders;
  std::array<WindowState, kMaxWindows + 1> windows;  // index 0 unused

  // Menu bar.
  int barRow = 1;
  int barColour = kColourReverse;
  std::vector<MenuState> menus;
  bool barShown = false;
  ScreenArea underBar;
  int openMenu = 0;     // 1-based, 0 when no pull-down is open
  int highlighted = 0;  // 1-based item of the open pull-down
  CellRect pullDownRect;
  ScreenArea underPullDown;
  struct HotKey {
    int key, menu, item;
  };
  std::vector<HotKey> hotKeys;

  // Form.
  Window formHandle = Window::Auto;
  int formCurrent = 1;  // the number of the field a run starts at
  std::vector<FormItem> formItems;

  WindowState* window(Window handle) {
    int h = static_cast<int>(handle);
    if (h < 1 || h > kMaxWindows || !windows[h].open) return nullptr;
    return &windows[h];
  }
  const WindowState* window(Window handle) const {
    int h = static_cast<int>(handle);
    if (h < 1 || h > kMaxWindows || !windows[h].open) return nullptr;
    return &windows[h];
  }
  BorderCodes border(int style) const;
};

struct Toolkit::Impl : ToolkitState {};

namespace toolkit_detail {

inline TextStyle StyleOf(int colour) {
  // Any background colour means reverse video on the two-colour screen.
  return (colour & 0x70) != 0 ? TextStyle::kReverse : TextStyle::kNormal;
}

// The other video: how a selected entry or an open menu title stands out.
inline TextStyle Opposite(TextStyle style) {
  return style == TextStyle::kReverse ? TextStyle::kNormal : TextStyle::kReverse;
}

inline bool Contains(const CellRect& r, int column, int row) {
  return column >= r.left && column <= r.right && row >= r.top && row <= r.bottom;
}

inline int Width(const CellRect& r) {
  return r.right - r.left + 1;
}
inline int Height(const CellRect& r) {
  return r.bottom - r.top + 1;
}

// The one clamped writer: text from (column, row) cut at the edges of `clip` (and of
// the screen). Nothing outside them is touched.
void PutText(Screen& screen, const CellRect& clip, int column, int row, std::string_view text,
             TextStyle style);
// Fills the part of rect that lies inside clip and the screen.
void FillClipped(Screen& screen, const CellRect& clip, CellRect rect, uint8_t code,
                 TextStyle style);
// A frame on the edges of rect, cut at clip; the title (with its end codes) centred on
// the top edge when it is not empty.
void DrawFrame(Screen& screen, const CellRect& clip, const CellRect& rect, const BorderCodes& codes,
               std::string_view title, TextStyle style);
// The cells of `area` placed with their top-left at (column, row); what falls off the
// screen is dropped.
void PlaceArea(Screen& screen, const ScreenArea& area, int column, int row);

// The screen cell of a mouse position in pixels.
inline int CellColumn(int x) {
  return x / kCellSize + 1;
}
inline int CellRow(int y) {
  return y / kCellSize + 1;
}

// The line editor behind WINPUT and the form fields. The field starts at the screen
// cell (column, row) and is cut at the interior's right edge on the screen.
struct FieldEdit {
  int column = 0, row = 0;  // screen cell of the field's first character
  InputOptions options;
  EndKeys endKeys;
  std::string_view allowed;
  bool clearOnFirstKey = false;
  int shownWidth = 0;  // cells the field shows when fewer than its text; 0 = all of it
};
InputResult EditField(Toolkit& kit, WindowState& window, const FieldEdit& field, std::string& text,
                      int cursor);

}  // namespace toolkit_detail
}  // namespace ui
