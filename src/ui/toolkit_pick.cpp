// Pickers over a list of texts, and the message box.

#include <algorithm>

#include "ui/keys.h"
#include "ui/text.h"
#include "ui/toolkit_impl.h"

namespace ui {

using namespace toolkit_detail;

namespace {

constexpr CellRect kWholeScreen{};

// An entry as shown: up to its first code 0 (directory names are padded with them),
// blank-filled or cut to the cell width.
std::string EntryText(const std::string& entry, int width) {
  return FitToWidth(UpToZero(entry), static_cast<size_t>(width));
}

struct Grid {
  int column, row;  // window place of the first cell
  int entryWidth, perRow, visibleRows;
  int count;
  int selected = 0;  // 0-based
  int top = 0;       // first grid row shown

  void KeepSelectedVisible() {
    int r = selected / perRow;
    if (r < top) top = r;
    if (r >= top + visibleRows) top = r - visibleRows + 1;
  }

  // Returns true when the key was a move.
  bool Move(int key) {
    int page = perRow * visibleRows;
    int last = count - 1;
    switch (key) {
      case kKeyLeft:
        selected = std::max(0, selected - 1);
        break;
      case kKeyRight:
        selected = std::min(last, selected + 1);
        break;
      case kKeyUp:
        if (selected >= perRow) selected -= perRow;
        break;
      case kKeyDown:
        // Onto a shorter last row: its last entry.
        if (selected / perRow < last / perRow) selected = std::min(last, selected + perRow);
        break;
      case kKeyPgUp:
        selected = selected >= page ? selected - page : selected % perRow;
        break;
      case kKeyPgDn:
        selected = std::min(last, selected + page);
        break;
      case kKeyHome:
        selected = 0;
        break;
      case kKeyEnd:
        selected = last;
        break;
      default:
        return false;
    }
    KeepSelectedVisible();
    return true;
  }

