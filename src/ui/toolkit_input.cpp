// The line editor WINPUT: one text field edited in place inside a window.

#include <algorithm>
#include <cctype>

#include "ui/keys.h"
#include "ui/toolkit_impl.h"

namespace ui {

using namespace toolkit_detail;

namespace {

bool IsMoveKey(int key) {
  return key == kKeyUp || key == kKeyDown || key == kKeyPgUp || key == kKeyPgDn ||
         (key >= kKeyF1 && key <= kKeyF10 && key % 256 == 0);
}

bool IsTyped(int key) {
  return key >= 32 && key < 256 && key != 127;
}

// Position just after the last non-blank character, at most the last position.
int EndPosition(const std::string& text) {
  size_t last = text.find_last_not_of(' ');
  int end = last == std::string::npos ? 0 : static_cast<int>(last) + 1;
  return std::min(end, std::max(0, static_cast<int>(text.size()) - 1));
}

class FieldEditor {
 public:
  FieldEditor(Toolkit& kit, WindowState& window, const FieldEdit& field, std::string& text,
              int cursor)
      : kit_(kit), window_(window), field_(field), text_(text) {
    width_ = static_cast<int>(text.size());
    shown_ = field.shownWidth > 0 ? std::min(field.shownWidth, width_) : width_;
    cursor_ = std::clamp(cursor, 0, std::max(0, width_ - 1));
    clearOnType_ = field.clearOnFirstKey;
  }

  InputResult Run() {
    Console& console = kit_.console();
    console.pressInfo(0);  // a press made before the field opened is not for it
    insert_ = false;
    Draw(TextStyle::kReverse);
    InputResult result;
    for (;;) {
      if (int key = console.takeKey(); key != 0) {
        if (HandleKey(key, result)) break;
        continue;
      }
      if (ButtonInfo press = console.pressInfo(0); press.count > 0) {
        if (HandleClick(press, result)) break;
        continue;
      }
      console.idle();
    }
    result.cursor = cursor_;
    first_ = 0;  // a field left shows the start of its text
    Draw(StyleOf(window_.colour));
    // The text cursor goes back to what the window shows.
    TextCursor shown{};
    if (window_.cursorShown) {
      int column = std::min(window_.cursorColumn, std::max(0, Width(window_.interior) - 1));
      shown = {true, window_.interior.left + column, window_.interior.top + window_.cursorRow,
               false};
    }
    kit_.screen().setCursor(shown);
    return result;
  }

 private:
  bool Has(InputOption option) const { return field_.options.has(option); }

  void Draw(TextStyle style) {
    bool editing = style == TextStyle::kReverse;
    // A text longer than the field's cells scrolls so that the cursor stays in view.
    if (editing && shown_ < width_) {
      if (cursor_ < first_) first_ = cursor_;
      if (cursor_ >= first_ + shown_) first_ = cursor_ - shown_ + 1;
    }
    CellRect clip = window_.interior;
    std::string_view shown =
        std::string_view(text_).substr(static_cast<size_t>(first_), static_cast<size_t>(shown_));
    PutText(kit_.screen(), clip, field_.column, field_.row, shown, style);
    kit_.screen().setCursor({editing, field_.column + cursor_ - first_, field_.row, insert_});
  }

  void Changed() {
    clearOnType_ = false;
    Draw(TextStyle::kReverse);
  }

  // True when the key ends the input.
  bool HandleKey(int key, InputResult& result) {
    if (key == kKeyEnter) {
      result.status = InputStatus::Enter;
      return true;
    }
    if (key == kKeyEsc) {
      if (!field_.endKeys.has(EndOn::Esc)) return false;
      result = {InputStatus::EndKey, kKeyEsc, {}, 0};
      return true;
    }
    if ((key == kKeyTab || key == kKeyShiftTab) && Has(InputOption::EndOnTab)) {
      result = {InputStatus::EndKey, key, {}, 0};
      return true;
    }
    if (IsMoveKey(key) && Has(InputOption::EndOnMoveKeys)) {
      result = {InputStatus::EndKey, key, {}, 0};
      return true;
    }
    if (width_ == 0) return false;
    if (key == kKeyBackspace) {
      if (cursor_ > 0) {
        text_.erase(static_cast<size_t>(cursor_ - 1), 1);
        text_.push_back(' ');
        --cursor_;
      }
      Changed();
      return false;
    }
    if (IsTyped(key)) {
      Type(key);
      return false;
    }
    if (Has(InputOption::EditKeys)) EditKey(key);
    return false;
  }

