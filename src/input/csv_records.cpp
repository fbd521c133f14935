#include "input/csv_records.h"

#include <algorithm>

#include "ui/text.h"

namespace input {

namespace {

bool AtLineEnd(std::string_view text, size_t pos) {
  return pos < text.size() && (text[pos] == '\n' || text[pos] == '\r');
}

// The line ends in a piece of a quoted field: CR LF, LF and a lone CR each end a line.
int LineEnds(std::string_view part, bool crBefore) {
  int ends = 0;
  for (size_t i = 0; i < part.size(); ++i) {
    if (part[i] == '\r') {
      ++ends;
    } else if (part[i] == '\n' && !(i == 0 ? crBefore : part[i - 1] == '\r')) {
      ++ends;
    }
  }
  return ends;
}

}  // namespace

bool CsvRecord::blank() const {
  if (!problem.empty()) return false;
  for (size_t i = 0; i < fields.size(); ++i)
    if (!ui::Trim(fields[i]).empty()) return false;
  return true;
}

bool CsvRecordReader::next(CsvRecord& record) {
  if (pos_ >= text_.size() && !refill()) return false;
  for (;;) {
    const size_t start = pos_;
    const int startLine = line_;
    read(record);
    // A record that reaches the end of the piece may go on in the next: it is read
    // again once that is there.
    if (!more_ || pos_ < text_.size()) return true;
    pos_ = start;
    line_ = startLine;
    if (!refill()) {
      read(record);
      return true;
    }
  }
}

bool CsvRecordReader::refill() {
  if (!more_) return false;
  buffer_->erase(0, pos_);
  pos_ = 0;
  const size_t before = buffer_->size();
  bool more = more_->append(*buffer_);
  text_ = *buffer_;
  lastLineFeed_ = kUnknown;
  if (!more || buffer_->size() == before) {
    more_ = nullptr;  // the text has ended
    return false;
  }
  return true;
}

bool CsvRecordReader::nextFilled(CsvRecord& record, bool* blankBefore) {
  if (blankBefore) *blankBefore = false;
  while (next(record)) {
    if (!record.blank()) return true;
    if (blankBefore) *blankBefore = true;
  }
  return false;
}

void CsvRecordReader::endLine() {
  if (text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') ++pos_;
  ++pos_;
  ++line_;
}

// Passes over the rest of a line whose record is refused.
void CsvRecordReader::skipLine() {
  while (pos_ < text_.size() && !AtLineEnd(text_, pos_)) ++pos_;
  if (pos_ < text_.size()) endLine();
}

void CsvRecordReader::read(CsvRecord& record) {
  record.line = line_;
  CsvFields& fields = record.fields;
  fields.text_ = text_;
  fields.refs_.clear();  // the capacity is kept for the next record
  fields.own_.clear();
  record.problem.clear();
  // The place and the text in locals: the fields stored would otherwise make the
  // compiler load and store the members again for every field.
  std::vector<CsvFields::Ref>& refs = fields.refs_;
  const char* const data = text_.data();
  const size_t size = text_.size();
  const bool* const stops = stops_.data();
  size_t pos = pos_;
  for (;;) {
    if (refs.size() == kMostCsvFields) {
      record.problem = "more than " + std::to_string(kMostCsvFields) + " fields";
      pos_ = pos;
      return skipLine();
    }
    if (pos < size && data[pos] == '"') {
      pos_ = pos + 1;
      CsvFields::Ref& field = refs.emplace_back();
      field.begin = pos_;
      bool crBefore = false;
      for (;;) {
        size_t quote = text_.find('"', pos_);
        if (quote == std::string_view::npos) {
          record.problem = "a quoted field is not closed";
          field.length = 0;
          pos_ = text_.size();
          return;
        }
        std::string_view part = text_.substr(pos_, quote - pos_);
        line_ += LineEnds(part, crBefore);
        if (!part.empty()) crBefore = part.back() == '\r';
        if (field.own) fields.own_.append(part);
        pos_ = quote + 1;
        if (pos_ < text_.size() && text_[pos_] == '"') {
          // A doubled quote: the field is undone into the record's own copy.
          if (!field.own) {
            field.own = true;
            std::string_view before = text_.substr(field.begin, quote - field.begin);
            field.begin = fields.own_.size();
            fields.own_.append(before);
          }
          fields.own_ += '"';
          crBefore = false;
          ++pos_;
          continue;
        }
        field.length = field.own ? fields.own_.size() - field.begin : quote - field.begin;
        break;
      }
      while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
      if (pos_ < text_.size() && text_[pos_] != separator_ && !AtLineEnd(text_, pos_)) {
        record.problem =
            "text after the closing quote of field " + std::to_string(fields.refs_.size());
        return skipLine();
      }
      pos = pos_;
    } else {
      size_t end = pos;
      while (end < size && !stops[static_cast<unsigned char>(data[end])]) ++end;
      refs.push_back({pos, end - pos, false});
      pos = end;
    }
    if (pos >= size) {
      pos_ = pos;
      return;
    }
    if (data[pos] == separator_) {
      ++pos;
      continue;
    }
    pos_ = pos;
    return endLine();
  }
}

std::string QuotedField(std::string_view field, size_t most) {
  std::string_view trimmed = ui::Trim(field);
  std::string text = ui::Printable(trimmed.substr(0, most));
  if (trimmed.size() > most) text += "...";
  return "\"" + text + "\"";
}

std::string QuotedLine(const CsvRecord& record, char separator) {
  std::string line;
  for (size_t i = 0; i < record.fields.size() && line.size() <= 60; ++i) {
    if (i) line += separator == '\t' ? ' ' : separator;
    line += ui::Trim(record.fields[i]);
  }
  while (!line.empty() && (line.back() == separator || line.back() == ' ')) line.pop_back();
  return QuotedField(line, 48);
}

}  // namespace input
