#pragma once
// Small helpers for the fixed-width texts of fields, lists and records: trimming,
// padding, and the zero bytes that unfilled record fields and directory names hold.
// The trims return views into their argument, so keep the argument alive.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace ui {

inline constexpr std::string_view kBlank = " ";
// Blanks and zero bytes: an unfilled record field ends in the latter.
inline constexpr std::string_view kBlankOrZero{" \0", 2};

// Whether `c` is one of `strip`: a loop, not find_first_not_of's memchr a character,
// since the sets are of a character or two and fields are trimmed by the million.
inline bool IsOneOfChars(char c, std::string_view strip) {
  for (char s : strip)
    if (c == s) return true;
  return false;
}

inline std::string_view TrimLeft(std::string_view text, std::string_view strip = kBlank) {
  size_t start = 0;
  while (start < text.size() && IsOneOfChars(text[start], strip)) ++start;
  return start == text.size() ? std::string_view{} : text.substr(start);
}

inline std::string_view TrimRight(std::string_view text, std::string_view strip = kBlank) {
  size_t end = text.size();
  while (end > 0 && IsOneOfChars(text[end - 1], strip)) --end;
  return end == 0 ? std::string_view{} : text.substr(0, end);
}

inline std::string_view Trim(std::string_view text, std::string_view strip = kBlank) {
  return TrimRight(TrimLeft(text, strip), strip);
}

// The text up to its first zero byte (all of it when it has none).
inline std::string_view UpToZero(std::string_view text) {
  return text.substr(0, text.find('\0'));
}

// Blank-filled on the right to at least `width` characters; never cut.
inline std::string PadRight(std::string_view text, size_t width) {
  std::string padded(text);
  if (padded.size() < width) padded.resize(width, ' ');
  return padded;
}

// Exactly `width` characters: cut, or blank-filled on the right.
inline std::string FitToWidth(std::string_view text, size_t width) {
  std::string fitted(text.substr(0, std::min(text.size(), width)));
  fitted.resize(width, ' ');
  return fitted;
}

// The text as a field shows it: each zero byte a blank.
inline std::string BlanksForZeros(std::string_view text) {
  std::string shown(text);
  std::replace(shown.begin(), shown.end(), '\0', ' ');
  return shown;
}

// a..z in capitals and every other byte as it is, whatever the locale: the names of
// files, options and the analyzer are plain ASCII.
inline char UpperCase(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = UpperCase(c);
  return upper;
}

// A text as a message or a line of standard error may show it: each control character
// (below 0x20, and 0x7F) as "?", so a name read from outside cannot move the cursor or
// ring the bell.
inline std::string Printable(std::string_view text) {
  std::string shown(text);
  for (char& c : shown) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) c = '?';
  }
  return shown;
}

}  // namespace ui