  // The entry (0-based) under a window place, or -1.
  int EntryAt(int placeColumn, int placeRow) const {
    if (placeColumn < column || placeRow < row) return -1;
    int c = (placeColumn - column) / entryWidth, r = placeRow - row;
    if (c >= perRow || r >= visibleRows) return -1;
    int i = (top + r) * perRow + c;
    return i < count ? i : -1;
  }
};

void DrawGrid(Screen& screen, const WindowState& w, const Grid& g,
              std::span<const std::string> entries, TextStyle style) {
  const CellRect& in = w.interior;
  for (int r = 0; r < g.visibleRows; ++r) {
    for (int c = 0; c < g.perRow; ++c) {
      int i = (g.top + r) * g.perRow + c;
      std::string text = i < g.count ? EntryText(entries[static_cast<size_t>(i)], g.entryWidth)
                                     : std::string(static_cast<size_t>(g.entryWidth), ' ');
      PutText(screen, in, in.left + g.column + c * g.entryWidth, in.top + g.row + r, text,
              i == g.selected ? Opposite(style) : style);
    }
  }
}

}  // namespace

PickResult Toolkit::PickGrid(Window handle, WindowPlace first, int entryWidth, int perRow,
                             int visibleRows, int colour, std::span<const std::string> entries,
                             int index) {
  WindowState* w = impl_->window(handle);
  int count = static_cast<int>(entries.size());
  // Nothing to pick from: leave as with Esc.
  if (!w || count == 0) return {PickStatus::Esc, kNoEntry};
  Grid g{};
  g.column = std::max(first.column, 0);
  g.row = std::max(first.row, 0);
  g.entryWidth = std::max(entryWidth, 1);
  g.perRow = std::max(perRow, 1);
  g.visibleRows = std::clamp(visibleRows, 1, std::max(1, Height(w->interior) - g.row));
  g.count = count;
  g.selected = std::clamp(index, 0, count - 1);
  g.KeepSelectedVisible();
  TextStyle style = StyleOf(colour == 0 ? w->colour : colour);

  console_.pressInfo(0);
  DrawGrid(screen(), *w, g, entries, style);
  for (;;) {
    if (int key = console_.takeKey(); key != 0) {
      if (key == kKeyEnter) return {PickStatus::Chosen, g.selected};
      if (key == kKeyEsc) return {PickStatus::Esc, g.selected};
      if (g.Move(key)) DrawGrid(screen(), *w, g, entries, style);
      continue;
    }
    if (ButtonInfo press = console_.pressInfo(0); press.count > 0) {
      int c = CellColumn(press.x), r = CellRow(press.y);
      if (!Contains(w->outer, c, r)) return {PickStatus::ClickOutside, g.selected};
      int i = g.EntryAt(c - w->interior.left, r - w->interior.top);
      if (i >= 0) {
        g.selected = i;
        DrawGrid(screen(), *w, g, entries, style);
        return {PickStatus::Chosen, i};
      }
      continue;
    }
    console_.idle();
  }
}

PickResult Toolkit::PickList(Window handle, std::span<const std::string> entries, int visibleRows,
                             int index) {
  WindowState* w = impl_->window(handle);
  if (!w) return {PickStatus::Esc, kNoEntry};
  return PickGrid(handle, {0, 0}, std::max(1, Width(w->interior)), 1, visibleRows, w->colour,
                  entries, index);
}

void Toolkit::MessageBox(std::string_view button, std::string_view message, int width, int colour) {
  width = std::clamp(width, static_cast<int>(button.size()) + 4, kScreenColumns);
  int inner = width - 2;
  // Lines end at "~"; a line longer than the box goes on in the next, broken at its
  // last blank so that no word is split (a word longer than the box still is).
  std::vector<std::string> lines(1);
  for (char ch : message) {
    if (ch == '~') {
      lines.emplace_back();
      continue;
    }
    if (static_cast<int>(lines.back().size()) >= inner) {
      // A blank at the break is dropped; otherwise the line's last word moves down.
      if (ch == ' ') {
        lines.emplace_back();
        continue;
      }
      std::string rest;
      size_t blank = lines.back().rfind(' ');
      if (blank != std::string::npos && blank > 0) {
        rest = lines.back().substr(blank + 1);
        lines.back().resize(blank);
      }
      lines.push_back(std::move(rest));
    }
    lines.back() += ch;
  }
  int maxLines = kScreenRows - 4;
  if (static_cast<int>(lines.size()) > maxLines) lines.resize(static_cast<size_t>(maxLines));
  int height = static_cast<int>(lines.size()) + 4;
  int left = (kScreenColumns - width) / 2 + 1, top = (kScreenRows - height) / 2 + 1;
  CellRect box{left, top, left + width - 1, top + height - 1};
  CellRect in{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};

  ScreenArea under = screen().saveArea(box);
  TextCursor cursorBefore = screen().cursor();
  screen().setCursor({});
  TextStyle style = StyleOf(colour);
  DrawFrame(screen(), kWholeScreen, box, impl_->border(2), "", style);
  FillClipped(screen(), kWholeScreen, in, ' ', style);
  for (size_t i = 0; i < lines.size(); ++i)
    PutText(screen(), in, in.left, in.top + static_cast<int>(i), lines[i], style);
  std::string label = "[" + std::string(button) + "]";
  int buttonColumn = in.left + (inner - static_cast<int>(label.size())) / 2;
  int buttonRow = in.bottom;
  PutText(screen(), in, buttonColumn, buttonRow, label, Opposite(style));
  CellRect buttonCells{buttonColumn, buttonRow, buttonColumn + static_cast<int>(label.size()) - 1,
                       buttonRow};

  console_.pressInfo(0);
  for (;;) {
    int key = console_.takeKey();
    if (key == kKeyEnter || key == kKeyEsc || key == ' ') break;
    if (key != 0) continue;
    ButtonInfo press = console_.pressInfo(0);
    if (press.count > 0 && Contains(buttonCells, CellColumn(press.x), CellRow(press.y))) break;
    if (press.count == 0) console_.idle();
  }
  screen().restoreArea(under);
  screen().setCursor(cursorBefore);
}

}  // namespace ui
