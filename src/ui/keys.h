#pragma once
// PC keyboard codes: a character key gives its code, a key without a character its
// scan code x 256.

namespace ui {

inline constexpr int kKeyBackspace = 8;
inline constexpr int kKeyTab = 9;
inline constexpr int kKeyEnter = 13;
inline constexpr int kKeyEsc = 27;
inline constexpr int kKeyShiftTab = 0x0F00;
inline constexpr int kKeyF1 = 0x3B00;  // F1..F10 are 0x3B00..0x4400
inline constexpr int kKeyF10 = 0x4400;
inline constexpr int kKeyHome = 0x4700;
inline constexpr int kKeyUp = 0x4800;
inline constexpr int kKeyPgUp = 0x4900;
inline constexpr int kKeyLeft = 0x4B00;
inline constexpr int kKeyRight = 0x4D00;
inline constexpr int kKeyEnd = 0x4F00;
inline constexpr int kKeyDown = 0x5000;
inline constexpr int kKeyPgDn = 0x5100;
inline constexpr int kKeyIns = 0x5200;
inline constexpr int kKeyDel = 0x5300;
inline constexpr int kKeyCtrlEnd = 0x7500;

inline constexpr int FunctionKey(int n) {
  return kKeyF1 + (n - 1) * 0x100;
}

// Alt + a letter: the letter's scan code x 256 (Alt-F 0x2100, Alt-Q 0x1000); 0 for others.
int AltKeyCode(char letter);

}  // namespace ui
