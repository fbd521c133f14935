#pragma once
// The records of a delimited text file (RFC 4180, with the line ends, blank lines and
// separators spreadsheets and meters write): comma, semicolon or tab; quoted fields,
// also across lines; CR LF, LF or CR line ends. Lines count from 1 whatever the line
// ends, also inside a quoted field.

#include <string>
#include <string_view>
#include <vector>

namespace input {

// A record of more fields than this is refused unread, so a line of separators only
// cannot fill the memory.
inline constexpr size_t kMostCsvFields = 1000;

struct CsvRecord {
  int line = 0;  // the line it starts on
  std::vector<std::string> fields;
  std::string problem;  // set when the record could not be split into fields
  bool blank() const;   // no problem, every field blank
};

class CsvRecordReader {
 public:
  CsvRecordReader(std::string_view text, char separator) : text_(text), separator_(separator) {}

  // The next record, blank ones too; false at the end of the text.
  bool next(CsvRecord& record);
  // The next record that is not blank; `*blankBefore` (when given) tells whether blank
  // lines came before it.
  bool nextFilled(CsvRecord& record, bool* blankBefore = nullptr);
  // The line the next record starts on.
  int line() const { return line_; }

 private:
  void endLine();
  void skipLine();
  void read(CsvRecord& record);

  std::string_view text_;
  char separator_;
  size_t pos_ = 0;
  int line_ = 1;
};

// A field as a message quotes it: cut short, control characters shown as "?".
std::string QuotedField(std::string_view field, size_t most = 24);

// The record's fields joined by the separator, as a message quotes a line.
std::string QuotedLine(const CsvRecord& record, char separator);

}  // namespace input
