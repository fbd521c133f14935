// Forms: text fields and buttons in a window, run until a button is chosen or Esc.

#include <algorithm>

#include "ui/keys.h"
#include "ui/toolkit_impl.h"

namespace ui {

using namespace toolkit_detail;

namespace {

std::string ButtonText(const FormItem& item) {
  return "[" + item.label + "]";
}

void DrawButton(Screen& screen, const WindowState& w, const FormItem& item, bool focused) {
  TextStyle style = StyleOf(item.colour);
  if (focused) style = style == TextStyle::kReverse ? TextStyle::kNormal : TextStyle::kReverse;
  PutText(screen, w.interior, w.interior.left + item.column, w.interior.top + item.row,
          ButtonText(item), style);
}

// Keeps the items in field-number order; a number given twice replaces the older item.
void AddItem(std::vector<FormItem>& items, FormItem item) {
  auto at = std::lower_bound(items.begin(), items.end(), item.number,
                             [](const FormItem& a, int number) { return a.number < number; });
  if (at != items.end() && at->number == item.number) {
    *at = std::move(item);
  } else {
    items.insert(at, std::move(item));
  }
}

// The item under a window place, and for a text field the cursor position the click
// asks for (0 on its label).
struct Hit {
  int index = -1;
  int cursor = 0;
};

Hit ItemAt(const std::vector<FormItem>& items, WindowPlace place) {
  for (size_t i = 0; i < items.size(); ++i) {
    const FormItem& item = items[i];
    if (item.row != place.row) continue;
    int start = item.column;
    int end = item.textColumn() + item.width() - 1;
    if (place.column < start || place.column > end) continue;
    return {static_cast<int>(i), std::max(0, place.column - item.textColumn())};
  }
  return {};
}

}  // namespace

void Toolkit::BeginForm(Window handle, int firstField) {
  impl_->formHandle = handle;
  impl_->formCurrent = firstField;
  impl_->formItems.clear();
}

void Toolkit::AddFormField(int number, WindowPlace at, int colour, std::string_view label,
                           std::string_view text, InputOptions options, std::string_view allowed) {
  FormItem item;
  item.number = number;
  item.column = at.column;
  item.row = at.row;
  item.colour = colour == 0 ? kColourNormal : colour;
  item.label = std::string(label);
  item.text = std::string(text);
  item.options = options;
  item.allowed = std::string(allowed);
  if (WindowState* w = impl_->window(impl_->formHandle)) {
    const CellRect& in = w->interior;
    PutText(screen(), in, in.left + at.column, in.top + at.row, item.label, StyleOf(item.colour));
    PutText(screen(), in, in.left + item.textColumn(), in.top + at.row, item.text,
            StyleOf(item.colour));
  }
  AddItem(impl_->formItems, std::move(item));
}

void Toolkit::AddFormButton(int number, WindowPlace at, int colour, std::string_view label) {
  FormItem item;
  item.number = number;
  item.button = true;
  item.column = at.column;
  item.row = at.row;
  item.colour = colour == 0 ? kColourNormal : colour;
  item.label = std::string(label);
  if (WindowState* w = impl_->window(impl_->formHandle)) DrawButton(screen(), *w, item, false);
  AddItem(impl_->formItems, std::move(item));
}

std::string Toolkit::FormText(int number) const {
  for (const FormItem& item : impl_->formItems)
    if (item.number == number) return item.text;
  return "";
}

FormResult Toolkit::RunForm(FormEnds ends) {
  Impl& m = *impl_;
  std::vector<FormItem>& items = m.formItems;
  WindowState* w = m.window(m.formHandle);
  // A form without its window or without fields has nothing to run: it ends as Esc.
  if (!w || items.empty()) return {FormStatus::Esc, 0, kKeyEsc};
  int count = static_cast<int>(items.size());
  int current = 0;
  for (int i = 0; i < count; ++i)
    if (items[static_cast<size_t>(i)].number == m.formCurrent) current = i;
  // The next run goes on where this one ends.
  auto end = [&](FormStatus status, int key = 0) {
    int number = items[static_cast<size_t>(current)].number;
    m.formCurrent = number;
    return FormResult{status, number, key};
  };
  int clickCursor = -1;  // set when a click chose the field and the cursor place

  auto next = [&] { current = (current + 1) % count; };
  auto previous = [&] { current = (current + count - 1) % count; };
  // A click at a window place: true when it activated a button.
  auto click = [&](WindowPlace place) {
    Hit hit = ItemAt(items, place);
    if (hit.index < 0) return false;
    current = hit.index;
    if (items[static_cast<size_t>(current)].button) return true;
    clickCursor = hit.cursor;
    return false;
  };
  const CellRect& in = w->interior;

  for (;;) {
    FormItem& item = items[static_cast<size_t>(current)];
    if (!item.button) {
      FieldEdit field;
      field.column = in.left + item.textColumn();
      field.row = in.top + item.row;
      // The move keys always move through a form, and a click inside the window comes
      // back here to be placed; a click outside ends the run only when it may.
      field.options = item.options | InputOption::EndOnMoveKeys | InputOption::ClickInside;
      if (!ends.has(FormEnd::ClickOutside))
        field.options = field.options.without(InputOption::ClickOutside);
      field.endKeys = EndOn::Esc;
      field.allowed = item.allowed;
      // Typed first, a character replaces the field's text; after a click on it, it edits
      // the text in place.
      field.clearOnFirstKey = clickCursor < 0;
      int cursor = std::max(clickCursor, 0);
      clickCursor = -1;
      if (w->cursorShown) {
        w->cursorColumn = item.textColumn();
        w->cursorRow = item.row;
      }
      InputResult r = EditField(*this, *w, field, item.text, cursor);
      switch (r.status) {
        case InputStatus::Enter:
          next();
          break;
        case InputStatus::EndKey:
          if (r.key == kKeyEsc) return end(FormStatus::Esc, kKeyEsc);
          if (r.key == kKeyTab || r.key == kKeyDown) {
            next();
          } else if (r.key == kKeyShiftTab || r.key == kKeyUp) {
            previous();
          } else if (ends.has(FormEnd::OtherKeys)) {
            return end(FormStatus::EndKey, r.key);
          }
          break;
        case InputStatus::ClickInWindow:
          if (click(r.place)) {
            DrawButton(screen(), *w, items[static_cast<size_t>(current)], false);
            return end(FormStatus::Activated);
          }
          break;
        case InputStatus::ClickOutside:
          return end(FormStatus::ClickOutside);
        case InputStatus::ClickFrame:
          break;
      }
      continue;
    }

    DrawButton(screen(), *w, item, true);
    screen().setCursor({});
    console_.pressInfo(0);
    // How the focus leaves the button.
    enum class Leave { kStays, kActivated, kEsc, kMovedOn, kClickOutside };
    Leave leave = Leave::kStays;
    while (leave == Leave::kStays) {
      int key = console_.takeKey();
      if (key == kKeyEnter || key == ' ') {
        leave = Leave::kActivated;
      } else if (key == kKeyEsc) {
        leave = Leave::kEsc;
      } else if (key == kKeyTab || key == kKeyDown || key == kKeyRight) {
        next();
        leave = Leave::kMovedOn;
      } else if (key == kKeyShiftTab || key == kKeyUp || key == kKeyLeft) {
        previous();
        leave = Leave::kMovedOn;
      } else if (key != 0) {
        continue;  // other keys do nothing on a button
      } else if (ButtonInfo press = console_.pressInfo(0); press.count > 0) {
        int column = CellColumn(press.x), row = CellRow(press.y);
        if (!Contains(w->outer, column, row) && ends.has(FormEnd::ClickOutside)) {
          leave = Leave::kClickOutside;
          break;
        }
        if (!Contains(in, column, row)) continue;
        int before = current;
        if (click({column - in.left, row - in.top}))
          leave = Leave::kActivated;
        else if (current != before)
          leave = Leave::kMovedOn;
      } else {
        console_.idle();
      }
    }
    DrawButton(screen(), *w, item, false);
    if (leave == Leave::kActivated) return end(FormStatus::Activated);
    if (leave == Leave::kEsc) return end(FormStatus::Esc, kKeyEsc);
    if (leave == Leave::kClickOutside) return end(FormStatus::ClickOutside);
  }
}

int Toolkit::AskButtons(CellRect outer, WindowPlace captionAt, std::string_view caption,
                        std::span<const QuestionButton> buttons) {
  constexpr Window handle = Window::Dialog;
  constexpr int kButtonRow = 3;
  OpenWindow(outer, 2, kColourNormal, "", handle);
  WriteAt(handle, captionAt, kColourNormal, caption);
  MouseShow();
  // Buttons are form fields 1, 2, ...: the index of the one chosen is its number - 1.
  BeginForm(handle, 1);
  for (size_t i = 0; i < buttons.size(); ++i)
    AddFormButton(static_cast<int>(i) + 1, {buttons[i].column, kButtonRow}, kColourNormal,
                  buttons[i].label);
  FormResult result = RunForm();
  int chosen = kNoEntry;
  if (result.status == FormStatus::Activated && result.field >= 1 &&
      result.field <= static_cast<int>(buttons.size()))
    chosen = result.field - 1;
  CloseWindow(handle);
  return chosen;
}

}  // namespace ui