  void Type(int key) {
    char ch = static_cast<char>(key);
    if (Has(InputOption::Capitals) && key < 128) ch = static_cast<char>(std::toupper(key));
    if (!field_.allowed.empty() && field_.allowed.find(ch) == std::string_view::npos) return;
    if (clearOnType_) {
      text_.assign(static_cast<size_t>(width_), ' ');
      cursor_ = 0;
    }
    size_t at = static_cast<size_t>(cursor_);
    if (insert_) {
      text_.insert(at, 1, ch);
      text_.pop_back();
    } else {
      text_[at] = ch;
    }
    cursor_ = std::min(cursor_ + 1, width_ - 1);
    Changed();
  }

  void EditKey(int key) {
    size_t at = static_cast<size_t>(cursor_);
    switch (key) {
      case kKeyHome:
        cursor_ = 0;
        break;
      case kKeyEnd:
        cursor_ = EndPosition(text_);
        break;
      case kKeyLeft:
        cursor_ = std::max(0, cursor_ - 1);
        break;
      case kKeyRight:
        cursor_ = std::min(width_ - 1, cursor_ + 1);
        break;
      case kKeyDel:
        text_.erase(at, 1);
        text_.push_back(' ');
        break;
      case kKeyIns:
        text_.insert(at, 1, ' ');
        text_.pop_back();
        break;
      case kKeyCtrlEnd:
        insert_ = !insert_;
        break;
      default:
        return;  // other keys are ignored
    }
    Changed();
  }

  // True when the click ends the input.
  bool HandleClick(const ButtonInfo& press, InputResult& result) {
    int column = CellColumn(press.x), row = CellRow(press.y);
    const CellRect& in = window_.interior;
    int visibleEnd = std::min(field_.column + shown_ - 1, in.right);
    if (row == field_.row && column >= field_.column && column <= visibleEnd) {
      cursor_ = first_ + column - field_.column;
      Changed();
      return false;
    }
    if (Contains(in, column, row)) {
      if (!Has(InputOption::ClickInside)) return false;
      result = {InputStatus::ClickInWindow, 0, {column - in.left, row - in.top}, 0};
      return true;
    }
    if (!Has(InputOption::ClickOutside)) return false;
    result.status =
        Contains(window_.outer, column, row) ? InputStatus::ClickFrame : InputStatus::ClickOutside;
    return true;
  }

  Toolkit& kit_;
  WindowState& window_;
  const FieldEdit& field_;
  std::string& text_;
  int width_ = 0;  // characters the field holds
  int shown_ = 0;  // cells it shows
  int first_ = 0;  // the character in its first cell
  int cursor_ = 0;
  bool insert_ = false;
  bool clearOnType_ = false;
};

}  // namespace

namespace toolkit_detail {

InputResult EditField(Toolkit& kit, WindowState& window, const FieldEdit& field, std::string& text,
                      int cursor) {
  return FieldEditor(kit, window, field, text, cursor).Run();
}

}  // namespace toolkit_detail

InputResult Toolkit::WINPUT(Window handle, std::string& text, int cursor, InputOptions options,
                            EndKeys endKeys, std::string_view allowed, int shownWidth) {
  WindowState* w = impl_->window(handle);
  // Without its window there is no field to edit: report it as left with Esc, which
  // every caller treats as "nothing entered".
  if (!w) return {InputStatus::EndKey, kKeyEsc, {}, cursor};
  FieldEdit field;
  field.column = w->interior.left + std::min(w->cursorColumn, std::max(0, Width(w->interior) - 1));
  field.row = w->interior.top + w->cursorRow;
  field.options = options;
  field.endKeys = endKeys;
  field.allowed = allowed;
  // A field that shows a default is taken over whole by the first character typed, as
  // a selected text is; a key that moves the cursor (or a click on the field) first
  // makes the text one to edit in place. A caller that puts the cursor into the text
  // asks for an edit in place from the start.
  field.clearOnFirstKey = !options.has(InputOption::KeepText) || cursor == 0;
  field.shownWidth = shownWidth;
  return EditField(*this, *w, field, text, cursor);
}

int Toolkit::WaitKey() {
  for (;;) {
    if (int key = console_.takeKey(); key != 0) return key;
    console_.idle();
  }
}

int Toolkit::WaitKeyOrClick() {
  // Only a press made during the wait counts.
  console_.pressInfo(0);
  console_.releaseInfo(0);
  for (;;) {
    if (int key = console_.takeKey(); key != 0) return key;
    if (console_.pressInfo(0).count != 0) break;
    console_.idle();
  }
  while (console_.releaseInfo(0).count == 0) console_.idle();
  return 0;
}

}  // namespace ui
