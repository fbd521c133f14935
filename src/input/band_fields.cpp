/*
 * Turns single column names and fields of a meter's export into band indices, quantities, levels,
 * dates and times. Names lose their units in WithoutUnits before the band, label and quantity
 * tests look at what is left. A level field goes to PlainDecimal first, and only what that
 * refuses, or what is out of range, takes the slower way through placeholders, NumberOf and the
 * units or flags after the number. IsoDateTime writes times in one fixed shape, which IsoSeconds
 * counts on. No state is kept between calls; the views WithoutUnits and IsoDateTime return point
 * into the caller's text or buffer and must not outlive it.
 */
#include "input/band_fields.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include "core/bands.h"
#include "ui/cp437.h"
#include "ui/text.h"

namespace input {

const std::array<std::string_view, kCsvBandCount> csvBandNames = [] {
  std::array<std::string_view, kCsvBandCount> names{};
  for (int i = 0; i < kCsvBandCount; ++i)
    names[static_cast<size_t>(i)] = core::nominalThirds[static_cast<size_t>(i)].name;
  return names;
}();

namespace {

// No word boundary is asked for after the prefix, so "dB(A)" and "dBA" both start with "dB".
bool StartsWithWord(std::string_view text, std::string_view word) {
  return text.size() >= word.size() && SameWord(text.substr(0, word.size()), word);
}

// Splits at blanks, tabs and underscores, so "band_hz" is two words. The views point into `text`
// itself; WithoutUnits subtracts pointers on the strength of that, so the words must not become
// copies.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '_')) ++at;
    size_t end = at;
    while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != '_') ++end;
    // Blanks at the end of the text leave an empty word here, which is dropped.
    if (end > at) words.push_back(text.substr(at, end - at));
    at = end;
  }
  return words;
}

// A word that opens with a bracket is a unit whatever it holds, so "[Hz]" goes. A bare "Hz" or
// "kHz" is left out of the list on purpose: ParseBandName still needs it for the scale.
bool IsUnitWord(std::string_view word) {
  if (word.empty()) return false;
  if (word.front() == '[' || word.front() == '(') return true;
  for (std::string_view unit : {"dB", "dBA", "dBC", "dBZ", "dB(A)", "dB(C)", "dB(Z)", "dB(Lin)"})
    if (SameWord(word, unit)) return true;
  return false;
}

// Words that say a column is a band but are neither its quantity nor its centre.
bool IsBandWord(std::string_view word) {
  for (std::string_view band : {"1/3", "1/1", "Oct", "Oct.", "Octave", "Band", "Bands", "Freq",
                                "Freq.", "Frequency", "Terz", "Third", "f", "fc", "Hz"})
    if (SameWord(word, band)) return true;
  return false;
}

// The frequency in Hz of a centre as written ("1.25k", "12.5", "31,5", "63Hz"), a bare
// number taken in the unit of a "kHz" or "Hz" word after it (`scale`).
std::optional<double> HertzOf(std::string_view word, double scale) {
  std::optional<double> hz = core::HertzOfName(word);
  if (!hz) return std::nullopt;
  // Only a word that ends in a digit takes the scale of the unit after it: "1.25" before "kHz"
  // gives 1250, while "1k" or "63Hz" has its own unit and must not be scaled again.
  bool bare = !word.empty() && std::isdigit(static_cast<unsigned char>(word.back()));
  return bare ? *hz * scale : *hz;
}

// -1 stands for a frequency that is no nominal centre, as BandName::index has it.
int IndexOfHertz(double hz) {
  return core::ThirdOfHertz(hz).value_or(-1);
}

bool AllOf(std::string_view text, std::string_view set) {
  // Without the test for empty text, nothing would count as made of the set, since the search
  // finds no foreign character in it either.
  return !text.empty() && text.find_first_not_of(set) == std::string_view::npos;
}

