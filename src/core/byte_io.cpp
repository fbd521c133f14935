#include "core/byte_io.h"

#include <algorithm>
#include <bit>

namespace core {

std::string ByteError::message() const {
  return "Truncated at " + std::to_string(offset);
}

std::span<const uint8_t> ByteReader::take(size_t n) {
  if (error_) return {};
  if (n > remaining()) {
    error_ = ByteError{ByteError::Kind::kTruncated, offset_};
    return {};
  }
  std::span<const uint8_t> part = bytes_.subspan(offset_, n);
  offset_ += n;
  return part;
}

uint8_t ByteReader::u8() {
  std::span<const uint8_t> b = take(1);
  return b.empty() ? 0 : b[0];
}

uint16_t ByteReader::u16() {
  std::span<const uint8_t> b = take(2);
  if (b.empty()) return 0;
  return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

int16_t ByteReader::i16() {
  return static_cast<int16_t>(u16());
}

float ByteReader::f32() {
  std::span<const uint8_t> b = take(4);
  if (b.empty()) return 0.0f;
  uint32_t bits = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                  (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
  return std::bit_cast<float>(bits);
}

std::string ByteReader::text(size_t n) {
  std::span<const uint8_t> b = take(n);
  return std::string(b.begin(), b.end());
}

void ByteReader::raw(std::span<uint8_t> out) {
  std::span<const uint8_t> b = take(out.size());
  if (b.empty()) {
    std::fill(out.begin(), out.end(), uint8_t{0});
  } else {
    std::copy(b.begin(), b.end(), out.begin());
  }
}

void ByteReader::skip(size_t n) {
  take(n);
}

void ByteWriter::u16(uint16_t value) {
  bytes_.push_back(static_cast<uint8_t>(value & 0xFF));
  bytes_.push_back(static_cast<uint8_t>(value >> 8));
}

void ByteWriter::f32(float value) {
  uint32_t bits = std::bit_cast<uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) {
    bytes_.push_back(static_cast<uint8_t>((bits >> shift) & 0xFF));
  }
}

void ByteWriter::text(std::string_view value, size_t n, char fill) {
  size_t used = std::min(value.size(), n);
  bytes_.insert(bytes_.end(), value.begin(), value.begin() + static_cast<std::ptrdiff_t>(used));
  bytes_.insert(bytes_.end(), n - used, static_cast<uint8_t>(fill));
}

}  // namespace core
