#include "batch/method_table.h"

#include <algorithm>

#include "batch/json_writer.h"

namespace batch {

using criteria::Figure;

std::optional<core::BandSpectrum> OwnBandsOf(const Curve& curve) {
  // A CSV row brings its own bands, also those outside the curve's 25 Hz to 20 kHz, in
  // the weighting the file gave them.
  if (!curve.bands) return std::nullopt;
  return criteria::FlatSpectrumOf(*curve.bands, curve.page.first.header.filterWeighting.trimmed());
}

core::BandSpectrum SpectrumFor(const Curve& curve, const core::CurveSlot& shown) {
  if (std::optional<core::BandSpectrum> own = OwnBandsOf(curve)) return *own;
  return criteria::SpectrumOfCurve(shown);
}

core::BandSpectrum SpectrumFor(const Curve& curve) {
  return SpectrumFor(curve, curve.page.first);
}

std::vector<criteria::Rating> RateWith(const MethodList& methods, const core::CurveSlot& slot,
                                       const core::BandSpectrum& spectrum) {
  std::vector<criteria::Rating> figures;
  figures.reserve(methods.size());
  for (const criteria::MethodInfo* method : methods)
    figures.push_back(criteria::RatingOf(method->method, slot, spectrum));
  return figures;
}

bool IsInsulationSpectrum(const Curve& curve, bool insulationOption) {
  if (insulationOption) return true;
  if (!curve.csv || !curve.csv->table) return false;
  std::string quantity = curve.csv->table->quantity;
  for (char& c : quantity)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  for (const char* name : {"R", "R'", "D", "DN", "DNT", "TL"})
    if (quantity == name) return true;
  return false;
}

std::vector<criteria::Rating> RateCurveWith(const MethodChoiceOfRun& choice, const Curve& curve,
                                            const core::CurveSlot& shown) {
  const core::BandSpectrum spectrum = SpectrumFor(curve, shown);
  // The classic tables are defined on unweighted bands: a CSV row's flat levels.
  const core::CurveSlot slot = curve.bands ? criteria::FlatSlotOf(spectrum, shown) : shown;
  const criteria::MethodGroup kind = IsInsulationSpectrum(curve, choice.insulation)
                                         ? criteria::MethodGroup::kInsulation
                                         : criteria::MethodGroup::kRoom;
  std::vector<criteria::Rating> ratings;
  ratings.reserve(choice.methods.size());
  for (const criteria::MethodInfo* method : choice.methods) {
    const bool otherKind =
        method->group != kind &&
        std::find(choice.byKind.begin(), choice.byKind.end(), method) != choice.byKind.end();
    ratings.push_back(otherKind ? criteria::NotThisKind(*method)
                                : criteria::RatingOf(method->method, slot, spectrum));
  }
  return ratings;
}

std::vector<std::string> MethodColumns(const MethodList& methods) {
  std::vector<std::string> columns;
  for (const criteria::MethodInfo* method : methods) {
    for (std::string_view key : method->keys) columns.emplace_back(key);
    if (!method->missingKey.empty()) columns.emplace_back(method->missingKey);
  }
  return columns;
}

namespace {

// Whether the figure is a rating beyond its table that a table or JSON gives as no
// value beside its *_range flag ("<NC-15" is written on pages, null in data).
bool OnlyFlagged(const criteria::MethodInfo& method, const criteria::Rating& rating,
                 const Figure& figure) {
  if (rating.range == criteria::Range::kAt || &figure != &rating.figures.front()) return false;
  for (std::string_view key : method.keys)
    if (key.ends_with("_range")) return true;
  return false;
}

}  // namespace

std::vector<std::string> MethodFields(const MethodList& methods,
                                      const std::vector<criteria::Rating>& figures) {
  std::vector<std::string> fields;
  for (size_t m = 0; m < methods.size(); ++m) {
    for (const Figure& figure : figures[m].figures)
      fields.push_back(OnlyFlagged(*methods[m], figures[m], figure) ? "" : figure.value);
    if (!methods[m]->missingKey.empty())
      fields.push_back(criteria::MissingText(figures[m].missing, " "));
  }
  return fields;
}

std::vector<std::string> MethodJsonMembers(const MethodList& methods,
                                           const std::vector<criteria::Rating>& figures) {
  std::vector<std::string> members;
  for (size_t m = 0; m < methods.size(); ++m) {
    for (const Figure& figure : figures[m].figures) {
      if (OnlyFlagged(*methods[m], figures[m], figure)) {
        members.push_back(JsonMember(figure.key, "null"));
        continue;
      }
      switch (figure.kind) {
        case Figure::Kind::kText:
          members.push_back(JsonMember(figure.key, JsonString(figure.value)));
          break;
        case Figure::Kind::kNumber:
          members.push_back(JsonMember(figure.key, figure.value));
          break;
        case Figure::Kind::kNull:
          members.push_back(JsonMember(figure.key, "null"));
          break;
      }
    }
    if (!figures[m].missing.empty())
      members.push_back(JsonMember(methods[m]->missingKey,
                                   "[" + criteria::MissingText(figures[m].missing, ", ") + "]"));
  }
  return members;
}

std::string MethodWords(const MethodList& methods, const std::vector<criteria::Rating>& figures) {
  std::vector<std::string> columns = MethodColumns(methods);
  std::vector<std::string> fields = MethodFields(methods, figures);
  std::string text;
  for (size_t k = 0; k < columns.size(); ++k) {
    // A method that rated has no missing bands to name.
    if (fields[k].empty() && columns[k].ends_with("_missing_bands")) continue;
    if (!text.empty()) text += "\t";
    text += columns[k] + "=" + fields[k];
  }
  return text;
}

}  // namespace batch
