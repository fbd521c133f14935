#pragma once
// Little-endian reading and writing of the analyzer's and the program's binary records.
// Every read is checked against the end of the bytes; a failed read is a value that
// says what failed and where, never a crash.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/fixed_text.h"

namespace core {

struct ByteError {
  enum class Kind { kTruncated };
  Kind kind = Kind::kTruncated;
  size_t offset = 0;  // where the read that failed started

  std::string message() const;  // "Truncated at 861"
  bool operator==(const ByteError&) const = default;
};

class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  // After the first failure every further read fails too and returns zero or empty
  // text; error() tells where the first one happened.
  uint8_t u8();
  uint16_t u16();
  int16_t i16();
  float f32();
  std::string text(size_t n);
  // Copies out.size() bytes as they stand (zero bytes when the read fails).
  void raw(std::span<uint8_t> out);
  void skip(size_t n);

  bool ok() const { return !error_; }
  const std::optional<ByteError>& error() const { return error_; }
  size_t offset() const { return offset_; }
  size_t remaining() const { return bytes_.size() - offset_; }

 private:
  // The next n bytes, or an empty span (and the error recorded) when fewer are left.
  std::span<const uint8_t> take(size_t n);

  std::span<const uint8_t> bytes_;
  size_t offset_ = 0;
  std::optional<ByteError> error_;
};

// The twin of ByteReader: appends little-endian values to a growing buffer.
class ByteWriter {
 public:
  void u8(uint8_t value) { bytes_.push_back(value); }
  void u16(uint16_t value);
  void i16(int16_t value) { u16(static_cast<uint16_t>(value)); }
  void f32(float value);
  // Exactly n bytes: the text cut to n, padded with `fill`.
  void text(std::string_view value, size_t n, char fill = ' ');
  void zeros(size_t n) { bytes_.insert(bytes_.end(), n, 0); }
  // The bytes as they stand.
  void raw(std::span<const uint8_t> value) {
    bytes_.insert(bytes_.end(), value.begin(), value.end());
  }

  const std::vector<uint8_t>& bytes() const { return bytes_; }
  std::vector<uint8_t> take() { return std::move(bytes_); }
  size_t size() const { return bytes_.size(); }

 private:
  std::vector<uint8_t> bytes_;
};

// The first N bytes as a fixed-size record; zero bytes where fewer are given, the rest
// dropped where more are.
template <size_t N>
std::array<uint8_t, N> FixedBytes(std::span<const uint8_t> bytes) {
  std::array<uint8_t, N> record{};
  std::copy_n(bytes.begin(), std::min(N, bytes.size()), record.begin());
  return record;
}

// Fixed-width text fields go to and from the records byte for byte, so a field nothing
// has filled (zero bytes) reads back exactly as it was written.
template <size_t N>
void WriteText(ByteWriter& out, const FixedText<N>& field) {
  out.raw(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(field.bytes.data()), N));
}

template <size_t N>
void ReadText(ByteReader& in, FixedText<N>& field) {
  in.raw(std::span<uint8_t>(reinterpret_cast<uint8_t*>(field.bytes.data()), N));
}

}  // namespace core
