#include "core/bands.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <string>

#include "core/curve_model.h"

namespace core {

std::string_view BandHertz(int band) {
  if (band < 1 || band > kBandCount) return {};
  return nominalThirds[static_cast<size_t>(ThirdOfBand(band))].name;
}

std::optional<int> ThirdOfHertz(double hz) {
  for (int i = 0; i < kThirdCount; ++i) {
    const double centre = nominalThirds[static_cast<size_t>(i)].hz;
    if (std::fabs(hz - centre) < 1e-9 * centre) return i;
  }
  return std::nullopt;
}

std::optional<double> HertzOfName(std::string_view name) {
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!name.empty() && blank(name.front())) name.remove_prefix(1);
  while (!name.empty() && blank(name.back())) name.remove_suffix(1);
  auto endsWith = [&](std::string_view unit) {
    if (name.size() < unit.size()) return false;
    for (size_t i = 0; i < unit.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(name[name.size() - unit.size() + i])) != unit[i])
        return false;
    return true;
  };
  double scale = 1;
  if (endsWith("khz")) {
    name.remove_suffix(3);
    scale = 1000;
  } else if (endsWith("hz")) {
    name.remove_suffix(2);
  } else if (endsWith("k")) {
    name.remove_suffix(1);
    scale = 1000;
  }
  while (!name.empty() && blank(name.back())) name.remove_suffix(1);
  if (name.empty() || !std::isdigit(static_cast<unsigned char>(name.front()))) return std::nullopt;
  std::string number(name);
  for (char& c : number)
    if (c == ',') c = '.';
  double value = 0;
  auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (error != std::errc() || end != number.data() + number.size()) return std::nullopt;
  if (!std::isfinite(value)) return std::nullopt;
  return value * scale;
}

std::optional<int> ThirdOfName(std::string_view name) {
  std::optional<double> hz = HertzOfName(name);
  if (!hz) return std::nullopt;
  return ThirdOfHertz(*hz);
}

}  // namespace core
