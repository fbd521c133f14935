#include "batch/csv.h"

namespace batch {

namespace {

// The bytes that put a field in quotes.
bool NeedsQuotes(std::string_view field, char separator) {
  for (char c : field)
    if (c == separator || c == '"' || c == '\r' || c == '\n') return true;
  return false;
}

}  // namespace

void CsvWriter::appendField(std::string& out, std::string_view field, bool first) const {
  if (!first) out += separator_;
  if (!NeedsQuotes(field, separator_)) {
    out.append(field);
    return;
  }
  out += '"';
  for (char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

std::string CsvWriter::quoted(std::string_view field) const {
  std::string out;
  appendField(out, field, true);
  return out;
}

void CsvWriter::writeRecord(std::string& out, const std::vector<std::string>& fields) const {
  for (size_t i = 0; i < fields.size(); ++i) appendField(out, fields[i], i == 0);
  endRecord(out);
}

}  // namespace batch
