#pragma once
// The bands, written once: the nominal 1/3-octave centres from 10 Hz to 20 kHz (the
// octaves 16 Hz to 16 kHz are every third of them), the analyzer's 30 bands among
// them, the octave of a third, and the one reading of a band's name.

#include <array>
#include <optional>
#include <string_view>

namespace core {

inline constexpr int kThirdCount = 34;   // 10 Hz .. 20 kHz
inline constexpr int kOctaveCount = 11;  // 16 Hz .. 16 kHz
inline constexpr int kBandCount = 30;    // the analyzer's: 25 Hz .. 20 kHz

struct NominalCentre {
  double hz;
  std::string_view name;   // as data files write it: "31.5", "1000", "12500"
  std::string_view label;  // as the screen writes it: "31.5", "1000", "12.5k"
};

// Index 0 (10 Hz) to 33 (20 kHz).
inline constexpr std::array<NominalCentre, kThirdCount> nominalThirds = {{
    {10, "10", "10"},        {12.5, "12.5", "12.5"},    {16, "16", "16"},
    {20, "20", "20"},        {25, "25", "25"},          {31.5, "31.5", "31.5"},
    {40, "40", "40"},        {50, "50", "50"},          {63, "63", "63"},
    {80, "80", "80"},        {100, "100", "100"},       {125, "125", "125"},
    {160, "160", "160"},     {200, "200", "200"},       {250, "250", "250"},
    {315, "315", "315"},     {400, "400", "400"},       {500, "500", "500"},
    {630, "630", "630"},     {800, "800", "800"},       {1000, "1000", "1000"},
    {1250, "1250", "1250"},  {1600, "1600", "1600"},    {2000, "2000", "2000"},
    {2500, "2500", "2500"},  {3150, "3150", "3150"},    {4000, "4000", "4000"},
    {5000, "5000", "5000"},  {6300, "6300", "6300"},    {8000, "8000", "8000"},
    {10000, "10000", "10k"}, {12500, "12500", "12.5k"}, {16000, "16000", "16k"},
    {20000, "20000", "20k"},
}};

// The third of analyzer band 1 (25 Hz) .. 30 (20 kHz), and of octave j (0 = 16 Hz ..
// 10 = 16 kHz).
constexpr int ThirdOfBand(int band) {
  return band + 3;
}
constexpr int ThirdOfOctave(int j) {
  return 3 * j + 2;
}
// Whether a third is an octave centre (16 Hz, 31.5 Hz, ... 16 kHz).
constexpr bool IsOctaveThird(int third) {
  return third >= 0 && third < kThirdCount && third % 3 == 2;
}
// The octave a third belongs to: its centre and the thirds either side (10 and
// 12.5 Hz belong to 16 Hz; 20 kHz to 16 kHz).
constexpr int OctaveOfThird(int third) {
  const int j = (third - 1) / 3;
  return j < 0 ? 0 : j >= kOctaveCount ? kOctaveCount - 1 : j;
}

// Band labels as the screen writes them, index 1 (25 Hz) to 30 ("25" ... "20k"); element
// 0 is empty.
inline constexpr std::array<std::string_view, kBandCount + 1> bandFrequencies = [] {
  std::array<std::string_view, kBandCount + 1> labels{};
  for (int band = 1; band <= kBandCount; ++band)
    labels[static_cast<size_t>(band)] = nominalThirds[static_cast<size_t>(ThirdOfBand(band))].label;
  return labels;
}();

// The third whose nominal centre is `hz` exactly (to rounding); nullopt for any other.
std::optional<int> ThirdOfHertz(double hz);

// The third a band's name names: a nominal centre in Hz with a decimal point or comma
// ("31.5", "31,5", "1000"), in kHz with "k" ("1k", "12.5k"), or with its unit ("1000 Hz",
// "1 kHz", "12.5kHz"), blanks around it; nullopt for anything else.
std::optional<int> ThirdOfName(std::string_view name);

// The frequency in Hz such a name writes, also one that is no nominal centre ("1100 Hz"
// is 1100), so a reader can tell a wrong centre from a name that is no band at all;
// nullopt when the name writes no frequency.
std::optional<double> HertzOfName(std::string_view name);

}  // namespace core
