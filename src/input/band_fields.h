#pragma once
// The fields of a meter's export as band data reads them: band names in the many
// spellings meters write ("LZeq 1.25kHz", "1/3 Oct 100 Hz", "63 Hz [dB]", "31,5 Hz",
// "1k"), levels with their placeholders and flags, quantities ("LAeq", "LZF90") and
// their weightings, and dates and times.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/bands.h"

namespace input {

// The nominal 1/3-octave centres a CSV may hold, 10 Hz (index 0) to 20 kHz (33): the
// thirds of core/bands.h.
inline constexpr int kCsvBandCount = core::kThirdCount;
extern const std::array<std::string_view, kCsvBandCount> csvBandNames;  // "10" ... "20000"

// Levels in dB beyond this, either way, are refused as no measurement.
inline constexpr float kLargestCsvLevel = 250.0f;

bool SameWord(std::string_view a, std::string_view b);

// A number as a meter or a spreadsheet writes it: blanks around it, a "+", a decimal
// point or a decimal comma ("31,5"; thousands separators are not written in levels or
// band names). Infinite and NaN come back as such; nullopt when it is no number. A
// number too small for a double ("1e-400") is 0 with `*tooSmall` set.
std::optional<double> NumberOf(std::string_view field, bool* tooSmall = nullptr);

// The digits of a plain decimal ("62.3", "-0,04", "+5"): a sign, at most 15 digits and
// a decimal point or comma, no exponent, as one integer and the count of digits after
// the point. nullopt for any other text.
struct PlainDigits {
  uint64_t mantissa = 0;  // below 10^15
  ptrdiff_t fraction = 0;
  bool negative = false;
};
inline std::optional<PlainDigits> ScanPlainDecimal(std::string_view text) {
  const char* at = text.data();
  const char* const end = at + text.size();
  PlainDigits read;
  if (at < end && (*at == '-' || *at == '+')) read.negative = *at++ == '-';
  auto digit = [](char c) { return static_cast<unsigned>(c - '0') < 10; };
  const char* whole = at;
  while (at < end && digit(*at))
    read.mantissa = read.mantissa * 10 + static_cast<uint64_t>(*at++ - '0');
  ptrdiff_t digits = at - whole;
  if (at < end && (*at == '.' || *at == ',')) {
    const char* first = ++at;
    while (at < end && digit(*at))
      read.mantissa = read.mantissa * 10 + static_cast<uint64_t>(*at++ - '0');
    read.fraction = at - first;
    digits += read.fraction;
  }
  if (at != end || digits == 0 || digits > 15) return std::nullopt;
  return read;
}

// Both the mantissa (below 10^15) and the power are exact doubles, so their quotient
// is the correctly rounded value, as from_chars gives it.
inline double PlainValue(const PlainDigits& read) {
  static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  double value = static_cast<double>(read.mantissa) / kPowers[read.fraction];
  return read.negative ? -value : value;
}

// A plain decimal: the value from_chars gives, read faster; nullopt for any other
// text. Inline: a logged file holds millions of them, read one by one.
inline std::optional<double> PlainDecimal(std::string_view text) {
  auto read = ScanPlainDecimal(text);
  if (!read) return std::nullopt;
  return PlainValue(*read);
}

// A plain decimal as a band level is taken at once: what PlainDecimal reads, when it
// is not 0 and no farther from 0 than kLargestCsvLevel, into `level` as a float; false
// for any other text (ReadLevelField reads it then). The tests on the value are made
// on the digits, exactly (at most 15 digits: no quotient rounds across 0 or 250 dB),
// so they need not wait for the division.
// kLargestCsvLevel (250 dB) in units of the last digit, for 0 to 15 digits after the
// point.
inline constexpr auto kLargestPlainMantissa = [] {
  std::array<uint64_t, 16> largest{};
  uint64_t value = 250;
  for (uint64_t& l : largest) l = value, value *= 10;
  return largest;
}();
inline bool PlainLevel(std::string_view text, float& level) {
  auto read = ScanPlainDecimal(text);
  if (!read || read->mantissa == 0 ||
      read->mantissa > kLargestPlainMantissa[static_cast<size_t>(read->fraction)])
    return false;
  level = static_cast<float>(PlainValue(*read));
  return true;
}

// A column name that names a band: the quantity written before the centre ("LZeq" of
// "LZeq 63Hz"; empty when none) and the band's index, or -1 when the name is a number
// that is no nominal centre. nullopt when the name holds no frequency.
struct BandName {
  std::string quantity;
  int index = -1;
};
std::optional<BandName> ParseBandName(std::string_view name);

// Whether a column name labels the band column of a table ("Band [Hz]", "Frequency",
// "band_hz", "Hz"): the first field of a row of band centres, or the column of centres
// in a table of one band a row.
bool IsBandLabel(std::string_view name);

// Whether a name is a quantity of a sound level meter alone: "LAeq", "LZFmax", "LAF90",
// "LCpeak", "Leq" (an overall column, or the quantity row above a row of centres).
bool IsQuantityName(std::string_view name);

// The weighting a quantity names, as the curve header writes it: "A-wt" for LA...,
// "C-wt" for LC..., else "Flat".
std::string_view WeightingOfQuantity(std::string_view quantity);

// Whether the quantity is an equivalent level (Leq, LZeq, LAeq, LCeq).
bool IsEquivalentLevel(std::string_view quantity);

// A name without the units meters write after it ("[dB]", "(Hz)", "dB(A)").
std::string_view WithoutUnits(std::string_view name);

// A band level field.
struct LevelField {
  enum class Kind {
    kEmpty,        // an empty field or exactly 0: no level
    kPlaceholder,  // "-.-", "n/a", "OVER", "<20.0": a band the meter gave no level
    kLevel,
    kBad,
  };
  Kind kind = Kind::kEmpty;
  float level = 0;           // kLevel: never 0, so it is no "no level" of the curve model
  bool flagged = false;      // kLevel: the meter marked it ("45.2*", "45.2 U")
  std::string_view problem;  // kBad: "is not a number" and the like, after the quoted field
};
LevelField ReadLevelField(std::string_view field);

// A date and time field as ISO 8601 ("2024-03-01T10:15:00", or "2024-03-01" without a
// time): ISO, "YYYY/MM/DD", "DD.MM.YYYY", and "DD/MM/YYYY" or "MM/DD/YYYY" when the
// numbers tell which; a time "HH:MM[:SS]" after it or alone. Empty when it is neither.
std::string IsoDateTime(std::string_view field);
// The same written into `out`, without a string made: a logged file has one a row.
inline constexpr size_t kIsoDateTimeSize = 19;  // "2024-03-01T10:15:00"
std::string_view IsoDateTime(std::string_view field, std::array<char, kIsoDateTimeSize>& out);

// Seconds since the start of the day's date of an ISO text, for durations; nullopt
// when the text has no time.
std::optional<double> IsoSeconds(std::string_view iso);

// UTF-8 text as a header field holds it, in code page 437: line breaks and other
// control characters become blanks, characters the code page lacks "?".
std::string HeaderText(std::string_view text);

}  // namespace input
