#include "ui/keys.h"

#include <cctype>

namespace ui {
namespace {
// Scan codes of A..Z on the PC keyboard.
constexpr int kLetterScanCodes[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                      0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                      0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
}  // namespace

int AltKeyCode(char letter) {
  int c = std::toupper(static_cast<unsigned char>(letter));
  if (c < 'A' || c > 'Z') return 0;
  return kLetterScanCodes[c - 'A'] * 256;
}

}  // namespace ui
