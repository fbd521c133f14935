#pragma once
// The rating methods by name, and the figures each gives as key and value, so that
// every tool that writes ratings (the batch tables, reports) names them alike.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/curve_model.h"
#include "criteria/band_spectrum.h"
#include "criteria/room_noise.h"

namespace criteria {

enum class Method {
  kNc,
  kPnc,
  kNr,  // the classic three, by the centre third of each octave
  kNcOct,
  kPncOct,
  kNrOct,  // the classic tables and rules on octave sums
  kLevels,
  kNc2019,
  kRc,
  kRw,
  kStc,
  kOitc,     // the curve is an insulation spectrum
  kDw,       // Xw of a level difference
  kNicE413,  // the ASTM E413 classification of a level difference
};

// What a method rates: room noise, or an insulation spectrum (a sound reduction
// index, a level difference), which `all` gives only for insulation spectra.
enum class MethodGroup { kRoom, kInsulation };

struct MethodInfo {
  std::string_view name;  // as --method names it
  Method method;
  std::span<const std::string_view> keys;  // its figures, in order
  std::string_view missingKey;             // empty for a method that always rates
  MethodGroup group = MethodGroup::kRoom;
  // The method and its rule in words, as a report names it ("NC (ANSI/ASA
  // S12.2-2019), octave bands 31.5 Hz to 8 kHz").
  std::string_view title;
};

// The methods `rate` takes (in the order of "all"), and those `nic` takes on the
// difference of its two curves.
std::span<const MethodInfo> CurveMethods();
std::span<const MethodInfo> DifferenceMethods();

// The method of that name in `methods`; nullopt for an unknown name.
const MethodInfo* FindMethod(std::span<const MethodInfo> methods, std::string_view name);

// The method whose figures include `key` (in any letter case), or of one of the
// names people write for it in a requirement (NC, NR, RC, LA, LAeq, NIC, STC, Rw,
// DnTw), with that figure's key in *key; nullptr for none.
const MethodInfo* MethodOfRequirement(std::span<const MethodInfo> methods, std::string_view name,
                                      std::string_view* key);
// The names a requirement takes, for the message that refuses another:
// "nc, nr, rc, la, ... or a figure's key".
std::string RequirementNames(std::span<const MethodInfo> methods);

// One figure: text (a rating such as "NC-40"), a number as JSON writes it ("38.5",
// "-2"), or no value.
struct Figure {
  enum class Kind { kText, kNumber, kNull };
  std::string_view key;
  Kind kind = Kind::kNull;
  std::string value;
};

struct MethodFigures {
  std::vector<Figure> figures;  // one for each key of the method
  MissingBands missing;         // why it gave no values, or the bands left out
  // The rating as a page shows it: "NC-40", "<NC-15", "RC-35(R)"; empty without one.
  std::string shown;
  // Where the rating lies against the ends of its table.
  RatingRange range = RatingRange::kWithin;
  // The rating as a number for a requirement (40 for "NC-40"); none for no value or a
  // rating beyond its table, which `range` then places.
  std::optional<double> number;
  // Why it gave no value, in words ("16 Hz not measured", "band 160 Hz empty"); what
  // it left out although it rated ("16 Hz not measured").
  std::string reason;
};

// What `method` gives for a curve: `slot` as held (the classic three read it so),
// `spectrum` its flat band data, or for kDw, kStc and kOitc of a pair, the difference.
MethodFigures FiguresOf(Method method, const core::CurveSlot& slot, const BandSpectrum& spectrum);

// A method of the room group on a curve that is an insulation spectrum, or the other
// way round, when `all` asked for it: every key without a value, and the reason.
MethodFigures NotThisKind(const MethodInfo& method);

// "band 160 Hz empty", "bands 16 Hz, 31.5 Hz empty".
std::string MissingReason(const MissingBands& missing);

// A number in dB to one decimal, as the figures write it ("38.5"; never "-0.0"); a
// value that is a decimal half as written (30.95, held as 30.9499998) goes away from
// zero.
std::string DecibelText(double value);

}  // namespace criteria
