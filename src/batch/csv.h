#pragma once
// Comma-separated values by RFC 4180: records ended by CR LF; a field that holds the
// separator, a quote, CR or LF is put in quotes, with each quote doubled.

#include <string>
#include <string_view>
#include <vector>

namespace batch {

class CsvWriter {
 public:
  // `separator` is ',' or, for the decimal-comma form, ';'.
  explicit CsvWriter(char separator = ',') : separator_(separator) {}

  // Appends one record to `out`.
  void writeRecord(std::string& out, const std::vector<std::string>& fields) const;
  // One field as it stands in a record.
  std::string quoted(std::string_view field) const;
  // Appends one field as it stands in a record, with the separator before it unless it
  // is the record's first; endRecord ends the record.
  void appendField(std::string& out, std::string_view field, bool first = false) const;
  static void endRecord(std::string& out) { out += "\r\n"; }

 private:
  char separator_;
};

}  // namespace batch
