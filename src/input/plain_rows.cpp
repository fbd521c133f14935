#include "input/plain_rows.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <span>
#include <utility>

#include "input/band_fields.h"

namespace input {

namespace {

// The levels of a tenth of a dB (as most meters write them), 0.0 to 250.0 dB, as
// PlainValue makes them: a division waits for its result, a table does not.
const std::array<float, 2501> kTenths = [] {
  std::array<float, 2501> tenths{};
  for (size_t i = 0; i < tenths.size(); ++i)
    tenths[i] = static_cast<float>(PlainValue({static_cast<uint64_t>(i), 1, false}));
  return tenths;
}();

// The level of a plain decimal within kLargestCsvLevel, as PlainValue gives it.
float LevelOf(const PlainDigits& read) {
  if (read.fraction == 1) {
    const float level = kTenths[read.mantissa];
    return read.negative ? -level : level;
  }
  return static_cast<float>(PlainValue(read));
}

bool Digit(char c) {
  return static_cast<unsigned>(c - '0') < 10;
}

// Eight bytes as one word, the first the lowest (on a little-endian machine only).
constexpr bool kWords = std::endian::native == std::endian::little;
constexpr uint64_t kOnes = 0x0101010101010101;

uint64_t Word(const char* at) {
  uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// The high bit of each byte of `digits` (a word less '0' in every byte) that is no
// digit 0 to 9.
uint64_t NotDigits(uint64_t digits) {
  return (((digits & 0x7F7F7F7F7F7F7F7F) + 0x7676767676767676) | digits) & 0x8080808080808080;
}

// What ReadPlainRow reads; `kChecked`: every byte read is checked to lie before `end`;
// else a line feed is known to come before it, and every loop stops there.
template <bool kChecked>
size_t ScanPlainRow(const char* const begin, const char* const end, char separator,
                    std::span<const int16_t> kinds, const bool* stops, bool mayGoOn, float* bands,
                    float* others, std::string_view* fields) {
  auto within = [end](const char* at) { return !kChecked || at < end; };
  const bool decimalComma = separator != ',';
  auto point = [decimalComma](char c) { return c == '.' || (c == ',' && decimalComma); };
  const size_t count = kinds.size();
  const char* p = begin;
  bool any = false;
  for (size_t column = 0; column < count; ++column) {
    const char* const field = p;
    const int kind = kinds[column];
    if (kind == PlainColumns::kText) {
      if (within(p) && *p == '"') return 0;
      while (within(p) && !stops[static_cast<unsigned char>(*p)]) ++p;
      fields[column] = std::string_view(field, static_cast<size_t>(p - field));
    } else {
      float* const level = kind >= 0 ? &bands[kind] : &others[-2 - kind];
      // The usual shapes, "62.3", "7.5", "105.2", told at once from a word of the text
      // (a digit or no digit in each byte): one branch a field, well foreseen when a
      // file's levels are alike.
      uint64_t tenths = 0;
      ptrdiff_t length = 0;
      if (kWords && end - p >= 8) {
        const uint64_t digits = Word(p) ^ (kOnes * '0');
        const uint64_t other = NotDigits(digits);  // the high bit of each byte that is not
        auto digit = [digits](int i) { return (digits >> (8 * i)) & 0xFF; };
        if ((other & 0x80'80'80'80'80) == 0x80'00'80'00'00 && point(p[2])) {  // "62.3"
          tenths = digit(0) * 100 + digit(1) * 10 + digit(3);
          length = 4;
        } else if ((other & 0x80'80'80'80) == 0x80'00'80'00 && point(p[1])) {  // "7.5"
          tenths = digit(0) * 10 + digit(2);
          length = 3;
        } else if ((other & 0x80'80'80'80'80'80) == 0x80'00'80'00'00'00 && point(p[3])) {
          tenths = digit(0) * 1000 + digit(1) * 100 + digit(2) * 10 + digit(4);  // "105.2"
          length = 5;
        }
      }
      if (length) {
        if (tenths == 0 || tenths >= kTenths.size()) return 0;
        *level = kTenths[tenths];
        p += length;
      } else {
        // Any other plain decimal, as ScanPlainDecimal reads it, digit by digit.
        PlainDigits read;
        if (within(p) && (*p == '-' || *p == '+')) read.negative = *p++ == '-';
        const char* const whole = p;
        while (within(p) && Digit(*p))
          read.mantissa = read.mantissa * 10 + static_cast<uint64_t>(*p++ - '0');
        ptrdiff_t figures = p - whole;
        if (within(p) && point(*p)) {
          const char* const first = ++p;
          while (within(p) && Digit(*p))
            read.mantissa = read.mantissa * 10 + static_cast<uint64_t>(*p++ - '0');
          read.fraction = p - first;
          figures += read.fraction;
        }
        if (p != field) {  // an empty field is a level not given
          if (figures == 0 || figures > 15 || read.mantissa == 0 ||
              read.mantissa > kLargestPlainMantissa[static_cast<size_t>(read.fraction)])
            return 0;
          *level = LevelOf(read);
        }
      }
      any = any || (kind >= 0 && p != field);
    }
    // Each field ends at the separator, the last at the line's end.
    if (!within(p)) return 0;
    if (column + 1 < count) {
      if (*p != separator) return 0;
      ++p;
    }
  }
  if (*p == '\n') {
    ++p;
  } else if (*p == '\r') {
    ++p;
    if (p < end && *p == '\n') ++p;
  } else {
    return 0;  // more fields than columns
  }
  // A record that reaches the end of a piece may go on in the next.
  if ((mayGoOn && p == end) || !any) return 0;
  return static_cast<size_t>(p - begin);
}

}  // namespace

PlainColumns::PlainColumns(char separator, std::vector<int16_t> kinds)
    : separator_(separator), kinds_(std::move(kinds)) {
  stops_[static_cast<unsigned char>(separator_)] = true;
  stops_['\n'] = stops_['\r'] = true;
}

size_t ReadPlainRow(std::string_view text, bool mayGoOn, bool lineFeedAhead,
                    const PlainColumns& columns, float* bands, float* others,
                    std::string_view* fields) {
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  if (columns.kinds_.empty()) return 0;
  // A "#" section ends the table: the general reader says so.
  const char* p = begin;
  while (p < end && *p == ' ') ++p;
  if (p < end && *p == '#') return 0;
  // A file of CR line ends is checked byte by byte.
  if (lineFeedAhead)
    return ScanPlainRow<false>(begin, end, columns.separator_, columns.kinds_,
                               columns.stops_.data(), mayGoOn, bands, others, fields);
  return ScanPlainRow<true>(begin, end, columns.separator_, columns.kinds_, columns.stops_.data(),
                            mayGoOn, bands, others, fields);
}

}  // namespace input