// Markers meters write in place of a level.
bool IsPlaceholder(std::string_view text) {
  // `text` must not be empty, since front() is read below; ReadLevelField has returned for an
  // empty field by then. "nan" is caught here, before NumberOf could read it as a number.
  if (AllOf(text, "-.,*")) return true;                         // "-.-", "--", "-", "*"
  if (text.front() == '<' || text.front() == '>') return true;  // "<20,0": out of range
  for (std::string_view word : {"n/a", "na", "nan", "-nan", "over", "under", "ovl", "ovr", "ol",
                                "udr", "ur", "null", "none", "void"})
    if (SameWord(text, word)) return true;
  return false;
}

// A mark written after a level: "*", "U", "OL", "!", "OVER".
bool IsFlag(std::string_view text) {
  // The longer words are listed; a mark of one or two letters or signs needs no list. That takes
  // in "dB" as well, so a caller has to ask IsUnitWord first.
  for (std::string_view word : {"over", "under", "ovl", "ovr", "udr"})
    if (SameWord(text, word)) return true;
  if (text.empty() || text.size() > 2) return false;
  return std::all_of(text.begin(), text.end(), [](char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '*' || c == '!' || c == '#' ||
           c == '?' || c == '^' || c == '~' || c == '$';
  });
}

// Exactly `count` digits from `at`, or -1 when the text is too short or holds anything else, a
// sign included. The range tests of the callers turn the -1 down with other bad values.
int Digits(std::string_view text, size_t at, size_t count) {
  if (at + count > text.size()) return -1;
  int value = 0;
  for (size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// Also refuses the -1 of Digits. The month is checked before it indexes kDays, where February has
// 28 days; the 29th passes only by the leap rule, so 2000-02-29 is valid and 1900-02-29 is not.
bool ValidDate(int year, int month, int day) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1900 || year > 2999 || month < 1 || month > 12 || day < 1) return false;
  if (day <= kDays[month - 1]) return true;
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  return month == 2 && leap && day == 29;
}

// "YYYY-MM-DD" and the other date shapes; the length read, 0 when none.
size_t ReadDate(std::string_view text, int& year, int& month, int& day) {
  // Both separators must be the same, so "2024-03/01" is no date.
  if (text.size() >= 10 && (text[4] == '-' || text[4] == '/') && text[7] == text[4]) {
    year = Digits(text, 0, 4), month = Digits(text, 5, 2), day = Digits(text, 8, 2);
    return ValidDate(year, month, day) ? 10 : 0;
  }
  if (text.size() >= 10 && (text[2] == '.' || text[2] == '/') && text[5] == text[2]) {
    int first = Digits(text, 0, 2), second = Digits(text, 3, 2);
    year = Digits(text, 6, 4);
    if (first < 0 || second < 0 || year < 0) return 0;
    // Dots mean the day comes first. With slashes a number above 12 can only be the day:
    // 25/12/2024 and 12/25/2024 are both 25 December. Equal numbers, as in 05/05/2024, read alike
    // either way.
    if (text[2] == '.' || first > 12) {
      day = first, month = second;
    } else if (second > 12) {
      month = first, day = second;
    } else if (first == second) {
      day = month = first;
    } else {
      return 0;  // 03/04/2024: the third of April or the fourth of March
    }
    return ValidDate(year, month, day) ? 10 : 0;
  }
  return 0;
}

// "HH:MM" or "HH:MM:SS", with fractions of a second passed over; the length read.
size_t ReadTime(std::string_view text, int& hour, int& minute, int& second) {
  size_t length = 0;
  if (text.size() >= 5 && text[2] == ':') {
    hour = Digits(text, 0, 2), minute = Digits(text, 3, 2), second = 0;
    length = 5;
  } else if (text.size() >= 4 && text[1] == ':') {
    // An hour of one digit: "9:05".
    hour = Digits(text, 0, 1), minute = Digits(text, 2, 2), second = 0;
    length = 4;
  } else {
    return 0;
  }
  // A colon without two characters after it is not taken, so the rest of "10:15:0" stays with the
  // caller, and IsoDateTime refuses it.
  if (text.size() >= length + 3 && text[length] == ':') {
    second = Digits(text, length + 1, 2);
    length += 3;
    // The fraction is cut, not rounded: "10:15:59.9" stays at second 59.
    while (length < text.size() && (text[length] == '.' || text[length] == ',' ||
                                    std::isdigit(static_cast<unsigned char>(text[length]))))
      ++length;
  }
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return 0;
  return length;
}

}  // namespace

