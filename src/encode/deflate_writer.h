#pragma once
// The back end of the program's deflaters (row_deflate.h): the literals and matches a
// coder chose are collected, then written as one deflate block (RFC 1951) with
// Huffman codes made for them, or with the fixed codes when those come out shorter (a
// stream of a few symbols). The coders decide what repeats; this decides how many bits
// each symbol takes.

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace encode {

// Deflate's limits on a back-reference.
inline constexpr size_t kMinMatch = 3;
inline constexpr size_t kMaxMatch = 258;
inline constexpr size_t kMaxDistance = 32768;

// Deflate's length symbols (RFC 1951, 3.2.5): the first length of each, and its extra bits.
inline constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                             15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                             67, 83, 99, 115, 131, 163, 195, 227, 258};
inline constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                             2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// The length symbol (0 for 257) of each match length 3 to 258.
inline constexpr std::array<uint8_t, kMaxMatch + 1> kLengthSlot = [] {
  std::array<uint8_t, kMaxMatch + 1> slot{};
  for (size_t l = kMinMatch; l <= kMaxMatch; ++l) {
    uint8_t c = 28;
    while (kLengthBase[c] > l) --c;
    slot[l] = c;
  }
  return slot;
}();

class DeflateWriter {
 public:
  // Forgets the symbols of the last stream (keeping the buffers).
  void clear();
  void literal(uint8_t byte) {
    symbols_.push_back(byte);
    ++litLengthCounts_[byte];
  }
  // `length` bytes (at least kMinMatch) copied from `distance` back (1 to kMaxDistance),
  // cut into deflate's matches of at most kMaxMatch bytes.
  void match(size_t length, size_t distance) {
    const auto less1 = static_cast<uint32_t>(distance - 1);
    const uint32_t code = DistanceCode(less1);
    if (length <= kMaxMatch) {  // the most common: one match
      piece(length, code, less1);
      return;
    }
    longMatch(length, code, less1);
  }
  // Room for `count` more symbols without a new allocation.
  void reserve(size_t count) {
    if (symbols_.capacity() < symbols_.size() + count)
      symbols_.reserve(std::max(symbols_.size() + count, 2 * symbols_.capacity()));
  }
  // Appends the block of every symbol since clear() to `out` as the last block of a
  // stream, padded to a whole byte.
  void finish(std::vector<uint8_t>& out);

  // The symbols so far, for tests: literal bytes and matches.
  size_t symbolCount() const { return symbols_.size(); }

 private:
  // Distance d + 1 has code DistanceCode(d): 0 to 3 for distances 1 to 4, then two
  // codes for each power of two, told apart by the bit below the top one.
  static uint32_t DistanceCode(uint32_t less1) {
    if (less1 < 4) return less1;
    const int top = std::bit_width(less1) - 1;
    return static_cast<uint32_t>(2 * top) + ((less1 >> (top - 1)) & 1u);
  }
  void piece(size_t length, uint32_t distanceCode, uint32_t distanceLess1, uint32_t times = 1) {
    if (times > 1) symbols_.push_back(kRepeated | times);
    symbols_.push_back(static_cast<uint32_t>(length) << 20 | distanceCode << 15 | distanceLess1);
    litLengthCounts_[257 + kLengthSlot[length]] += times;
    distanceCounts_[distanceCode] += times;
  }
  void longMatch(size_t length, uint32_t distanceCode, uint32_t distanceLess1);

  // A literal byte (below 256); a match, length << 20 | distance code << 15 |
  // (distance - 1); or kRepeated | N before a match that comes N times in a row.
  static constexpr uint32_t kRepeated = uint32_t{1} << 31;
  std::vector<uint32_t> symbols_;
  std::array<uint32_t, 286> litLengthCounts_{};
  std::array<uint32_t, 30> distanceCounts_{};
};

// Huffman code lengths of at most `limit` bits for symbols of the given counts (0 for a
// symbol that does not occur; it gets length 0), the total of counts times lengths as
// small as the limit allows. At least two symbols get a length, so that every code is
// complete (a code of one symbol is given a second).
void HuffmanLengths(const uint32_t* counts, size_t n, int limit, uint8_t* lengths);

}  // namespace encode
