#pragma once
// The records of a delimited text file (RFC 4180, with the line ends, blank lines and
// separators spreadsheets and meters write): comma, semicolon or tab; quoted fields,
// also across lines; CR LF, LF or CR line ends. Lines count from 1 whatever the line
// ends, also inside a quoted field.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace input {

// A record of more fields than this is refused unread, so a line of separators only
// cannot fill the memory.
inline constexpr size_t kMostCsvFields = 1000;

// The fields of a record as views: into the text where a field stands as it is
// written, into the record's own copy where a doubled quote was undone. A copy of the
// record keeps its fields.
class CsvFields {
 public:
  size_t size() const { return refs_.size(); }
  bool empty() const { return refs_.empty(); }
  std::string_view operator[](size_t i) const {
    const Ref& ref = refs_[i];
    return std::string_view((ref.own ? own_.data() : text_.data()) + ref.begin, ref.length);
  }

 private:
  friend class CsvRecordReader;
  struct Ref {
    size_t begin = 0, length = 0;
    bool own = false;
  };
  std::string_view text_;
  std::vector<Ref> refs_;
  std::string own_;
};

struct CsvRecord {
  int line = 0;  // the line it starts on
  CsvFields fields;
  std::string problem;  // set when the record could not be split into fields
  bool blank() const;   // no problem, every field blank
};

// Where more of a long text comes from, piece by piece, so that a file of any length
// is read in the memory of a piece.
class CsvMore {
 public:
  // Appends the next piece of the text to `buffer`; false when the text has ended.
  virtual bool append(std::string& buffer) = 0;

 protected:
  ~CsvMore() = default;
};

class CsvRecordReader {
 public:
  CsvRecordReader(std::string_view text, char separator) : text_(text), separator_(separator) {
    markStops();
  }
  // A reader of `*buffer` that, at its end, drops what it has read and takes the next
  // piece from `more`. A record's fields are views into the buffer: they hold until
  // the next record is read.
  CsvRecordReader(std::string* buffer, CsvMore* more, char separator)
      : text_(*buffer), separator_(separator), buffer_(buffer), more_(more) {
    markStops();
  }

  // The next record, blank ones too; false at the end of the text.
  bool next(CsvRecord& record);
  // The next record that is not blank; `*blankBefore` (when given) tells whether blank
  // lines came before it.
  bool nextFilled(CsvRecord& record, bool* blankBefore = nullptr);
  // The line the next record starts on.
  int line() const { return line_; }
  // Where the next record starts, to go on from there with another reader.
  struct Place {
    size_t pos = 0;
    int line = 1;
  };
  Place place() const { return {pos_, line_}; }
  void goTo(Place place) { pos_ = place.pos, line_ = place.line; }
  // The text held from where the next record starts, for a reader of its own to read
  // records from; whether more may follow it (a record that reaches its end may go on
  // in the next piece); and passing over `lines` whole lines of `bytes` so read.
  std::string_view held() const { return text_.substr(pos_); }
  bool mayGoOn() const { return more_ != nullptr; }
  void pass(size_t bytes, int lines) { pos_ += bytes, line_ += lines; }
  // Whether a line feed comes in the text held from where the next record starts.
  bool lineFeedAhead() {
    if (lastLineFeed_ == kUnknown) lastLineFeed_ = text_.rfind('\n');
    return lastLineFeed_ != std::string_view::npos && lastLineFeed_ >= pos_;
  }

 private:
  void endLine();
  void skipLine();
  void read(CsvRecord& record);
  bool refill();
  void markStops() {
    stops_[static_cast<unsigned char>(separator_)] = true;
    stops_['\n'] = stops_['\r'] = true;
  }

  std::string_view text_;
  char separator_;
  std::string* buffer_ = nullptr;
  CsvMore* more_ = nullptr;
  std::array<bool, 256> stops_{};  // the bytes that end an unquoted field
  size_t pos_ = 0;
  int line_ = 1;
  static constexpr size_t kUnknown = std::string_view::npos - 1;
  size_t lastLineFeed_ = kUnknown;  // in text_, npos for none
};

// A field as a message quotes it: cut short, control characters shown as "?".
std::string QuotedField(std::string_view field, size_t most = 24);

// The record's fields joined by the separator, as a message quotes a line.
std::string QuotedLine(const CsvRecord& record, char separator);

}  // namespace input
