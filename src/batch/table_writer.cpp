/*
 * Appends one record to the caller's string, through CsvWriter or as tab-separated text written
 * without quoting.
 */
#include "batch/table_writer.h"

namespace batch {

void TableWriter::record(std::string& out, const std::vector<std::string>& fields) const {
  if (csv_) {
    writer_.writeRecord(out, fields);
    return;
  }
  for (size_t k = 0; k < fields.size(); ++k) {
    if (k) out += '\t';
    out += fields[k];
  }
  out += '\n';
}

}  // namespace batch
