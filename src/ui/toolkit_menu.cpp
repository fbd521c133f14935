// The menu bar on the top row and its pull-down menus.

#include <algorithm>
#include <cctype>

#include "ui/keys.h"
#include "ui/toolkit_impl.h"

namespace ui {

using namespace toolkit_detail;

namespace {

constexpr CellRect kWholeScreen{};

// The first letter of an item, after its leading blanks, in capitals; 0 for none.
int FirstLetter(const std::string& item) {
  for (char ch : item)
    if (ch != ' ') return std::toupper(static_cast<unsigned char>(ch));
  return 0;
}

int MenuWithAltCode(const std::vector<MenuState>& menus, int key) {
  if (key == 0) return 0;
  for (size_t i = 0; i < menus.size(); ++i)
    if (menus[i].altCode == key) return static_cast<int>(i) + 1;
  return 0;
}

// Draws the bar; the title of the open menu (if any) stands out in the opposite video.
void DrawBar(Screen& screen, const ToolkitState& m) {
  TextStyle style = StyleOf(m.barColour);
  screen.fillCells({1, m.barRow, kScreenColumns, m.barRow}, ' ', style);
  for (size_t i = 0; i < m.menus.size(); ++i) {
    const MenuState& menu = m.menus[i];
    bool open = m.openMenu == static_cast<int>(i) + 1;
    PutText(screen, kWholeScreen, menu.column - 1, m.barRow, " " + menu.title + " ",
            open ? Opposite(style) : style);
  }
}

void DrawItems(Screen& screen, const ToolkitState& m) {
  const MenuState& menu = m.menus[static_cast<size_t>(m.openMenu - 1)];
  const CellRect& box = m.pullDownRect;
  CellRect in{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};
  int width = Width(in);
  for (size_t i = 0; i < menu.items.size(); ++i) {
    std::string text = menu.items[i];
    text.resize(static_cast<size_t>(std::max(width, 0)), ' ');
    bool lit = static_cast<int>(i) + 1 == m.highlighted;
    TextStyle style = StyleOf(lit ? menu.highlightColour : menu.colour);
    if (i < menu.dimmed.size() && menu.dimmed[i])
      style = static_cast<TextStyle>(static_cast<uint8_t>(style) | 2);
    PutText(screen, in, in.left, in.top + static_cast<int>(i), text, style);
  }
}

// The item (1-based) under a screen cell of the open pull-down, or 0.
int ItemAt(const ToolkitState& m, int column, int row) {
  if (m.openMenu == 0) return 0;
  const CellRect& box = m.pullDownRect;
  if (column <= box.left || column >= box.right || row <= box.top || row >= box.bottom) return 0;
  int item = row - box.top;
  int count = static_cast<int>(m.menus[static_cast<size_t>(m.openMenu - 1)].items.size());
  return item <= count ? item : 0;
}

// The menu (1-based) whose title covers a screen cell of the bar, or 0.
int TitleAt(const ToolkitState& m, int column, int row) {
  if (!m.barShown || row != m.barRow) return 0;
  for (size_t i = 0; i < m.menus.size(); ++i) {
    const MenuState& menu = m.menus[i];
    if (column >= menu.column - 1 && column <= menu.column + static_cast<int>(menu.title.size()))
      return static_cast<int>(i) + 1;
  }
  return 0;
}

}  // namespace

void Toolkit::DefineMenuBar(int place, int count, int colour, std::span<const int> altCodes,
                            std::span<const std::string> titles) {
  Impl& m = *impl_;
  m.barRow = std::clamp(place + 1, 1, kScreenRows);
  m.barColour = colour;
  m.menus.clear();
  m.openMenu = 0;
  size_t n = std::min({static_cast<size_t>(std::max(count, 0)), titles.size(), size_t{10}});
  int column = 1;
  for (size_t i = 0; i < n; ++i) {
    MenuState menu;
    menu.title = titles[i];
    menu.altCode = i < altCodes.size() ? altCodes[i] : 0;
    // Two blanks before every title: "  File  Edit  Graph ...".
    menu.column = column + 2;
    column = menu.column + static_cast<int>(menu.title.size());
    m.menus.push_back(std::move(menu));
  }
}

void Toolkit::DefinePullDown(int menu, int count, int style, int colour, int highlightColour, int,
                             std::span<const int>, std::span<const std::string> items) {
  Impl& m = *impl_;
  if (menu < 1 || menu > static_cast<int>(m.menus.size())) return;
  MenuState& target = m.menus[static_cast<size_t>(menu - 1)];
  size_t n = std::min({static_cast<size_t>(std::max(count, 0)), items.size(), size_t{16}});
  target.items.assign(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(n));
  target.style = style;
  target.colour = colour;
  // The highlighted item must stand out even when both colours are the same.
  target.highlightColour =
      StyleOf(highlightColour) == StyleOf(colour)
          ? (StyleOf(colour) == TextStyle::kReverse ? kColourNormal : kColourReverse)
          : highlightColour;
}

void Toolkit::SetMenuItemDimmed(int menu, int item, bool dimmed) {
  Impl& m = *impl_;
  if (menu < 1 || menu > static_cast<int>(m.menus.size())) return;
  MenuState& target = m.menus[static_cast<size_t>(menu - 1)];
  if (item < 1 || item > static_cast<int>(target.items.size())) return;
  target.dimmed.resize(target.items.size(), false);
  target.dimmed[static_cast<size_t>(item - 1)] = dimmed;
  if (m.openMenu == menu) DrawItems(screen(), m);
}

void Toolkit::ShowMenuBar() {
  Impl& m = *impl_;
  if (!m.barShown) m.underBar = screen().saveArea({1, m.barRow, kScreenColumns, m.barRow});
  m.barShown = true;
  DrawBar(screen(), m);
}

namespace {

void ClosePullDown(Screen& screen, ToolkitState& m) {
  if (m.openMenu == 0) return;
  screen.restoreArea(m.underPullDown);
  m.underPullDown = {};
  m.openMenu = 0;
  m.highlighted = 0;
  if (m.barShown) DrawBar(screen, m);
}

void OpenPullDown(Screen& screen, ToolkitState& m, int menu) {
  ClosePullDown(screen, m);
  if (menu < 1 || menu > static_cast<int>(m.menus.size())) return;
  const MenuState& pull = m.menus[static_cast<size_t>(menu - 1)];
  int width = static_cast<int>(pull.title.size()) + 2;
  for (const std::string& item : pull.items)
    width = std::max(width, static_cast<int>(item.size()) + 1);
  width = std::min(width, kScreenColumns - 2);
  int left = pull.column - 2;
  left = std::clamp(left, 1, kScreenColumns - width - 1);
  int top = m.barRow + 1;
  m.pullDownRect = {left, top, left + width + 1, top + static_cast<int>(pull.items.size()) + 1};
  m.underPullDown = screen.saveArea(m.pullDownRect);
  m.openMenu = menu;
  m.highlighted = pull.items.empty() ? 0 : 1;
  TextStyle style = StyleOf(pull.colour);
  const CellRect& r = m.pullDownRect;
  DrawFrame(screen, kWholeScreen, r, m.border(pull.style), "", style);
  FillClipped(screen, kWholeScreen, {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, ' ', style);
  DrawItems(screen, m);
  if (m.barShown) DrawBar(screen, m);
}

void Highlight(Screen& screen, ToolkitState& m, int item) {
  if (m.openMenu == 0 || item == m.highlighted) return;
  m.highlighted = item;
  DrawItems(screen, m);
}

MenuPoll Choose(Screen& screen, ToolkitState& m) {
  MenuPoll poll{MenuEvent::Chosen, m.openMenu, m.highlighted, 0};
  ClosePullDown(screen, m);
  return poll;
}

MenuPoll MenuKey(Screen& screen, ToolkitState& m, int key) {
  for (const ToolkitState::HotKey& hot : m.hotKeys) {
    if (hot.key != key) continue;
    ClosePullDown(screen, m);
    return {MenuEvent::Chosen, hot.menu, hot.item, 0};
  }
  int altMenu = MenuWithAltCode(m.menus, key);
  if (m.openMenu == 0) {
    if (altMenu != 0) {
      OpenPullDown(screen, m, altMenu);
      return {};
    }
    if (key == kKeyF10 && !m.menus.empty()) {
      // F10 goes to the menu bar, as on most programs of the PC: the first menu opens.
      OpenPullDown(screen, m, 1);
      return {};
    }
    return {MenuEvent::OtherKey, 0, 0, key};
  }
  int menus = static_cast<int>(m.menus.size());
  int count = static_cast<int>(m.menus[static_cast<size_t>(m.openMenu - 1)].items.size());
  if (altMenu != 0) {
    if (altMenu != m.openMenu) OpenPullDown(screen, m, altMenu);
    return {};
  }
  switch (key) {
    case kKeyEsc:
      ClosePullDown(screen, m);
      return {};
    case kKeyEnter:
      if (m.highlighted == 0) return {};
      return Choose(screen, m);
    case kKeyUp:
      if (count > 0) Highlight(screen, m, m.highlighted <= 1 ? count : m.highlighted - 1);
      return {};
    case kKeyDown:
      if (count > 0) Highlight(screen, m, m.highlighted >= count ? 1 : m.highlighted + 1);
      return {};
    case kKeyLeft:
      OpenPullDown(screen, m, m.openMenu <= 1 ? menus : m.openMenu - 1);
      return {};
    case kKeyRight:
      OpenPullDown(screen, m, m.openMenu >= menus ? 1 : m.openMenu + 1);
      return {};
    default:
      break;
  }
  if (key > 32 && key < 256) {
    int letter = std::toupper(key);
    const auto& items = m.menus[static_cast<size_t>(m.openMenu - 1)].items;
    for (int step = 1; step <= count; ++step) {
      int item = (m.highlighted - 1 + step) % count + 1;
      if (FirstLetter(items[static_cast<size_t>(item - 1)]) == letter) {
        Highlight(screen, m, item);
        break;
      }
    }
  }
  return {};
}

}  // namespace

void Toolkit::HideMenuBar() {
  Impl& m = *impl_;
  ClosePullDown(screen(), m);
  if (m.barShown) screen().restoreArea(m.underBar);
  m.barShown = false;
  m.underBar = {};
}

MenuPoll Toolkit::PollMenuBar() {
  Impl& m = *impl_;
  if (m.menus.empty()) {
    int key = console_.takeKey();
    return key != 0 ? MenuPoll{MenuEvent::OtherKey, 0, 0, key} : MenuPoll{};
  }
  // Keys first, every one that is waiting until one of them does something; the mouse
  // counters then wait for the next poll.
  if (console_.keyWaiting()) {
    MenuPoll poll;
    while (poll.event == MenuEvent::None && console_.keyWaiting())
      poll = MenuKey(screen(), m, console_.takeKey());
    return poll;
  }

  ButtonInfo press = console_.pressInfo(0);
  ButtonInfo release = console_.releaseInfo(0);
  MouseStatus mouse = console_.mouseState();
  if (press.count > 0) {
    int column = CellColumn(press.x), row = CellRow(press.y);
    if (int menu = TitleAt(m, column, row); menu != 0) {
      if (menu != m.openMenu) OpenPullDown(screen(), m, menu);
    } else if (int item = ItemAt(m, column, row); item != 0) {
      Highlight(screen(), m, item);
    } else {
      ClosePullDown(screen(), m);
    }
  }
  // Dragging with the button held highlights the item under the pointer.
  bool held = (mouse.buttons & 1) != 0;
  if (held && m.openMenu != 0) {
    if (int item = ItemAt(m, CellColumn(mouse.x), CellRow(mouse.y)); item != 0)
      Highlight(screen(), m, item);
  }
  // A release over an item chooses it; a release that came before a new press of a
  // button still held is stale.
  if (release.count > 0 && !held && m.openMenu != 0) {
    if (int item = ItemAt(m, CellColumn(release.x), CellRow(release.y)); item != 0) {
      Highlight(screen(), m, item);
      return Choose(screen(), m);
    }
  }
  return {};
}

void Toolkit::SetMenuHotKey(int key, int menu, int item) {
  impl_->hotKeys.push_back({key, menu, item});
}

bool Toolkit::IsMenuKey(int key) const {
  if (key == kKeyF10) return !impl_->menus.empty();
  for (const ToolkitState::HotKey& hot : impl_->hotKeys)
    if (hot.key == key) return true;
  return MenuWithAltCode(impl_->menus, key) != 0;
}

MenuChoice Toolkit::WaitMenuChoice(const std::function<void(int key)>& otherKey) {
  for (;;) {
    MenuPoll poll = PollMenuBar();
    switch (poll.event) {
      case MenuEvent::Chosen:
        return {poll.menu, poll.item};
      case MenuEvent::OtherKey:
        if (otherKey) otherKey(poll.key);
        break;
      case MenuEvent::None:
        console_.idle();
        break;
    }
  }
}

}  // namespace ui
