#pragma once
// The rating methods of --method as table columns and JSON keys: one column or key a
// figure, and a *_missing_bands list for a method that can lack bands.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "batch/inputs.h"
#include "criteria/rating_methods.h"

namespace batch {

using MethodList = std::vector<const criteria::MethodInfo*>;

// The flat band data of a curve that holds bands its slot cannot (a CSV row, whose
// bands may lie outside 25 Hz to 20 kHz); nullopt for the others, whose bands are
// their slot's.
std::optional<core::BandSpectrum> OwnBandsOf(const Curve& curve);

// The flat band data the methods rate for a curve: its own bands, else those of
// `shown`, the curve as its page shows it (weighted as chosen), else of the curve as
// read.
core::BandSpectrum SpectrumFor(const Curve& curve, const core::CurveSlot& shown);
core::BandSpectrum SpectrumFor(const Curve& curve);

// Whether the curve is an insulation spectrum rather than room noise: --insulation
// says so for every curve, a CSV says so by its quantity (R, R', D, Dn, DnT, TL).
bool IsInsulationSpectrum(const Curve& curve, bool insulationOption);

// What the methods rate a curve with, chosen once for a run.
struct MethodChoiceOfRun {
  MethodList methods;
  MethodList byKind;        // those only `all` asked for: they rate curves of their kind
  bool insulation = false;  // --insulation
};

// The ratings of a curve, `shown` as its page shows it (weighted as chosen): the
// classic three read the slot as held, but a CSV row's flat levels (its bands brought
// back to flat, like every other method's); a method of `byKind` whose group is not
// the curve's kind gives no value and says why.
std::vector<criteria::Rating> RateCurveWith(const MethodChoiceOfRun& choice, const Curve& curve,
                                            const core::CurveSlot& shown);

// The figures of each method, in order.
std::vector<criteria::Rating> RateWith(const MethodList& methods, const core::CurveSlot& slot,
                                       const core::BandSpectrum& spectrum);

// The column names of the methods: each figure's key, then the method's missing-bands
// key when it has one.
std::vector<std::string> MethodColumns(const MethodList& methods);

// The fields under those columns: a figure's value (empty for no value), the missing
// bands as their centres in Hz between blanks ("16 31.5").
std::vector<std::string> MethodFields(const MethodList& methods,
                                      const std::vector<criteria::Rating>& figures);

// The figures as JSON members (`"nc2019": "NC-40"`, `"sil_db": 38.5`); a method that
// did not rate adds its missing-bands list.
std::vector<std::string> MethodJsonMembers(const MethodList& methods,
                                           const std::vector<criteria::Rating>& figures);

// The figures as key=value words between tabs, for the text form of nic.
std::string MethodWords(const MethodList& methods, const std::vector<criteria::Rating>& figures);

}  // namespace batch
