#pragma once
// A CSV text split into records by the program's own reader (input/csv_records.h), as
// the batch tool reads back what it wrote: the tests compare outputs field by field.

#include <string>
#include <string_view>
#include <vector>

#include "input/csv_records.h"

namespace testing_support {

inline std::vector<std::vector<std::string>> CsvRows(std::string_view text, char separator = ',') {
  std::vector<std::vector<std::string>> rows;
  input::CsvRecordReader reader(text, separator);
  input::CsvRecord record;
  while (reader.next(record)) {
    std::vector<std::string>& row = rows.emplace_back();
    for (size_t i = 0; i < record.fields.size(); ++i) row.emplace_back(record.fields[i]);
  }
  return rows;
}

}  // namespace testing_support
