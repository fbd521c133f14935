#include "criteria/rating_methods.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "criteria/insulation.h"
#include "criteria/noise_criteria.h"
#include "criteria/octave_criteria.h"
#include "criteria/overall_levels.h"
#include "criteria/room_noise.h"
#include "ui/text.h"

namespace criteria {
namespace {

using Kind = Figure::Kind;

// The ends of the 2019 NC family; a rating beyond them is "<NC-15" or ">NC-70".
constexpr int kLowestNc2019 = 15;
constexpr int kHighestNc2019 = 70;

constexpr std::string_view kNcKeys[] = {"nc"};
constexpr std::string_view kPncKeys[] = {"pnc"};
constexpr std::string_view kNrKeys[] = {"nr"};
constexpr std::string_view kNcOctKeys[] = {"nc_oct"};
constexpr std::string_view kPncOctKeys[] = {"pnc_oct"};
constexpr std::string_view kNrOctKeys[] = {"nr_oct"};
constexpr std::string_view kLevelsKeys[] = {"lz_db", "la_db", "lc_db"};
constexpr std::string_view kNc2019Keys[] = {"nc2019", "sil_db", "nc2019_band_hz", "nc2019_range",
                                            "nc2019_note"};
constexpr std::string_view kRcKeys[] = {"rc", "lmf_db", "qai_db", "rc_range"};
constexpr std::string_view kRwKeys[] = {"rw", "c", "ctr", "rw_deviation_sum_db"};
constexpr std::string_view kStcKeys[] = {"stc"};
constexpr std::string_view kOitcKeys[] = {"oitc"};
constexpr std::string_view kDwKeys[] = {"dw", "dw_c", "dw_ctr"};
constexpr std::string_view kNicE413Keys[] = {"nic_e413"};

using Group = MethodGroup;

constexpr MethodInfo kCurveMethods[] = {
    {"nc", Method::kNc, kNcKeys, "", Group::kRoom,
     "NC, classic rule of the RK77 software (centre thirds)"},
    {"pnc", Method::kPnc, kPncKeys, "", Group::kRoom,
     "PNC, classic rule of the RK77 software (centre thirds)"},
    {"nr", Method::kNr, kNrKeys, "", Group::kRoom,
     "NR, classic rule of the RK77 software (centre thirds)"},
    {"nc-oct", Method::kNcOct, kNcOctKeys, "nc_oct_missing_bands", Group::kRoom,
     "NC, classic tables of the RK77 software on octave sums"},
    {"pnc-oct", Method::kPncOct, kPncOctKeys, "pnc_oct_missing_bands", Group::kRoom,
     "PNC, classic tables of the RK77 software on octave sums"},
    {"nr-oct", Method::kNrOct, kNrOctKeys, "nr_oct_missing_bands", Group::kRoom,
     "NR (ISO R1996 curves, octave sums)"},
    {"nc2019", Method::kNc2019, kNc2019Keys, "nc2019_missing_bands", Group::kRoom,
     "NC (ANSI/ASA S12.2-2019), octave bands 31.5 Hz to 8 kHz"},
    {"rc", Method::kRc, kRcKeys, "rc_missing_bands", Group::kRoom,
     "RC Mark II (ANSI/ASA S12.2-2019), mean of 500 Hz to 2 kHz, quality by the deviations"},
    {"levels", Method::kLevels, kLevelsKeys, "levels_missing_bands", Group::kRoom,
     "LZ, LA, LC: energy sums of the bands present (IEC 61672-1 weights)"},
    {"rw", Method::kRw, kRwKeys, "rw_missing_bands", Group::kInsulation,
     "Rw (C; Ctr) (ISO 717-1), thirds 100 Hz to 3150 Hz"},
    {"stc", Method::kStc, kStcKeys, "stc_missing_bands", Group::kInsulation,
     "STC (ASTM E413), thirds 125 Hz to 4 kHz taken to whole dB"},
    {"oitc", Method::kOitc, kOitcKeys, "oitc_missing_bands", Group::kInsulation,
     "OITC (ASTM E1332), thirds 80 Hz to 4 kHz"},
};

constexpr MethodInfo kDifferenceMethods[] = {
    {"dw", Method::kDw, kDwKeys, "dw_missing_bands", Group::kInsulation,
     "Dw (C; Ctr) (ISO 717-1) of the level difference"},
    {"stc", Method::kStc, kStcKeys, "stc_missing_bands", Group::kInsulation,
     "STC (ASTM E413) of the level difference"},
    {"oitc", Method::kOitc, kOitcKeys, "oitc_missing_bands", Group::kInsulation,
     "OITC (ASTM E1332) of the level difference"},
    {"nic-e413", Method::kNicE413, kNicE413Keys, "nic_e413_missing_bands", Group::kInsulation,
     "NIC (ASTM E413) of the level difference, thirds 125 Hz to 4 kHz taken to whole dB"},
};

// The names people write in a requirement, and the figure each means: the report's
// methods for NC and NR.
struct CommonName {
  std::string_view name;  // lower case
  std::string_view key;
};
constexpr CommonName kCommonNames[] = {
    {"nc", "nc2019"},       {"nr", "nr_oct"},     {"rc", "rc"},      {"la", "la_db"},
    {"laeq", "la_db"},      {"lz", "lz_db"},      {"lc", "lc_db"},   {"stc", "stc"},
    {"rw", "rw"},           {"dntw", "rw"},       {"oitc", "oitc"},  {"nc-classic", "nc"},
    {"pnc-classic", "pnc"}, {"nr-classic", "nr"}, {"sil", "sil_db"}, {"lmf", "lmf_db"},
};

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

Figure Text(std::string_view key, std::string text, std::optional<double> number) {
  return {key, Kind::kText, std::move(text), number};
}
Figure Whole(std::string_view key, int value) {
  return {key, Kind::kNumber, std::to_string(value), value};
}
Figure Decibels(std::string_view key, double value) {
  return {key, Kind::kNumber, DecibelText(value), value};
}
Figure Null(std::string_view key) {
  return {key, Kind::kNull, {}, std::nullopt};
}

std::span<const std::string_view> KeysOf(Method method) {
  for (const MethodInfo& info : kCurveMethods)
    if (info.method == method) return info.keys;
  for (const MethodInfo& info : kDifferenceMethods)
    if (info.method == method) return info.keys;
  return {};
}

Figure RangeFigure(std::string_view key, RatingRange range) {
  return range == RatingRange::kWithin ? Null(key) : Text(key, std::string(RangeText(range)), {});
}

Range RangeOf(RatingRange range) {
  return range == RatingRange::kBelow   ? Range::kBelow
         : range == RatingRange::kAbove ? Range::kAbove
                                        : Range::kAt;
}

// Every key of the method without a value.
Rating Unrated(Method method, const MissingBands& missing) {
  Rating out;
  out.method = method;
  out.missing = missing;
  out.reason = MissingReason(missing);
  for (std::string_view key : KeysOf(method)) out.figures.push_back(Null(key));
  return out;
}

Rating Rated(Method method, std::vector<Figure> figures) {
  Rating out;
  out.method = method;
  out.figures = std::move(figures);
  return out;
}

// A classic rating: the fitted curve's number, or when no curve fits ("NC----"), the
// family's highest, which the curve lies above.
Rating ClassicRating(Method method, int mode, std::string_view key, std::string text,
                     std::optional<int> value) {
  Rating out = Rated(method, {Text(key, std::move(text), value)});
  const std::optional<CriteriaFamily> family = FamilyOf(mode);
  if (!value && family && !family->curves.empty()) {
    out.figures.front().number = family->curves.back().value;
    out.range = Range::kAbove;
  }
  return out;
}

Rating Classic(Method method, int mode, std::string_view key, const core::BandLevels& levels) {
  const ReferenceCurve* curve = FittedCurve(mode, levels);
  return ClassicRating(method, mode, key, std::string(ui::Trim(RateCriteria(mode, levels))),
                       curve ? std::optional<int>(curve->value) : std::nullopt);
}

Rating Octave(int mode, std::string_view key, const BandSpectrum& spectrum, Method method) {
  OctaveCriteriaRating rating = RateCriteriaOnOctaves(mode, spectrum);
  if (!rating.rated()) return Unrated(method, rating.missing);
  return ClassicRating(method, mode, key, rating.rating, rating.value);
}

}  // namespace

std::span<const MethodInfo> CurveMethods() {
  return kCurveMethods;
}
std::span<const MethodInfo> DifferenceMethods() {
  return kDifferenceMethods;
}

const MethodInfo* FindMethod(std::span<const MethodInfo> methods, std::string_view name) {
  const std::string lower = Lower(name);
  for (const MethodInfo& info : methods)
    if (info.name == lower) return &info;
  return nullptr;
}

std::string MissingText(const MissingBands& missing, std::string_view between) {
  std::string text;
  for (int k = 0; k < missing.count; ++k) {
    if (k) text += between;
    text += HertzText(missing.hz[static_cast<size_t>(k)]);
  }
  return text;
}

const MethodInfo* MethodOfRequirement(std::span<const MethodInfo> methods, std::string_view name,
                                      std::string_view* key) {
  const std::string lower = Lower(name);
  std::string_view wanted = lower;
  for (const CommonName& common : kCommonNames)
    if (common.name == lower) wanted = common.key;
  for (const MethodInfo& info : methods)
    for (std::string_view k : info.keys)
      if (k == wanted) {
        *key = k;
        return &info;
      }
  // A method's own name means its first figure ("nc2019", "nr-oct").
  if (const MethodInfo* info = FindMethod(methods, lower)) {
    *key = info->keys.front();
    return info;
  }
  return nullptr;
}

std::string RequirementNames(std::span<const MethodInfo> methods) {
  std::string text;
  for (const CommonName& common : kCommonNames) {
    std::string_view unused;
    if (MethodOfRequirement(methods, common.name, &unused)) text += std::string(common.name) + ", ";
  }
  for (const MethodInfo& info : methods) text += std::string(info.name) + ", ";
  return text + "or a figure's key";
}

Rating NotThisKind(const MethodInfo& method) {
  Rating out;
  out.method = method.method;
  for (std::string_view key : method.keys) out.figures.push_back(Null(key));
  out.reason = method.group == MethodGroup::kInsulation ? "not an insulation spectrum"
                                                        : "an insulation spectrum";
  return out;
}

std::string MissingReason(const MissingBands& missing) {
  if (missing.empty()) return "";
  std::string text = missing.count == 1 ? "band " : "bands ";
  for (int k = 0; k < missing.count; ++k) {
    if (k) text += ", ";
    text += HertzText(missing.hz[static_cast<size_t>(k)]) + " Hz";
  }
  return text + " empty";
}

std::string DecibelText(double value) {
  // Tenths as a whole number: much cheaper than a formatted print, and the same text.
  if (!(std::fabs(value) < 1e15)) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
  }
  // A value within single precision's rounding of a half tenth is that decimal half
  // (30.95 held as 30.9499998), and goes away from zero, as written.
  const double scaled = value * 10.0;
  const double below = std::floor(scaled);
  long long tenths = std::llround(scaled);
  if (std::fabs(scaled - below - 0.5) <= 2.4e-7 * std::fabs(scaled))
    tenths = static_cast<long long>(scaled < 0 ? below : below + 1);
  std::string out;
  if (tenths < 0) {
    out += '-';
    tenths = -tenths;
  }
  out += std::to_string(tenths / 10);
  out += '.';
  out += static_cast<char>('0' + tenths % 10);
  return out;
}