// The sizes are compared first because std::equal reads as many characters of `b` as `a` has.
bool SameWord(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return ui::UpperCase(x) == ui::UpperCase(y);
         });
}

std::optional<double> NumberOf(std::string_view field, bool* tooSmall) {
  // Cleared before any return, so the caller never sees the mark of an earlier call.
  if (tooSmall) *tooSmall = false;
  std::string_view trimmed = ui::Trim(field);
  // from_chars takes a "-" but no "+".
  if (!trimmed.empty() && trimmed.front() == '+') trimmed.remove_prefix(1);
  char text[64];  // longer is no number a meter writes
  if (trimmed.empty() || trimmed.size() >= sizeof text) return std::nullopt;
  std::copy(trimmed.begin(), trimmed.end(), text);
  char* last = text + trimmed.size();
  // A comma is the decimal sign only where there is no point: "31,5" becomes "31.5", while
  // "1,234.5" keeps its comma, stops from_chars there and is refused below.
  if (trimmed.find('.') == std::string_view::npos) std::replace(text, last, ',', '.');
  double value = 0;
  auto [end, error] = std::from_chars(text, last, value);
  // The whole field has to be the number; "63Hz" ends early and is none.
  if (end != last) return std::nullopt;
  // from_chars leaves `value` untouched in this case, so the sign of the exponent has to tell
  // which end of the range was passed.
  if (error == std::errc::result_out_of_range) {
    // Too large is infinite; too small (1e-400) is said, since it is not 0.
    std::string_view digits(text, trimmed.size());
    size_t e = digits.find_first_of("eE");
    bool tiny = e != std::string_view::npos && e + 1 < digits.size() && digits[e + 1] == '-';
    if (tiny && tooSmall) *tooSmall = true;
    double sign = text[0] == '-' ? -1 : 1;
    return tiny ? 0.0 : sign * std::numeric_limits<double>::infinity();
  }
  if (error != std::errc()) return std::nullopt;
  return value;
}

std::string_view WithoutUnits(std::string_view name) {
  std::string_view text = ui::Trim(name);
  for (;;) {
    std::vector<std::string_view> words = Words(text);
    // The last word stays even if it is a unit, so a name that is only "[dB]" does not become
    // empty. Several units go one by one: "LAeq dB [Z]" ends as "LAeq".
    if (words.size() < 2 || !IsUnitWord(words.back())) break;
    text = ui::TrimRight(text.substr(0, static_cast<size_t>(words.back().data() - text.data())),
                         " \t_");
  }
  // "63Hz[dB]", "LAeq(dB)"
  size_t bracket = text.find_first_of("[(");
  // A bracket joined to the name has to run to its end without a blank inside, and goes only if it
  // holds Hz or starts with dB; "LAeq(A)" keeps its bracket.
  if (bracket != std::string_view::npos && bracket > 0 &&
      (text.back() == ']' || text.back() == ')') && text.substr(bracket).find(' ') == text.npos) {
    std::string_view unit = text.substr(bracket + 1, text.size() - bracket - 2);
    if (SameWord(unit, "dB") || SameWord(unit, "Hz") || StartsWithWord(unit, "dB"))
      text = ui::TrimRight(text.substr(0, bracket), " \t_");
  }
  return text;
}

