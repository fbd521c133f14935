#include "ui/console.h"

#include <algorithm>

namespace ui {

void Console::mouseMovedTo(int x, int y) {
  mouse_.x = std::clamp(x, 0, kScreenWidth - 1);
  mouse_.y = std::clamp(y, 0, kScreenHeight - 1);
}

void Console::mouseButton(int button, bool down) {
  if (button < 0 || button > 2) return;
  int bit = 1 << button;
  bool wasDown = (mouse_.buttons & bit) != 0;
  if (down == wasDown) return;
  ButtonInfo& info = down ? presses_[button] : releases_[button];
  ++info.count;
  info.x = mouse_.x;
  info.y = mouse_.y;
  mouse_.buttons = down ? (mouse_.buttons | bit) : (mouse_.buttons & ~bit);
}

int Console::takeKey() {
  if (keys_.empty()) return 0;
  int key = keys_.front();
  keys_.pop_front();
  return key;
}

bool Console::takeKeysThrough(int code) {
  auto found = std::find(keys_.begin(), keys_.end(), code);
  if (found == keys_.end()) return false;
  keys_.erase(keys_.begin(), found + 1);
  return true;
}

ButtonInfo Console::pressInfo(int button) {
  if (button < 0 || button > 2) return {};
  ButtonInfo info = presses_[button];
  presses_[button].count = 0;
  return info;
}

ButtonInfo Console::releaseInfo(int button) {
  if (button < 0 || button > 2) return {};
  ButtonInfo info = releases_[button];
  releases_[button].count = 0;
  return info;
}

void Console::moveMouseTo(int x, int y) {
  mouseMovedTo(x, y);
  if (backend_) backend_->warpPointer(mouse_.x, mouse_.y);
}

void Console::showMouse() {
  if (backend_) backend_->setPointerVisible(true);
}

void Console::hideMouse() {
  if (backend_) backend_->setPointerVisible(false);
}

void Console::idle() {
  ++idleCount_;
  // Without a backend nothing can ever arrive: end instead of spinning.
  if (!backend_) throw EndOfRun{3, false};
  backend_->waitForInput(*this, std::nullopt);
  if (closeRequested_) handleClose();
}

void Console::idleFor(std::chrono::milliseconds limit) {
  ++idleCount_;
  if (!backend_) throw EndOfRun{3, false};
  backend_->waitForInput(*this, std::max(limit, std::chrono::milliseconds(0)));
  if (closeRequested_) handleClose();
}

void Console::handleClose() {
  closeRequested_ = false;
  if (inCloseHandler_) return;
  if (!onClose_) throw EndOfRun{0, true};
  inCloseHandler_ = true;
  try {
    onClose_();
  } catch (...) {
    inCloseHandler_ = false;
    throw;
  }
  inCloseHandler_ = false;
}

}  // namespace ui
