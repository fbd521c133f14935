#include "core/tenths.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace core {

long long HundredthsOf(float level) {
  // A single-precision level within +-1e5 dB lies within 1e-2 * 2^-24 * 1e7, under
  // 6e-3 hundredths, of its decimal: unless it is that near a half hundredth, rounding
  // the value itself gives what rounding the decimal gives, without writing it out.
  const double scaled = static_cast<double>(level) * 100.0;
  if (std::fabs(scaled) < 1e7) {
    const double above = scaled - std::floor(scaled);
    if (std::fabs(above - 0.5) > 8e-3) return std::llround(scaled);
  }
  // The shortest fixed-point form, such as "-30.95" or "0.0001"; a float within
  // +-1e38 needs at most 39 digits before the point and 45 after it.
  char text[96];
  auto [end, error] = std::to_chars(text, text + sizeof text, level, std::chars_format::fixed);
  if (error != std::errc()) return std::llround(static_cast<double>(level) * 100.0);
  *end = '\0';
  const char* p = text;
  const bool negative = *p == '-';
  if (negative) ++p;
  long long whole = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    if (whole > 1'000'000'000'000LL) return std::llround(static_cast<double>(level) * 100.0);
    whole = whole * 10 + (*p - '0');
  }
  int digits[3] = {0, 0, 0};
  if (*p == '.') {
    ++p;
    for (int k = 0; k < 3 && *p >= '0' && *p <= '9'; ++k, ++p) digits[k] = *p - '0';
  }
  long long hundredths = whole * 100 + digits[0] * 10 + digits[1];
  if (digits[2] >= 5) ++hundredths;  // the third decimal decides; a half goes up
  return negative ? -hundredths : hundredths;
}

long long RoundHalfEven(long long num, long long den) {
  long long quotient = num / den, remainder = num % den;
  if (remainder < 0) {
    remainder += den;
    --quotient;
  }
  // quotient <= num / den < quotient + 1; remainder / den is the part above quotient.
  if (2 * remainder > den || (2 * remainder == den && quotient % 2 != 0)) ++quotient;
  return quotient;
}

long long RoundHalfAway(long long num, long long den) {
  const long long magnitude = (std::llabs(num) * 2 + den) / (2 * den);
  return num < 0 ? -magnitude : magnitude;
}

int32_t TenthsOf(float level) {
  // Most levels are whole tenths (the analyzer's files hold nothing else). A level
  // within +-1e5 dB that lies within 1e-4 dB of a whole tenth has a decimal within
  // 0.0041 dB of it (half a single's step there is under 0.004), which reads as that
  // tenth: the tenth is the answer without the rounding through hundredths.
  const double scaled = static_cast<double>(level) * 10.0;
  if (std::fabs(scaled) < 1e6) {
    constexpr double kRound = 0x1.8p52;  // adding it leaves no fraction: rounds to nearest
    const double whole = (scaled + kRound) - kRound;
    if (std::fabs(scaled - whole) < 1e-3) return static_cast<int32_t>(whole);
  }
  return static_cast<int32_t>(RoundHalfAway(HundredthsOf(level), 10));
}

}  // namespace core
