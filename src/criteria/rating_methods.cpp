#include "criteria/rating_methods.h"

#include <cmath>
#include <cstdio>

#include "criteria/insulation.h"
#include "criteria/noise_criteria.h"
#include "criteria/octave_criteria.h"
#include "criteria/overall_levels.h"
#include "criteria/room_noise.h"
#include "ui/text.h"

namespace criteria {
namespace {

using Kind = Figure::Kind;

// The highest curve of the 2019 NC family; a rating above it is ">NC-70".
constexpr int kHighestNc2019 = 70;

constexpr std::string_view kNcKeys[] = {"nc"};
constexpr std::string_view kPncKeys[] = {"pnc"};
constexpr std::string_view kNrKeys[] = {"nr"};
constexpr std::string_view kNcOctKeys[] = {"nc_oct"};
constexpr std::string_view kPncOctKeys[] = {"pnc_oct"};
constexpr std::string_view kNrOctKeys[] = {"nr_oct"};
constexpr std::string_view kLevelsKeys[] = {"lz_db", "la_db", "lc_db"};
constexpr std::string_view kNc2019Keys[] = {"nc2019", "sil_db", "nc2019_band_hz"};
constexpr std::string_view kRcKeys[] = {"rc", "lmf_db", "qai_db"};
constexpr std::string_view kRwKeys[] = {"rw", "c", "ctr", "rw_deviation_sum_db"};
constexpr std::string_view kStcKeys[] = {"stc"};
constexpr std::string_view kOitcKeys[] = {"oitc"};
constexpr std::string_view kDwKeys[] = {"dw", "dw_c", "dw_ctr"};

constexpr MethodInfo kCurveMethods[] = {
    {"nc", Method::kNc, kNcKeys, ""},
    {"pnc", Method::kPnc, kPncKeys, ""},
    {"nr", Method::kNr, kNrKeys, ""},
    {"nc-oct", Method::kNcOct, kNcOctKeys, "nc_oct_missing_bands"},
    {"pnc-oct", Method::kPncOct, kPncOctKeys, "pnc_oct_missing_bands"},
    {"nr-oct", Method::kNrOct, kNrOctKeys, "nr_oct_missing_bands"},
    {"nc2019", Method::kNc2019, kNc2019Keys, "nc2019_missing_bands"},
    {"rc", Method::kRc, kRcKeys, "rc_missing_bands"},
    {"levels", Method::kLevels, kLevelsKeys, "levels_missing_bands"},
    {"rw", Method::kRw, kRwKeys, "rw_missing_bands"},
    {"stc", Method::kStc, kStcKeys, "stc_missing_bands"},
    {"oitc", Method::kOitc, kOitcKeys, "oitc_missing_bands"},
};

constexpr MethodInfo kDifferenceMethods[] = {
    {"dw", Method::kDw, kDwKeys, "dw_missing_bands"},
    {"stc", Method::kStc, kStcKeys, "stc_missing_bands"},
    {"oitc", Method::kOitc, kOitcKeys, "oitc_missing_bands"},
};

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

// Every key of the method without a value.
Rating Unrated(Method method, const MissingBands& missing) {
  Rating out;
  out.method = method;
  out.missing = missing;
  for (const MethodInfo& info : kCurveMethods)
    if (info.method == method)
      for (std::string_view key : info.keys) out.figures.push_back(Null(key));
  if (method == Method::kDw)
    for (std::string_view key : kDwKeys) out.figures.push_back(Null(key));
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
  for (const MethodInfo& info : methods)
    if (info.name == name) return &info;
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

std::string DecibelText(double value) {
  // Tenths as a whole number: much cheaper than a formatted print, and the same text.
  if (!(std::fabs(value) < 1e15)) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
  }
  long long tenths = std::llround(value * 10.0);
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
      return Rated(method, {Decibels("lz_db", levels.lz), Decibels("la_db", levels.la),
                            Decibels("lc_db", levels.lc)});
    }
    case Method::kNc2019: {
      Nc2019Rating nc = RateNc2019(spectrum);
      Rating out;
      out.method = method;
      out.missing = nc.missing;
      // Above the family the rating is ">NC-70": the number is the highest curve's.
      const bool above = nc.rated() && nc.nc == 0;
      if (above) out.range = Range::kAbove;
      out.figures.push_back(nc.rated() ? Text("nc2019", nc.rating, above ? kHighestNc2019 : nc.nc)
                                       : Null("nc2019"));
      out.figures.push_back(nc.silKnown ? Decibels("sil_db", nc.sil) : Null("sil_db"));
      out.figures.push_back(nc.rated() && nc.bandHz > 0 ? Figure{"nc2019_band_hz", Kind::kNumber,
                                                                 HertzText(nc.bandHz), nc.bandHz}
                                                        : Null("nc2019_band_hz"));
      return out;
    }
    case Method::kRc: {
      RcRating rc = RateRc(spectrum);
      if (!rc.rated()) return Unrated(method, rc.missing);
      Rating out = Rated(method, {Text("rc", rc.rating, rc.rc), Decibels("lmf_db", rc.lmf),
                                  Decibels("qai_db", rc.qai)});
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
    case Method::kOitc: {
      OutdoorIndoorClass oitc = RateOitc(spectrum);
      if (!oitc.rated()) return Unrated(method, oitc.missing);
      return Rated(method, {Whole("oitc", oitc.oitc)});
    }
  }
  return {};
}

}  // namespace criteria
