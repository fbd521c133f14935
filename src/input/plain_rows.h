#pragma once
// One scan over a plain row of a wide band table: the fields split and the levels
// read in the same pass, straight from the text. A logged file is millions of such
// fields, and most of its rows are plain: no quotes, every level field empty or a
// plain decimal. A row that is anything else is left to the general record reader,
// which reads it the same way whatever its bytes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace input {

// What each column of a table is to the scan.
class PlainColumns {
 public:
  static constexpr int16_t kText = -1;  // a field kept as a view
  // Per column: the index of the band level it holds (0 and up), a level of
  // `otherLevel(k)`, or kText.
  PlainColumns(char separator, std::vector<int16_t> kinds);
  static constexpr int16_t otherLevel(size_t k) { return static_cast<int16_t>(-2 - int(k)); }

 private:
  friend size_t ReadPlainRow(std::string_view, bool, bool, const PlainColumns&, float*, float*,
                             std::string_view*);
  char separator_;
  std::vector<int16_t> kinds_;
  std::array<bool, 256> stops_{};  // the bytes that end a field
};

// Reads the record at the start of `text` when it is plain: exactly one field a
// column, no text field starting with a quote, the first not starting with "#" (after
// blanks), every level field empty or a plain decimal level (what PlainLevel takes)
// and at least one band a level, and its line end within `text` (and before its end
// when `mayGoOn`: the text may go on in a next piece). Band levels go to
// `bands[index]`, other levels to `others[k]`, text fields to `fields[column]` as
// views into the text (an empty level field leaves its level as it was). The bytes
// read, its line end included; 0 when the record is not plain (what it gives is
// partly written then). `lineFeedAhead`: the text is known to hold a line feed, where
// every loop of the scan stops, so that it need not check for the text's end.
size_t ReadPlainRow(std::string_view text, bool mayGoOn, bool lineFeedAhead,
                    const PlainColumns& columns, float* bands, float* others,
                    std::string_view* fields);

}  // namespace input
