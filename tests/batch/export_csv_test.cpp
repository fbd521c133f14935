// The export's CSV written field by field onto one text gives the bytes of the records
// written one string a field, and levels the bytes of the program's own number format.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "batch/csv.h"
#include "batch/curve_lines.h"
#include "batch/inputs.h"
#include "core/format_number.h"
#include "support/batch_support.h"
#include "ui/text.h"

namespace batch {
namespace {

using namespace batch::testing;

// A level as it was written before: FormatNumber's mask, "%.1f" past its width.
std::string FormattedLevel(float level, bool decimalComma) {
  if (level == 0.0f || !std::isfinite(level)) return {};
  std::string text = core::FormatNumber("######.#", level);
  if (text.starts_with("%")) {
    char wide[64];
    std::snprintf(wide, sizeof wide, "%.1f", static_cast<double>(level));
    text = wide;
  }
  std::string trimmed(ui::Trim(text));
  if (decimalComma)
    for (char& c : trimmed)
      if (c == '.') c = ',';
  return trimmed;
}

TEST(ExportCsv, LevelsAsTheNumberFormatWritesThem) {
  // Halves in tenths both ways, where a single is just below or above them, signs,
  // the edges of the mask's width, and past it.
  std::vector<float> levels = {0.05f,         0.04999f, 0.15f,    0.25f,     0.35f,      -0.04f,
                               -0.05f,        1.0f,     45.25f,   45.35f,    82.349998f, 99.95f,
                               -12.75f,       119.95f,  9999.95f, 99999.94f, 99999.96f,  123456.7f,
                               999999.9f,     1.0e7f,   -1.0e7f,  3.4e38f,   1.0e-30f,   -1.0e-30f,
                               std::nanf(""), INFINITY, 0.0f};
  std::mt19937 random(18);
  std::uniform_real_distribution<float> sound(-20.0f, 160.0f), wide(-2.0e5f, 2.0e5f);
  for (int i = 0; i < 20000; ++i) levels.push_back(i % 4 ? sound(random) : wide(random));
  for (float level : levels)
    for (bool comma : {false, true}) {
      std::string formatted = FormattedLevel(level, comma);
      if (formatted == "0.0" || formatted == "-0.0" || formatted == "0,0" || formatted == "-0,0") {
        // A level that is not 0 but rounds to it is written so that it reads back as
        // itself, never as no level.
        std::string text = LevelText(level, comma);
        for (char& c : text)
          if (c == ',') c = '.';
        ASSERT_EQ(std::strtof(text.c_str(), nullptr), level) << text;
        continue;
      }
      ASSERT_EQ(LevelText(level, comma), formatted)
          << std::hexfloat << level << (comma ? " decimal comma" : "");
    }
}

// Every sample curve, in both forms and both separators, with a path that needs
// quotes and one that does not.
TEST(ExportCsv, FieldByFieldGivesTheRecordsBytes) {
  for (const char* file : {"OFFICE.MEM", "SITE.MBK", "TRAFFIC.REC", "OFFICENC.GRF", "PLANT.MEM"}) {
    LoadedInput input = LoadInput(ParseInputName((kSamples / file).string()), false);
    ASSERT_FALSE(input.curves.empty()) << file;
    for (Curve curve : input.curves)
      for (const char* path : {"", "Büro \"3\", OG;\r\nx.MEM"})
        for (bool wide : {false, true})
          for (bool comma : {false, true}) {
            if (*path) curve.path = path;
            CsvWriter writer(comma ? ';' : ',');
            std::string records, fields;
            for (const auto& record : ExportRecords(curve, wide, comma))
              writer.writeRecord(records, record);
            AppendExportCsv(fields, curve, wide, comma, writer);
            ASSERT_EQ(fields, records)
                << curve.name << (wide ? " wide" : " long") << (comma ? " decimal comma" : "");
          }
  }
}

}  // namespace
}  // namespace batch