// Reads from the end, where the centre stands. "LZeq 1.25 kHz [dB]" loses "[dB]", then "kHz" sets
// the scale to 1000, "1.25" gives 1250 Hz, and the words left over, "LZeq", are the quantity.
std::optional<BandName> ParseBandName(std::string_view name) {
  std::vector<std::string_view> words = Words(WithoutUnits(name));
  if (words.empty()) return std::nullopt;
  double scale = 1;
  if (words.size() >= 2 && (SameWord(words.back(), "Hz") || SameWord(words.back(), "kHz"))) {
    scale = SameWord(words.back(), "kHz") ? 1000 : 1;
    words.pop_back();
  }
  std::optional<double> hz = HertzOf(words.back(), scale);
  if (!hz) return std::nullopt;
  words.pop_back();
  BandName band;
  for (std::string_view word : words) {
    // Skipped, so "1/3 Oct 100 Hz" has an empty quantity instead of "1/3 Oct".
    if (IsBandWord(word)) continue;
    if (!band.quantity.empty()) band.quantity += ' ';
    band.quantity += word;
  }
  // A frequency off the nominal centres still returns a name, with index -1, so a caller can tell
  // it from a column that is no band.
  band.index = IndexOfHertz(*hz);
  return band;
}

bool IsBandLabel(std::string_view name) {
  std::vector<std::string_view> words = Words(WithoutUnits(name));
  if (words.empty() || words.size() > 3) return false;
  // A name with a frequency in it is a band column, not the label of one: "Band 63" must fail here
  // though it starts with "Band".
  for (std::string_view word : words)
    if (HertzOf(word, 1)) return false;
  std::string_view first = ui::TrimRight(words.front(), ".:");
  for (std::string_view label : {"band", "bands", "frequency", "freq", "hz", "f", "fc", "centre",
                                 "center", "mid", "octave", "oct", "1/3", "1/1", "terz"})
    if (SameWord(first, label)) return true;
  return false;
}

// Takes the name apart from the left: "L", a weighting, a time weighting, then a known word or a
// percentage. "LAF90" leaves "90" and passes; "L100" fails the range. The leading letters must be
// capitals, the words may have any case.
bool IsQuantityName(std::string_view name) {
  std::string_view text = WithoutUnits(name);
  if (text.size() < 2 || text.size() > 12 || text[0] != 'L') return false;
  std::string_view rest = text.substr(1);
  if (!rest.empty() && (rest[0] == 'A' || rest[0] == 'C' || rest[0] == 'Z')) rest.remove_prefix(1);
  if (!rest.empty() && (rest[0] == 'F' || rest[0] == 'S' || rest[0] == 'I')) rest.remove_prefix(1);
  // "LA" alone is too little to be a quantity.
  if (rest.empty()) return text.size() >= 3;  // "LAF", "LZS"
  for (std::string_view word : {"eq", "max", "min", "peak", "pk", "e", "ex", "ae", "eq,t"})
    if (SameWord(rest, word)) return true;
  // NumberOf would trim a blank and read ",5" as 0.5, so these are turned away first.
  if (rest[0] == ',' || rest[0] == '.' || rest[0] == '-' || rest[0] == ' ') return false;
  std::optional<double> percent = NumberOf(rest);
  return percent && *percent > 0 && *percent < 100;
}

std::string_view WeightingOfQuantity(std::string_view quantity) {
  if (quantity.size() >= 3 && (quantity[0] == 'L' || quantity[0] == 'l')) {
    if (quantity[1] == 'A') return "A-wt";
    if (quantity[1] == 'C') return "C-wt";
  }
  return "Flat";
}

bool IsEquivalentLevel(std::string_view quantity) {
  for (std::string_view eq : {"Leq", "LZeq", "LAeq", "LCeq"})
    if (SameWord(quantity, eq)) return true;
  return false;
}

// The limit is spelled out in the text, so it has to change along with kLargestCsvLevel.
constexpr std::string_view kBeyondText = "is beyond 250 dB, not a level";  // kLargestCsvLevel

