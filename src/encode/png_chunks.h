#pragma once
// PNG's container around pixels coded elsewhere: the signature, and chunks of a
// big-endian length, a four-letter type, the data and the CRC-32 of type and data.
// For any byte container (std::string or std::vector<uint8_t>), appended in place.

#include <libdeflate.h>

#include <cstddef>
#include <cstdint>

namespace encode {

template <class Bytes>
void AppendBigEndian32(Bytes& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<typename Bytes::value_type>(value >> shift));
}

template <class Bytes>
void AppendPngSignature(Bytes& out) {
  static constexpr char kSignature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1A', '\n'};
  out.insert(out.end(), kSignature, kSignature + 8);
}

// Appends the chunk's length and type; the data follows, then EndPngChunk. Returns
// where the type starts, for the CRC (and, 4 bytes before it, the length, for a chunk
// whose length is known only at its end).
template <class Bytes>
size_t StartPngChunk(Bytes& out, uint32_t length, const char type[5]) {
  AppendBigEndian32(out, length);
  const size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  return typeAt;
}

// The CRC of the chunk that starts its type at `typeAt` and runs to the end.
template <class Bytes>
void EndPngChunk(Bytes& out, size_t typeAt) {
  AppendBigEndian32(out, libdeflate_crc32(0, out.data() + typeAt, out.size() - typeAt));
}

}  // namespace encode
