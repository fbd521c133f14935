// Ratings in the words of a report: names and units, never the keys of rate --json.

#include "reports/rating_text.h"

#include <gtest/gtest.h>

namespace reports {
namespace {

using criteria::Figure;

// Key and value stand exactly as the case gives them; the empty last member means there is no
// number behind the words.
Figure Text(std::string_view key, std::string value) {
  return {key, Figure::Kind::kText, std::move(value), std::nullopt};
}
// The value is copied, not moved: a braced list is evaluated left to right, so a move would empty
// the string before std::stod reads it. "63.0" gives the text "63.0" and the number 63.0, and text
// that is no number throws.
Figure Number(std::string_view key, std::string value) {
  return {key, Figure::Kind::kNumber, value, std::stod(value)};
}
// A figure with no value still carries its key, so a case can tell a null band from one left out.
Figure Null(std::string_view key) {
  return {key, Figure::Kind::kNull, "", std::nullopt};
}

TEST(RatingText, NamesAndUnitsNotKeys) {
  struct Case {
    std::vector<Figure> figures;
    const char* text;
  };
  // The two nc2019 cases differ by their null: with a band the text says "tangent at 250 Hz",
  // without one "by the SIL", and a note follows after a semicolon. A rating whose figures are all
  // null reads "not rated".
  const Case cases[] = {
      {{Number("lz_db", "63.0"), Number("la_db", "48.2"), Number("lc_db", "61.9")},
       "LZ 63.0 dB, LA 48.2 dB(A), LC 61.9 dB(C)"},
      {{Text("nc2019", "NC-45"), Number("sil_db", "38.4"), Number("nc2019_band_hz", "250"),
        Null("nc2019_range"), Null("nc2019_note")},
       "NC-45 (S12.2-2019, SIL 38.4 dB, tangent at 250 Hz)"},
      {{Text("nc2019", "NC-40"), Number("sil_db", "40.1"), Null("nc2019_band_hz"),
        Null("nc2019_range"), Text("nc2019_note", "16 Hz not measured")},
       "NC-40 (S12.2-2019, SIL 40.1 dB, by the SIL); 16 Hz not measured"},
      {{Text("rc", "RC-35(R)"), Number("lmf_db", "35.0"), Number("qai_db", "25.2"),
        Null("rc_range")},
       "RC-35(R) (LMF 35.0 dB, QAI 25.2 dB)"},
      {{Number("dw", "43"), Number("dw_c", "-1"), Number("dw_ctr", "-4")},
       "Dw (C; Ctr) = 43 (-1; -4) dB"},
      {{Number("rw", "52"), Number("c", "-2"), Number("ctr", "-6"),
        Number("rw_deviation_sum_db", "28.4")},
       "Rw (C; Ctr) = 52 (-2; -6) dB, unfavourable deviations 28.4 dB in all"},
      {{Number("stc", "37")}, "STC 37"},
      {{Number("oitc", "37")}, "OITC 37"},
      {{Number("nic_e413", "43")}, "NIC 43"},
      {{Text("nr_oct", "NR-55")}, "NR-55"},
      {{Null("stc")}, "not rated"},
      {{Null("lz_db"), Null("la_db"), Null("lc_db")}, "not rated"},
  };
  for (const Case& c : cases) {
    criteria::Rating rating;
    rating.figures = c.figures;
    EXPECT_EQ(RatingText(rating), c.text);
  }
}

}  // namespace
}  // namespace reports
