#include "batch/method_table.h"

#include "batch/tables.h"

namespace batch {

using criteria::Figure;

static_assert(input::kCsvBandCount == criteria::kThirdCount, "a CSV row's bands are the thirds");

std::optional<criteria::BandSpectrum> OwnBandsOf(const Curve& curve) {
  // A CSV row brings its own bands, also those outside the curve's 25 Hz to 20 kHz, in
  // the weighting the file gave them.
  if (!curve.bands) return std::nullopt;
  return criteria::SpectrumOfLevels(curve.bands->level, curve.bands->octave,
                                    curve.page.first.header.filterWeighting.trimmed());
}

criteria::BandSpectrum SpectrumFor(const Curve& curve, const core::CurveSlot& shown) {
  if (std::optional<criteria::BandSpectrum> own = OwnBandsOf(curve)) return *own;
  return criteria::SpectrumOfCurve(shown);
}

criteria::BandSpectrum SpectrumFor(const Curve& curve) {
  return SpectrumFor(curve, curve.page.first);
}

std::vector<criteria::Rating> RateWith(const MethodList& methods, const core::CurveSlot& slot,
                                       const criteria::BandSpectrum& spectrum) {
  std::vector<criteria::Rating> figures;
  figures.reserve(methods.size());
  for (const criteria::MethodInfo* method : methods)
    figures.push_back(criteria::RatingOf(method->method, slot, spectrum));
  return figures;
}

std::vector<std::string> MethodColumns(const MethodList& methods) {
  std::vector<std::string> columns;
  for (const criteria::MethodInfo* method : methods) {
    for (std::string_view key : method->keys) columns.emplace_back(key);
    if (!method->missingKey.empty()) columns.emplace_back(method->missingKey);
  }
  return columns;
}

std::vector<std::string> MethodFields(const MethodList& methods,
                                      const std::vector<criteria::Rating>& figures) {
  std::vector<std::string> fields;
  for (size_t m = 0; m < methods.size(); ++m) {
    for (const Figure& figure : figures[m].figures) fields.push_back(figure.value);
    if (!methods[m]->missingKey.empty())
      fields.push_back(criteria::MissingText(figures[m].missing, " "));
  }
  return fields;
}

std::string MethodJsonMembers(const MethodList& methods,
                              const std::vector<criteria::Rating>& figures) {
  std::string text;
  for (size_t m = 0; m < methods.size(); ++m) {
    for (const Figure& figure : figures[m].figures) {
      text += ", " + JsonString(figure.key) + ": ";
      switch (figure.kind) {
        case Figure::Kind::kText:
          text += JsonString(figure.value);
          break;
        case Figure::Kind::kNumber:
          text += figure.value;
          break;
        case Figure::Kind::kNull:
          text += "null";
          break;
      }
    }
    if (!figures[m].missing.empty())
      text += ", " + JsonString(methods[m]->missingKey) + ": [" +
              criteria::MissingText(figures[m].missing, ", ") + "]";
  }
  return text;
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
