/*
 * Checks bytes for well-formed UTF-8 a sequence at a time, and makes names printable. The
 * whole-text check repeats the single-sequence one, and its answer decides whether a name is kept
 * or converted from code page 437.
 */
#include "batch/name_text.h"

#include "ui/cp437.h"
#include "ui/text.h"

namespace batch {

size_t Utf8Length(std::string_view text) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  // Reads the first byte unasked, so the text must not be empty; IsUtf8 calls only while bytes
  // remain.
  unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  // C0 and C1 are left out because they could only begin overlong forms.
  size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                  : lead >= 0xE0 && lead <= 0xEF ? 3
                  : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                 : 0;
  if (length == 0 || text.size() < length) return 0;
  for (size_t i = 1; i < length; ++i)
    if ((byte(i) & 0xC0) != 0x80) return 0;
  unsigned char second = byte(1);
  if (lead == 0xE0 && second < 0xA0) return 0;  // overlong
  if (lead == 0xED && second > 0x9F) return 0;  // a surrogate
  if (lead == 0xF0 && second < 0x90) return 0;  // overlong
  if (lead == 0xF4 && second > 0x8F) return 0;  // above U+10FFFF
  return length;
}

bool IsUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    size_t length = Utf8Length(text.substr(i));
    if (length == 0) return false;
    i += length;
  }
  return true;
}

std::string NameText(std::string_view name) {
  std::string shown = ui::Printable(name);
  return IsUtf8(shown) ? shown : ui::Cp437ToUtf8(shown);
}

}  // namespace batch