LevelField ReadLevelField(std::string_view field) {
  LevelField out;
  std::string_view text = field;  // without the blanks around it (ui::Trim, inline)
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.empty()) return out;
  // Most levels are plain decimals ("62.3"): read at once.
  if (std::optional<double> plain = PlainDecimal(text)) {
    // A plain number beyond the limit falls through to the long way, which words the refusal.
    if (std::fabs(*plain) <= kLargestCsvLevel) {
      // `out` is still kEmpty: an exact 0 is no level.
      if (*plain == 0) return out;
      out.kind = LevelField::Kind::kLevel;
      out.level = static_cast<float>(*plain);
      if (out.level == 0.0f)
        out.level = std::copysign(std::numeric_limits<float>::min(), static_cast<float>(*plain));
      return out;
    }
  }
  if (IsPlaceholder(text)) {
    out.kind = LevelField::Kind::kPlaceholder;
    return out;
  }
  // Set ahead, so each early return below only has to name the problem.
  out.kind = LevelField::Kind::kBad;
  // The number, and what follows it: nothing, a unit, or a flag.
  size_t end = 0;
  // An "e" belongs to the number only with a digit or sign after it. "62.3 dB" splits into "62.3"
  // and "dB".
  while (end < text.size() &&
         (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.' ||
          text[end] == ',' || text[end] == '+' || text[end] == '-' ||
          ((text[end] == 'e' || text[end] == 'E') && end > 0 && end + 1 < text.size() &&
           (std::isdigit(static_cast<unsigned char>(text[end + 1])) || text[end + 1] == '-' ||
            text[end + 1] == '+'))))
    ++end;
  std::string_view after = ui::Trim(text.substr(end));
  bool tooSmall = false;
  std::optional<double> value = NumberOf(text.substr(0, end), &tooSmall);
  if (end == 0 || !value) {
    value = NumberOf(text);  // "inf", "-inf"
    // The whole text was the number this time, so nothing follows it.
    after = {};
  }
  if (!value) {
    out.problem = "is not a number";
    return out;
  }
  if (!after.empty()) {
    // Units are asked before flags, since "dB" would pass IsFlag as two letters and mark the
    // level.
    if (IsUnitWord(after)) {
    } else if (IsFlag(after)) {
      out.flagged = true;
    } else {
      out.problem = "is not a number";
      return out;
    }
  }
  if (std::isnan(*value) || std::isinf(*value)) {
    // "1e999" came out infinite because it is too large, and is told apart from a written "inf" by
    // its exponent and last digit.
    out.problem = std::isinf(*value) && text.find_first_of("eE") != std::string_view::npos &&
                          std::isdigit(static_cast<unsigned char>(text.back()))
                      ? kBeyondText
                      : "is not a finite number";
    return out;
  }
  // Has to come before the test for 0: "1e-400" comes back as 0 and would pass for an empty field.
  if (tooSmall) {
    out.problem = "is too small a number to hold (neither 0 nor a level)";
    return out;
  }
  if (std::fabs(*value) > kLargestCsvLevel) {
    out.problem = kBeyondText;
    return out;
  }
  if (*value == 0) {
    out.kind = LevelField::Kind::kEmpty;
    return out;
  }
  out.kind = LevelField::Kind::kLevel;
  // "-1e-50" is fine as a double but turns into -0 here; copysign below takes the sign from that
  // zero.
  out.level = static_cast<float>(*value);
  // A level nearer 0 than a single holds is still a level: the smallest one of its sign.
  if (out.level == 0.0f)
    out.level = std::copysign(std::numeric_limits<float>::min(), static_cast<float>(*value));
  return out;
}

std::string IsoDateTime(std::string_view field) {
  std::array<char, kIsoDateTimeSize> out;
  // The string copies the characters before `out` goes out of scope.
  return std::string(IsoDateTime(field, out));
}

