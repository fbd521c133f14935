#pragma once
// The one way rk77-batch writes a table of records: as CSV (CsvWriter: RFC 4180,
// records ended by CR LF), or as text for a terminal, fields between tabs and lines
// ended by LF. Two tables in one output stand apart by an empty line.

#include <string>
#include <string_view>
#include <vector>

#include "batch/csv.h"

namespace batch {

class TableWriter {
 public:
  static TableWriter Csv(char separator = ',') { return TableWriter(true, separator); }
  static TableWriter Text() { return TableWriter(false, ','); }

  // Appends one record to `out`.
  void record(std::string& out, const std::vector<std::string>& fields) const;
  // Appends the empty line that ends a table before the next.
  void gap(std::string& out) const { out += csv_ ? "\r\n" : "\n"; }

 private:
  TableWriter(bool csv, char separator) : csv_(csv), writer_(separator) {}
  bool csv_;
  CsvWriter writer_;
};

}  // namespace batch
