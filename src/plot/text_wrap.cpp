#include "plot/text_wrap.h"

namespace plot {
namespace {

// The byte where the UTF-8 character after `at` starts.
size_t NextCharacter(std::string_view text, size_t at) {
  ++at;
  while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
  return at;
}

// One paragraph (no new line) into `lines`.
void WrapParagraph(std::string_view text, encode::Font font, double room,
                   const TextMeasure& measure, std::vector<std::string>& lines) {
  std::string line;
  auto fits = [&](std::string_view candidate) { return measure(candidate, font) <= room; };
  size_t at = 0;
  while (at < text.size()) {
    if (text[at] == ' ') {
      ++at;
      continue;
    }
    size_t end = text.find(' ', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view word = text.substr(at, end - at);
    at = end;
    const std::string joined = line.empty() ? std::string(word) : line + " " + std::string(word);
    if (fits(joined)) {
      line = joined;
      continue;
    }
    if (!line.empty()) lines.push_back(std::move(line));
    line.clear();
    // A word wider than the line goes in pieces, as many characters as fit.
    while (!fits(word)) {
      size_t keep = NextCharacter(word, 0);  // at least one character a line
      while (keep < word.size() && fits(word.substr(0, NextCharacter(word, keep))))
        keep = NextCharacter(word, keep);
      if (keep >= word.size()) break;
      lines.emplace_back(word.substr(0, keep));
      word = word.substr(keep);
    }
    line = std::string(word);
  }
  lines.push_back(std::move(line));
}

}  // namespace

std::vector<std::string> WrapText(std::string_view utf8, encode::Font font, double room,
                                  const TextMeasure& measure) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    const size_t end = utf8.find('\n', start);
    std::string_view paragraph =
        utf8.substr(start, end == std::string_view::npos ? end : end - start);
    if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
    WrapParagraph(paragraph, font, room, measure, lines);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

std::string FitText(std::string_view utf8, encode::Font font, double room,
                    const TextMeasure& measure) {
  if (measure(utf8, font) <= room) return std::string(utf8);
  const std::string_view kEllipsis = "\u2026";
  size_t keep = 0;
  while (keep < utf8.size()) {
    const size_t next = NextCharacter(utf8, keep);
    if (measure(std::string(utf8.substr(0, next)) + std::string(kEllipsis), font) > room) break;
    keep = next;
  }
  return std::string(utf8.substr(0, keep)) + std::string(kEllipsis);
}

}  // namespace plot
