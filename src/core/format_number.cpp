#include "core/format_number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace core {
namespace {

constexpr size_t kMaxMaskLength = 24;

// |value| in the shortest decimal form with at most 7 significant digits: no exponent,
// no sign, no leading zero before the point, no trailing zeros after it.
std::string PlainDecimal(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return "Inf";
  if (value == 0.0f) return "0";
  // "d.dddddde+XX": the seven significant digits, rounded, and the decimal exponent,
  // as printf's "%.6e" writes them (std::to_chars gives its very characters, without
  // printf's cost).
  char buffer[32];
  const std::to_chars_result end =
      std::to_chars(buffer, buffer + sizeof buffer, std::fabs(static_cast<double>(value)),
                    std::chars_format::scientific, 6);
  char digits[7];
  digits[0] = buffer[0];
  std::memcpy(digits + 1, buffer + 2, 6);
  size_t count = 7;
  while (count > 1 && digits[count - 1] == '0') --count;
  int exponent = 0;
  std::from_chars(buffer[9] == '+' ? buffer + 10 : buffer + 9, end.ptr, exponent);

  std::string text;
  if (exponent < 0) {
    text.reserve(static_cast<size_t>(-exponent) + count);
    text += '.';
    text.append(static_cast<size_t>(-exponent - 1), '0');
    text.append(digits, count);
  } else {
    size_t whole = static_cast<size_t>(exponent) + 1;
    text.reserve(std::max(whole, count) + 1);
    if (count <= whole) {
      text.append(digits, count);
      text.append(whole - count, '0');
    } else {
      text.append(digits, whole);
      text += '.';
      text.append(digits + whole, count - whole);
    }
  }
  return text;
}

bool Has(std::string_view mask, char c) {
  return mask.find(c) != std::string_view::npos;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

std::string FormatNumber(std::string_view mask, float value) {
  if (mask.size() > kMaxMaskLength) throw FormatError{kFormatErrorMaskTooLong};
  const size_t width = mask.size();
  size_t point = mask.find('.');
  const int decimals = point == std::string_view::npos ? 0 : static_cast<int>(width - point - 1);

  // Half away from zero on the stored single, worked in double.
  constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
  const double scale = decimals < 9 ? kPowersOfTen[decimals] : std::pow(10.0, decimals);
  const double magnitude = std::floor(std::fabs(static_cast<double>(value)) * scale + 0.5);
  const bool negative = value < 0.0f;
  const float rounded = static_cast<float>(magnitude / scale);

  std::string s = PlainDecimal(rounded);
  if (decimals > 0 && std::isfinite(rounded)) {
    size_t dot = s.find('.');
    if (dot == std::string::npos) {
      s += '.';
      dot = s.size() - 1;
    }
    while (s.size() - dot - 1 < static_cast<size_t>(decimals)) s += '0';
  }
  if (!s.empty() && s.front() == '.') s.insert(s.begin(), '0');
  if (Has(mask, '$')) s.insert(s.begin(), '$');
  if (negative) s.insert(s.begin(), '-');
  if (Has(mask, '+') && s.front() != '-') s.insert(s.begin(), '+');
  if (Has(mask, ',')) {
    // Positions counted from 1 as the rule is stated; insertions go right to left so
    // the positions still to visit do not move.
    size_t dot = s.find('.');
    long p =
        dot == std::string::npos ? static_cast<long>(s.size()) + 1 : static_cast<long>(dot) + 1;
    for (long i = p - 4; i >= 1; i -= 3) {
      size_t at = static_cast<size_t>(i - 1);
      if (IsDigit(s[at])) s.insert(at + 1, 1, ',');
    }
  }
  if (s.size() > width) return "%" + s;

  std::string field(width - s.size(), ' ');
  field += s;
  for (char& c : field) {
    if (c != ' ') continue;
    if (Has(mask, '*')) {
      c = '*';
    } else if (Has(mask, '0')) {
      c = '0';
    }
  }
  return field;
}

std::string NumberText(int value) {
  return value < 0 ? std::to_string(value) : " " + std::to_string(value);
}

std::string DecimalText(double value, int places) {
  // Room for the largest double's 309 digits, its sign, the point and the decimals.
  char text[400];
  std::snprintf(text, sizeof text, "%.*f", std::clamp(places, 0, 30), value);
  return text;
}

std::string ShortDecimalText(double value) {
  std::string text = DecimalText(value, 3);
  if (text.find('.') == std::string::npos) return text;  // "nan", "inf"
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text;
}

}  // namespace core
