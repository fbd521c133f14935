#include "batch/csv.h"

#include <gtest/gtest.h>

#include "support/csv_rows.h"

namespace batch {
namespace {

// Fields that need quotes by RFC 4180, and some that must stay bare.
TEST(CsvWriter, QuotesWhatMustBeQuoted) {
  struct Case {
    const char* field;
    char separator;
    const char* written;
  };
  const Case cases[] = {
      {"plain", ',', "plain"},
      {"", ',', ""},
      {"a,b", ',', "\"a,b\""},
      {"say \"hi\"", ',', "\"say \"\"hi\"\"\""},
      {"line 1\r\nline 2", ',', "\"line 1\r\nline 2\""},
      {"lf\nonly", ',', "\"lf\nonly\""},
      {"cr\ronly", ',', "\"cr\ronly\""},
      {"Geräusch über 50 dB – µ°", ',', "Geräusch über 50 dB – µ°"},
      {"82,3", ';', "82,3"},
      {"a;b", ';', "\"a;b\""},
      {"a;b", ',', "a;b"},
      {" blanks kept ", ',', " blanks kept "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CsvWriter(c.separator).quoted(c.field), c.written) << c.field;
  }
}

// What the writer writes, the program's CSV reader reads back field for field,
// whatever the fields hold.
TEST(CsvWriter, RecordsReadBack) {
  const std::vector<std::vector<std::string>> records = {
      {"file", "index", "note"},
      {"Büro 3. OG.MEM", "0", "Comment, with \"quotes\"\r\nand a second line"},
      {"", "", ""},
      {"x\ny", "1", "trailing,"},
  };
  for (char separator : {',', ';'}) {
    CsvWriter writer(separator);
    std::string text;
    for (const auto& record : records) writer.writeRecord(text, record);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    EXPECT_EQ(testing_support::CsvRows(text, separator), records) << text;
  }
}

}  // namespace
}  // namespace batch