// The result is a view into `out`, good until the caller reuses or drops that array; it is empty
// when the field is neither date nor time.
std::string_view IsoDateTime(std::string_view field, std::array<char, kIsoDateTimeSize>& out) {
  std::string_view text = ui::Trim(field);
  // The shape logged files write a row ("2024-03-01 10:15:00", or with a T), told and
  // checked at once; any other goes the long way below, to the same result.
  if (text.size() == kIsoDateTimeSize && text[4] == '-' && text[7] == '-' &&
      (text[10] == ' ' || text[10] == 'T') && text[13] == ':' && text[16] == ':') {
    const int year = Digits(text, 0, 4), month = Digits(text, 5, 2), day = Digits(text, 8, 2),
              hour = Digits(text, 11, 2), minute = Digits(text, 14, 2),
              second = Digits(text, 17, 2);
    if (ValidDate(year, month, day) && hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 &&
        second >= 0 && second <= 59) {
      std::copy(text.begin(), text.end(), out.begin());
      out[10] = 'T';
      return std::string_view(out.data(), out.size());
    }
  }
  // An hour of -1 means that no time was read.
  int year = 0, month = 0, day = 0, hour = -1, minute = 0, second = 0;
  size_t date = ReadDate(text, year, month, day);
  std::string_view rest = text.substr(date);
  if (date && !rest.empty() && (rest[0] == 'T' || rest[0] == ' ' || rest[0] == ','))
    rest = ui::TrimLeft(rest.substr(1));
  // Whatever follows the date must be a time, or the whole field is refused, a valid date
  // included.
  if (!rest.empty()) {
    size_t time = ReadTime(rest, hour, minute, second);
    if (!time) return {};
    rest = ui::Trim(rest.substr(time));
    // A zone is accepted but neither kept nor applied: "2024-03-01T10:15:00+02:00" gives
    // "2024-03-01T10:15:00".
    if (!rest.empty() && rest != "Z" && rest[0] != '+' && rest[0] != '-') return {};
  }
  // Written digit by digit: a logged file has a time a row.
  size_t length = 0;
  // Fills from the last digit back, which gives the leading zeros: 3 in width 2 is "03". Date, "T"
  // and time come to 19 characters, exactly the size of `out`.
  auto put = [&](int value, int width) {
    for (int i = width - 1; i >= 0; --i, value /= 10)
      out[length + static_cast<size_t>(i)] = static_cast<char>('0' + value % 10);
    length += static_cast<size_t>(width);
  };
  auto mark = [&](char c) { out[length++] = c; };
  if (date) {
    put(year, 4), mark('-'), put(month, 2), mark('-'), put(day, 2);
    if (hour >= 0) mark('T');
  }
  if (hour >= 0) put(hour, 2), mark(':'), put(minute, 2), mark(':'), put(second, 2);
  return std::string_view(out.data(), length);
}

// Takes only the shapes IsoDateTime writes: 19 characters, or 8 for a time alone, which counts
// from 1970-01-01 ("10:15:00" is 36900). A date alone has no time and gives nullopt.
std::optional<double> IsoSeconds(std::string_view iso) {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  if (iso.size() == 19 && iso[10] == 'T') {
    year = Digits(iso, 0, 4), month = Digits(iso, 5, 2), day = Digits(iso, 8, 2);
    iso.remove_prefix(11);
  }
  if (iso.size() != 8 || !ReadTime(iso, hour, minute, second)) return std::nullopt;
  // Days from 1970-01-01 of the civil date (the proleptic Gregorian calendar).
  year -= month <= 2;
  // The year now starts in March, which puts the leap day at its end. For 1970-01-01 the year is
  // 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 is 719468, so the days come
  // to 0.
  const int era = (year >= 0 ? year : year - 399) / 400;
  const int yoe = year - era * 400;
  const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const double days = era * 146097.0 + doe - 719468;
  return days * 86400 + hour * 3600 + minute * 60 + second;
}

std::string HeaderText(std::string_view text) {
  std::string out;
  while (!text.empty()) {
    std::optional<char32_t> c = ui::TakeUtf8(text);
    if (!c) {
      // One byte is passed over, so broken UTF-8 cannot hold the loop in place.
      text.remove_prefix(1);
      out += '?';
      continue;
    }
    if (*c < 0x20 || *c == 0x7F) {
      out += ' ';
    } else if (*c < 0x80) {
      out += static_cast<char>(*c);
    } else {
      std::optional<uint8_t> code = ui::UnicodeToCp437(*c);
      out += code ? static_cast<char>(*code) : '?';
    }
  }
  // Trimmed last, so that line breaks at either end, blanks by now, go too.
  return std::string(ui::Trim(out));
}

}  // namespace input
