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

// The method of that name (any letter case) in `methods`; nullptr for an unknown name.
const MethodInfo* FindMethod(std::span<const MethodInfo> methods, std::string_view name);

// The method whose figures include `key` (in any letter case), or of one of the
// names people write for it in a requirement (NC, NR, RC, LA, LAeq, NIC, STC, Rw,
// DnTw), with that figure's key in *key; nullptr for none. NC and NR are the
// published methods a report leads with (nc2019, nr-oct).
const MethodInfo* MethodOfRequirement(std::span<const MethodInfo> methods, std::string_view name,
                                      std::string_view* key);
// The names a requirement takes, for the message that refuses another.
std::string RequirementNames(std::span<const MethodInfo> methods);

// One figure of a rating: its key, the number it stands for, and its text as the
// tables and JSON write it. A rating's own figure is text ("NC-40") with the number of
// the curve it names (40); a level or index is a number written as JSON writes it
// ("38.5", "-2"); a figure without a value has neither.
struct Figure {
  enum class Kind { kText, kNumber, kNull };
  std::string_view key;
  Kind kind = Kind::kNull;
  std::string value;             // the text; empty for kNull
  std::optional<double> number;  // none for kNull
};

// Where a rating's number lies: at the curve it names, or beyond an end of the family's
// table (">NC-70" and "NC----" have the number 70 and lie above it, "<NC-15" 15 and
// lies below).
enum class Range { kAt, kBelow, kAbove };

// What one method says of a curve, as values: the figures in the method's key order,
// the first being the rating itself, and the bands it lacked when it could not rate.
// Text is made from these where it is shown; nothing reads a number out of a text.
struct Rating {
  Method method = Method::kNc;
  std::vector<Figure> figures;  // one for each key of the method
  Range range = Range::kAt;
  std::string designation;  // what follows the number in the rating's text: "(R)" of "RC-35(R)"
  MissingBands missing;     // why it gave no values, or the bands it summed without
  // Why it gave no value, in words ("16 Hz not measured", "band 160 Hz empty", "not an
  // insulation spectrum"), or what it rated without ("16 Hz not measured").
  std::string reason;

  // The rating's number (40 of "NC-40"); none when it did not rate.
  std::optional<double> value() const {
    return figures.empty() ? std::nullopt : figures.front().number;
  }
  // The figure of `key`; nullptr when the method has no such key.
  const Figure* find(std::string_view key) const;
};

// What `method` gives for a curve: `slot` as held (the classic three read it so),
// `spectrum` its flat band data, or for kDw, kStc and kOitc of a pair, the difference.
Rating RatingOf(Method method, const core::CurveSlot& slot, const BandSpectrum& spectrum);

// The missing bands by their centres in Hz, `between` each two ("16 31.5").
std::string MissingText(const MissingBands& missing, std::string_view between);

// A method asked for by `all` on a curve of the other kind (an insulation method on
// room noise): every key without a value, and the reason.
Rating NotThisKind(const MethodInfo& method);

// "band 160 Hz empty", "bands 16 Hz, 31.5 Hz empty"; empty for none.
std::string MissingReason(const MissingBands& missing);

// A number in dB to one decimal, as the figures write it ("38.5"; never "-0.0"); a
// value that is a decimal half as written (30.95, held as 30.9499998) goes away from
// zero.
std::string DecibelText(double value);

}  // namespace criteria
