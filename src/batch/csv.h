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

 private:
  char separator_;
};

// Reads CSV text back into records (tests, and a check that the writer's output can
// be read); quoted fields may hold separators, quotes and line breaks.
std::vector<std::vector<std::string>> ReadCsv(std::string_view text, char separator = ',');

}  // namespace batch
