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
  kOitc,  // the curve is an insulation spectrum
  kDw,    // Xw of a level difference
};

struct MethodInfo {
  std::string_view name;  // as --method names it
  Method method;
  std::span<const std::string_view> keys;  // its figures, in order
  std::string_view missingKey;             // empty for a method that always rates
};

// The methods `rate` takes (in the order of "all"), and those `nic` takes on the
// difference of its two curves.
std::span<const MethodInfo> CurveMethods();
std::span<const MethodInfo> DifferenceMethods();

// The method of that name in `methods`; nullopt for an unknown name.
const MethodInfo* FindMethod(std::span<const MethodInfo> methods, std::string_view name);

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

// Where a rating's number lies: at the curve it names, or above the family's highest
// curve (">NC-70" and "NC----" have the number 70 and lie above it).
enum class Range { kAt, kAbove };

// What one method says of a curve, as values: the figures in the method's key order,
// the first being the rating itself, and the bands it lacked when it could not rate.
// Text is made from these where it is shown; nothing reads a number out of a text.
struct Rating {
  Method method = Method::kNc;
  std::vector<Figure> figures;  // one for each key of the method
  Range range = Range::kAt;
  std::string designation;  // what follows the number in the rating's text: "(R)" of "RC-35(R)"
  MissingBands missing;     // why it gave no values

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

// A number in dB to one decimal, as the figures write it ("38.5"; never "-0.0").
std::string DecibelText(double value);

}  // namespace criteria