const Figure* Rating::find(std::string_view key) const {
  for (const Figure& figure : figures)
    if (figure.key == key) return &figure;
  return nullptr;
}

Rating RatingOf(Method method, const core::CurveSlot& slot, const BandSpectrum& spectrum) {
  switch (method) {
    case Method::kNc:
      return Classic(method, core::kModeNc, "nc", slot.levels);
    case Method::kPnc:
      return Classic(method, core::kModePnc, "pnc", slot.levels);
    case Method::kNr:
      return Classic(method, core::kModeNr, "nr", slot.levels);
    case Method::kNcOct:
      return Octave(core::kModeNc, "nc_oct", spectrum, method);
    case Method::kPncOct:
      return Octave(core::kModePnc, "pnc_oct", spectrum, method);
    case Method::kNrOct:
      return Octave(core::kModeNr, "nr_oct", spectrum, method);
    case Method::kLevels: {
      OverallLevels levels = LevelsOf(spectrum);
      if (!levels.rated()) return Unrated(method, levels.missing);
      Rating out = Rated(method, {Decibels("lz_db", levels.lz), Decibels("la_db", levels.la),
                                  Decibels("lc_db", levels.lc)});
      out.missing = levels.missing;  // summed without them
      return out;
    }
    case Method::kNc2019: {
      Nc2019Rating nc = RateNc2019(spectrum);
      Rating out;
      out.method = method;
      out.missing = nc.missing;
      out.range = RangeOf(nc.range);
      if (!nc.rated())
        out.reason = MissingReason(nc.missing);
      else if (nc.without16Hz)
        out.reason = std::string(kNc2019Without16Hz);
      // Beyond the table the text says so ("<NC-15", ">NC-70") and the number is that
      // end's curve.
      const int number = nc.range == RatingRange::kBelow   ? kLowestNc2019
                         : nc.range == RatingRange::kAbove ? kHighestNc2019
                                                           : nc.nc;
      out.figures.push_back(nc.rated() ? Text("nc2019", nc.rating, number) : Null("nc2019"));
      out.figures.push_back(nc.silKnown ? Decibels("sil_db", nc.sil) : Null("sil_db"));
      out.figures.push_back(nc.rated() && nc.bandHz > 0 ? Figure{"nc2019_band_hz", Kind::kNumber,
                                                                 HertzText(nc.bandHz), nc.bandHz}
                                                        : Null("nc2019_band_hz"));
      out.figures.push_back(RangeFigure("nc2019_range", nc.range));
      out.figures.push_back(nc.rated() && nc.without16Hz
                                ? Text("nc2019_note", std::string(kNc2019Without16Hz), {})
                                : Null("nc2019_note"));
      return out;
    }
    case Method::kRc: {
      RcRating rc = RateRc(spectrum);
      if (!rc.rated()) return Unrated(method, rc.missing);
      const int number = rc.range == RatingRange::kBelow   ? kLowestRc
                         : rc.range == RatingRange::kAbove ? kHighestRc
                                                           : rc.rc;
      Rating out = Rated(method, {Text("rc", rc.rating, number), Decibels("lmf_db", rc.lmf),
                                  Decibels("qai_db", rc.qai), RangeFigure("rc_range", rc.range)});
      out.range = RangeOf(rc.range);
      out.designation = "(" + std::string(rc.quality) + ")";
      return out;
    }
    case Method::kRw:
    case Method::kDw: {
      WeightedRating w = RateWeighted(spectrum);
      if (!w.rated()) return Unrated(method, w.missing);
      if (method == Method::kDw)
        return Rated(method, {Whole("dw", w.xw), Whole("dw_c", w.c), Whole("dw_ctr", w.ctr)});
      return Rated(method, {Whole("rw", w.xw), Whole("c", w.c), Whole("ctr", w.ctr),
                            Decibels("rw_deviation_sum_db", w.deviationSum)});
    }
    case Method::kStc: {
      TransmissionClass stc = RateStc(spectrum);
      if (!stc.rated()) return Unrated(method, stc.missing);
      return Rated(method, {Whole("stc", stc.stc)});
    }
    case Method::kNicE413: {
      // The contour and rules of STC, on the level difference of two rooms.
      TransmissionClass stc = RateStc(spectrum);
      if (!stc.rated()) return Unrated(method, stc.missing);
      return Rated(method, {Whole("nic_e413", stc.stc)});
    }
    case Method::kOitc: {
      OutdoorIndoorClass oitc = RateOitc(spectrum);
      if (!oitc.rated()) return Unrated(method, oitc.missing);
      return Rated(method, {Whole("oitc", oitc.oitc)});
    }
  }
  return {};
}

}  // namespace criteria
