#pragma once
// A text field of fixed width, as the file records hold it: padded on the right with
// blanks, cut when longer, no terminator. A field nothing has filled holds zero bytes.

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "ui/text.h"

namespace core {

template <size_t N>
struct FixedText {
  std::array<char, N> bytes{};

  FixedText() = default;
  FixedText(std::string_view text) { assign(text); }  // NOLINT: reads like the records

  void assign(std::string_view text) {
    size_t n = std::min(text.size(), N);
    std::copy_n(text.begin(), n, bytes.begin());
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(n), bytes.end(), ' ');
  }
  FixedText& operator=(std::string_view text) {
    assign(text);
    return *this;
  }

  // All N characters, trailing blanks included.
  std::string_view view() const { return {bytes.data(), N}; }
  std::string str() const { return std::string(view()); }
  // Without trailing blanks (and without trailing zero bytes of an unfilled field).
  std::string trimmed() const { return std::string(ui::TrimRight(view(), ui::kBlankOrZero)); }
  // All N characters as a field shows them: zero bytes as blanks.
  std::string shown() const { return ui::BlanksForZeros(view()); }
  bool contains(std::string_view part) const { return view().find(part) != std::string_view::npos; }

  static constexpr size_t size() { return N; }
  bool operator==(const FixedText&) const = default;
};

}  // namespace core
