/*
 * Turns a rating into one line of text, choosing the wording by the key of its first figure. Some
 * keys have a phrasing of their own that gathers further figures by key, a small table names the
 * single-number ratings, and what remains is made readable from the spelling of its keys. Figures
 * that are absent, null or empty drop out of the line, and a rating with nothing left to show
 * reads "not rated".
 */
#include "reports/rating_text.h"

#include <array>
#include <utility>

#include "ui/text.h"

namespace reports {
namespace {

// The text of a figure, or nullptr when the rating has none or it is null.
const std::string* ValueOf(const criteria::Rating& rating, std::string_view key) {
  const criteria::Figure* figure = rating.find(key);
  return figure && figure->kind != criteria::Figure::Kind::kNull && !figure->value.empty()
             ? &figure->value
             : nullptr;
}

// "name value unit" for each figure given, joined by ", ".
std::string Listed(const criteria::Rating& rating,
                   std::initializer_list<std::array<std::string_view, 3>> figures) {
  std::string out;
  for (const auto& [key, name, unit] : figures)
    if (const std::string* value = ValueOf(rating, key))
      out += (out.empty() ? "" : ", ") + std::string(name) + " " + *value + std::string(unit);
  return out;
}

// A single number of a rating named by its initials: "STC 43"; a rating whose text
// names itself ("NC-40") as it is.
std::string Named(const std::string& value, std::string_view name) {
  // A digit or minus sign in front marks a bare number, so "43" gets its name, while "NC-40"
  // starts with a letter and would otherwise read "NC NC-40".
  const char first = value.empty() ? ' ' : value.front();
  const bool numeric = (first >= '0' && first <= '9') || first == '-';
  return numeric ? std::string(name) + " " + value : value;
}

// A key made readable where no name is known: "sil_db" as "SIL ... dB".
std::string Fallback(const criteria::Rating& rating) {
  std::string out;
  for (const criteria::Figure& figure : rating.figures) {
    if (figure.kind == criteria::Figure::Kind::kNull || figure.value.empty()) continue;
    // The unit is cut off the key before underscores become spaces, since the suffix would not
    // match afterwards: nc2019_band_hz with the value 250 gives "NC2019 BAND 250 Hz".
    std::string name(figure.key), unit;
    if (name.ends_with("_db")) {
      name.resize(name.size() - 3);
      unit = " dB";
    } else if (name.ends_with("_hz")) {
      name.resize(name.size() - 3);
      unit = " Hz";
    }
    for (char& c : name) c = c == '_' ? ' ' : c;
    out += (out.empty() ? "" : ", ") + ui::UpperCase(name) + " " + figure.value + unit;
  }
  return out;
}

}  // namespace

std::string RatingText(const criteria::Rating& rating) {
  if (rating.figures.empty()) return "not rated";
  const std::string_view key = rating.figures.front().key;
  const std::string* value = ValueOf(rating, key);
  // Tested before the check of the first value below, because LA or LC may be given where LZ is
  // null; the line then lists what there is.
  if (key == "lz_db") {
    std::string levels = Listed(
        rating, {{"lz_db", "LZ", " dB"}, {"la_db", "LA", " dB(A)"}, {"lc_db", "LC", " dB(C)"}});
    return levels.empty() ? "not rated" : levels;
  }
  if (!value) return "not rated";
  if (key == "nc2019") {
    std::string out = *value + " (S12.2-2019";
    if (const std::string* sil = ValueOf(rating, "sil_db")) out += ", SIL " + *sil + " dB";
    if (const std::string* band = ValueOf(rating, "nc2019_band_hz"))
      out += ", tangent at " + *band + " Hz";
    else
      out += ", by the SIL";
    out += ")";
    if (const std::string* note = ValueOf(rating, "nc2019_note")) out += "; " + *note;
    return out;
  }
  if (key == "rc") {
    std::string behind = Listed(rating, {{"lmf_db", "LMF", " dB"}, {"qai_db", "QAI", " dB"}});
    return behind.empty() ? *value : *value + " (" + behind + ")";
  }
  if (key == "rw" || key == "dw") {
    const std::string name = key == "rw" ? "Rw" : "Dw";
    const std::string* c = ValueOf(rating, key == "rw" ? "c" : "dw_c");
    const std::string* ctr = ValueOf(rating, key == "rw" ? "ctr" : "dw_ctr");
    // C and Ctr are shown as a pair: when either is missing the other is dropped too, and the
    // short form is used.
    std::string out = c && ctr ? name + " (C; Ctr) = " + *value + " (" + *c + "; " + *ctr + ") dB"
                               : name + " = " + *value + " dB";
    if (const std::string* sum = ValueOf(rating, "rw_deviation_sum_db"))
      out += ", unfavourable deviations " + *sum + " dB in all";
    return out;
  }
  static constexpr std::pair<std::string_view, std::string_view> kSingle[] = {
      {"nc", "NC"},     {"pnc", "PNC"}, {"nr", "NR"},     {"nc_oct", "NC"},   {"pnc_oct", "PNC"},
      {"nr_oct", "NR"}, {"stc", "STC"}, {"oitc", "OITC"}, {"nic_e413", "NIC"}};
  for (const auto& [single, name] : kSingle)
    if (key == single) return Named(*value, name);
  // The first figure is known to have a value here, so the fallback text cannot be empty.
  return Fallback(rating);
}

}  // namespace reports
