#include "encode/deflate_writer.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

namespace encode {
namespace {

constexpr size_t kLitLengthSymbols = 286;  // 0-255 bytes, 256 the end, 257-285 lengths
constexpr size_t kDistanceSymbols = 30;
constexpr size_t kCodeLengthSymbols = 19;
constexpr int kMaxCodeBits = 15;
constexpr int kMaxCodeLengthBits = 7;
constexpr uint32_t kEndOfBlock = 256;

// The order in which the code length code's own lengths are written (RFC 1951, 3.2.7).
constexpr uint8_t kCodeLengthOrder[kCodeLengthSymbols] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                          11, 4,  12, 3, 13, 2, 14, 1, 15};

constexpr int DistanceExtraBits(uint32_t slot) {
  return slot < 4 ? 0 : static_cast<int>(slot / 2) - 1;
}
constexpr uint32_t DistanceBaseLess1(uint32_t slot) {
  return slot < 4 ? slot : (2u + (slot & 1u)) << (slot / 2 - 1);
}

// Bits written least significant first, as deflate packs them, into a buffer with room
// for eight bytes past the last whole byte; flush() stores the 64-bit word whole and
// moves on by the whole bytes in it, so fewer than 8 bits stay pending and the next
// add() has room for 56.
struct BitSink {
  uint8_t* at;
  uint64_t bits = 0;
  int count = 0;
  void add(uint64_t value, int n) {
    bits |= value << count;
    count += n;
  }
  void flush() {
    uint64_t word = bits;
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    std::memcpy(at, &word, 8);
    at += count >> 3;
    bits >>= count & ~7;
    count &= 7;
  }
  void put(uint64_t value, int n) {
    add(value, n);
    flush();
  }
  // The last bits, padded with zeros to a whole byte.
  void end() {
    flush();
    if (count > 0) {
      *at++ = static_cast<uint8_t>(bits);
      bits = 0;
      count = 0;
    }
  }
};

// Canonical codes for the lengths (RFC 1951, 3.2.2), bit-reversed for writing least
// significant bit first.
void CanonicalCodes(const uint8_t* lengths, size_t n, uint16_t* codes) {
  uint16_t perLength[kMaxCodeBits + 1] = {};
  for (size_t i = 0; i < n; ++i) ++perLength[lengths[i]];
  perLength[0] = 0;
  uint16_t next[kMaxCodeBits + 2] = {};
  uint32_t code = 0;
  for (int bits = 1; bits <= kMaxCodeBits; ++bits) {
    code = (code + perLength[bits - 1]) << 1;
    next[bits] = static_cast<uint16_t>(code);
  }
  for (size_t i = 0; i < n; ++i) {
    const int len = lengths[i];
    if (len == 0) {
      codes[i] = 0;
      continue;
    }
    // The code's len bits reversed: all 16 reversed, then shifted down.
    uint32_t c = next[len]++;
    c = (c & 0x5555u) << 1 | (c >> 1 & 0x5555u);
    c = (c & 0x3333u) << 2 | (c >> 2 & 0x3333u);
    c = (c & 0x0F0Fu) << 4 | (c >> 4 & 0x0F0Fu);
    c = (c & 0x00FFu) << 8 | (c >> 8 & 0x00FFu);
    codes[i] = static_cast<uint16_t>(c >> (16 - len));
  }
}

// The fixed codes' lengths (RFC 1951, 3.2.6).
int FixedLitLengthBits(size_t symbol) {
  return symbol < 144 ? 8 : symbol < 256 ? 9 : symbol < 280 ? 7 : 8;
}

// The code lengths of both codes as code length symbols: 0-15 a length, 16 the length
// before 3 to 6 times more, 17 3 to 10 zeros, 18 11 to 138 zeros. Each entry is the
// symbol and its extra bits' value << 8.
void RunLengths(const uint8_t* lengths, size_t n, std::vector<uint16_t>& out) {
  out.clear();
  for (size_t i = 0; i < n;) {
    const uint8_t len = lengths[i];
    size_t run = 1;
    while (i + run < n && lengths[i + run] == len) ++run;
    i += run;
    if (len == 0) {
      while (run >= 11) {
        const size_t k = std::min<size_t>(run, 138);
        out.push_back(static_cast<uint16_t>(18 | (k - 11) << 8));
        run -= k;
      }
      if (run >= 3) {
        out.push_back(static_cast<uint16_t>(17 | (run - 3) << 8));
        run = 0;
      }
      for (; run > 0; --run) out.push_back(0);
      continue;
    }
    out.push_back(len);
    --run;
    while (run >= 3) {
      const size_t k = std::min<size_t>(run, 6);
      out.push_back(static_cast<uint16_t>(16 | (k - 3) << 8));
      run -= k;
    }
    for (; run > 0; --run) out.push_back(len);
  }
}

constexpr int kCodeLengthExtra[kCodeLengthSymbols] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                      0, 0, 0, 0, 0, 0, 2, 3, 7};

}  // namespace

void HuffmanLengths(const uint32_t* counts, size_t n, int limit, uint8_t* lengths) {
  std::fill(lengths, lengths + n, 0);
  // The symbols that occur, fewest first (ties by symbol, so the codes do not depend on
  // the sort): count << 16 | symbol, sorted as numbers. A code needs two.
  std::array<uint64_t, kLitLengthSymbols> order;
  size_t used = 0;
  for (size_t i = 0; i < n; ++i)
    if (counts[i]) order[used++] = uint64_t{counts[i]} << 16 | i;
  for (size_t i = 0; used < 2 && i < n; ++i)
    if (!counts[i]) order[used++] = uint64_t{1} << 16 | i;
  if (used < 2) {  // a code of one symbol at all: one bit
    if (used == 1) lengths[order[0] & 0xFFFF] = 1;
    return;
  }
  std::sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(used));

  // Huffman's code lengths in place, from the weights in increasing order (Moffat and
  // Katajainen, "In-place calculation of minimum-redundancy codes", 1995): first the
  // tree's inner nodes with parent pointers, then their depths, then the leaves'.
  std::array<uint32_t, kLitLengthSymbols> a;
  for (size_t i = 0; i < used; ++i) a[i] = static_cast<uint32_t>(order[i] >> 16);
  const size_t m = used;
  a[0] += a[1];
  size_t root = 0, leaf = 2;
  for (size_t next = 1; next < m - 1; ++next) {
    if (leaf >= m || a[root] < a[leaf]) {
      a[next] = a[root];
      a[root++] = static_cast<uint32_t>(next);
    } else {
      a[next] = a[leaf++];
    }
    if (leaf >= m || (root < next && a[root] < a[leaf])) {
      a[next] += a[root];
      a[root++] = static_cast<uint32_t>(next);
    } else {
      a[next] += a[leaf++];
    }
  }
  a[m - 2] = 0;
  for (size_t next = m - 2; next-- > 0;) a[next] = a[a[next]] + 1;
  {
    int64_t avail = 1, usedNodes = 0, depth = 0;
    int64_t r = static_cast<int64_t>(m) - 2, nx = static_cast<int64_t>(m) - 1;
    while (avail > 0) {
      while (r >= 0 && a[static_cast<size_t>(r)] == static_cast<uint32_t>(depth)) {
        ++usedNodes;
        --r;
      }
      while (avail > usedNodes) {
        a[static_cast<size_t>(nx--)] = static_cast<uint32_t>(depth);
        --avail;
      }
      avail = 2 * usedNodes;
      ++depth;
      usedNodes = 0;
    }
  }
  // a[i] is now the length of the i-th rarest symbol, longest first. Longer than the
  // limit: two leaves at the deepest level become one a level up, and a leaf above
  // moves down beside the other (as in JPEG's Annex K.3), which keeps the code whole.
  std::array<uint32_t, 64> perLength{};
  for (size_t i = 0; i < m; ++i) ++perLength[std::min<uint32_t>(a[i], 63)];
  for (int len = 63; len > limit; --len) {
    while (perLength[static_cast<size_t>(len)] > 0) {
      int j = len - 2;
      while (perLength[static_cast<size_t>(j)] == 0) --j;
      perLength[static_cast<size_t>(len)] -= 2;
      perLength[static_cast<size_t>(len - 1)] += 1;
      perLength[static_cast<size_t>(j + 1)] += 2;
      perLength[static_cast<size_t>(j)] -= 1;
    }
  }
  // The longest lengths to the rarest symbols.
  size_t i = 0;
  for (int len = limit; len >= 1; --len)
    for (uint32_t k = 0; k < perLength[static_cast<size_t>(len)]; ++k)
      lengths[order[i++] & 0xFFFF] = static_cast<uint8_t>(len);
}

void DeflateWriter::clear() {
  symbols_.clear();
  litLengthCounts_.fill(0);
  distanceCounts_.fill(0);
}

void DeflateWriter::longMatch(size_t length, uint32_t code, uint32_t less1) {
  // Whole matches of kMaxMatch, then the rest; but no match may be shorter than
  // kMinMatch, so a rest of 1 or 2 bytes takes 3 from the last whole match (a run of
  // 259 bytes is 255 + 4, never 258 + 1, which would leave a byte no match can code).
  size_t full = length / kMaxMatch, rest = length % kMaxMatch;
  if (rest > 0 && rest < kMinMatch) {
    --full;
    piece(kMaxMatch - kMinMatch, code, less1);
    rest += kMinMatch;
  }
  if (full > 0) piece(kMaxMatch, code, less1, static_cast<uint32_t>(full));
  if (rest > 0) piece(rest, code, less1);
}

void DeflateWriter::finish(std::vector<uint8_t>& out) {
  ++litLengthCounts_[kEndOfBlock];
  // The fixed code has 288 lit/length symbols (two never used), which its canonical
  // codes count.
  std::array<uint8_t, 288> litLengthArray{};
  std::array<uint8_t, kDistanceSymbols> distLengthArray{};
  uint8_t* litLengths = litLengthArray.data();
  uint8_t* distLengths = distLengthArray.data();
  HuffmanLengths(litLengthCounts_.data(), kLitLengthSymbols, kMaxCodeBits, litLengths);
  HuffmanLengths(distanceCounts_.data(), kDistanceSymbols, kMaxCodeBits, distLengths);
  size_t litCount = kLitLengthSymbols, distCount = kDistanceSymbols;
  while (litCount > 257 && litLengths[litCount - 1] == 0) --litCount;
  while (distCount > 1 && distLengths[distCount - 1] == 0) --distCount;
  // Both lengths in a row, as the header sends them.
  std::array<uint8_t, kLitLengthSymbols + kDistanceSymbols> sent{};
  std::copy(litLengths, litLengths + litCount, sent.begin());
  std::copy(distLengths, distLengths + distCount, sent.begin() + static_cast<ptrdiff_t>(litCount));
  thread_local std::vector<uint16_t> runs;
  RunLengths(sent.data(), litCount + distCount, runs);
  std::array<uint32_t, kCodeLengthSymbols> runCounts{};
  for (uint16_t r : runs) ++runCounts[r & 0xFF];
  std::array<uint8_t, kCodeLengthSymbols> runLengths{};
  HuffmanLengths(runCounts.data(), kCodeLengthSymbols, kMaxCodeLengthBits, runLengths.data());
  size_t runCodeCount = kCodeLengthSymbols;
  while (runCodeCount > 4 && runLengths[kCodeLengthOrder[runCodeCount - 1]] == 0) --runCodeCount;

  // The block's size both ways; the extra bits of lengths and distances are the same.
  uint64_t dynamicBits = 5 + 5 + 4 + 3 * runCodeCount, fixedBits = 0;
  for (size_t s = 0; s < kCodeLengthSymbols; ++s)
    dynamicBits += uint64_t{runCounts[s]} * (runLengths[s] + kCodeLengthExtra[s]);
  for (size_t s = 0; s < kLitLengthSymbols; ++s) {
    dynamicBits += uint64_t{litLengthCounts_[s]} * litLengths[s];
    fixedBits += uint64_t{litLengthCounts_[s]} * static_cast<uint64_t>(FixedLitLengthBits(s));
  }
  for (size_t s = 0; s < kDistanceSymbols; ++s) {
    dynamicBits += uint64_t{distanceCounts_[s]} * distLengths[s];
    fixedBits += uint64_t{distanceCounts_[s]} * 5;
  }
  const bool fixed = fixedBits <= dynamicBits;
  if (fixed) {
    for (size_t s = 0; s < litLengthArray.size(); ++s)
      litLengths[s] = static_cast<uint8_t>(FixedLitLengthBits(s));
    distLengthArray.fill(5);
  }
  std::array<uint16_t, 288> codes{};
  std::array<uint16_t, kDistanceSymbols> distCodes{};
  CanonicalCodes(litLengths, fixed ? 288 : kLitLengthSymbols, codes.data());
  CanonicalCodes(distLengths, kDistanceSymbols, distCodes.data());

  // At most 15 + 5 + 15 + 13 bits a symbol, 6 bytes, and a header of at most 316 code
  // lengths of 14 bits; 8 more for the last flush.
  // The block's exact size: the codes chosen and the extra bits of lengths and
  // distances; 8 bytes more for the last flush's store.
  uint64_t extraBits = 0;
  for (size_t s = 0; s < 29; ++s)
    extraBits += uint64_t{litLengthCounts_[257 + s]} * kLengthExtra[s];
  for (uint32_t s = 0; s < kDistanceSymbols; ++s)
    extraBits += uint64_t{distanceCounts_[s]} * static_cast<uint64_t>(DistanceExtraBits(s));
  const uint64_t blockBits = 3 + (fixed ? fixedBits : dynamicBits) + extraBits;
  const size_t at = out.size();
  out.resize(at + static_cast<size_t>((blockBits + 7) / 8) + 8);
  BitSink sink{out.data() + at};
  sink.put(fixed ? 0b011 : 0b101, 3);  // the last block, fixed or dynamic codes
  if (!fixed) {
    sink.put(static_cast<uint32_t>(litCount - 257), 5);
    sink.put(static_cast<uint32_t>(distCount - 1), 5);
    sink.put(static_cast<uint32_t>(runCodeCount - 4), 4);
    for (size_t i = 0; i < runCodeCount; ++i) sink.put(runLengths[kCodeLengthOrder[i]], 3);
    std::array<uint16_t, kCodeLengthSymbols> runCodes{};
    CanonicalCodes(runLengths.data(), kCodeLengthSymbols, runCodes.data());
    for (uint16_t r : runs) {
      const unsigned s = r & 0xFF;
      sink.add(runCodes[s], runLengths[s]);
      sink.put(r >> 8, kCodeLengthExtra[s]);
    }
  }
  // Each length's code with its extra bits, and each distance code with its length.
  std::array<uint32_t, kMaxMatch + 1> lengthCode{};
  std::array<uint8_t, kMaxMatch + 1> lengthBits{};
  for (size_t l = kMinMatch; l <= kMaxMatch; ++l) {
    const size_t slot = kLengthSlot[l];
    const size_t s = 257 + slot;
    lengthCode[l] = codes[s] | static_cast<uint32_t>(l - kLengthBase[slot]) << litLengths[s];
    lengthBits[l] = static_cast<uint8_t>(litLengths[s] + kLengthExtra[slot]);
  }
  // A match's code whole: its length's code, then its distance's with the extra bits,
  // at most 20 + 28 bits.
  auto matchCode = [&](uint32_t symbol, int* bits) {
    const size_t length = symbol >> 20;
    const uint32_t slot = (symbol >> 15) & 31, less1 = symbol & 0x7FFF;
    const int lengthCount = lengthBits[length], distanceCount = distLengths[slot];
    *bits = lengthCount + distanceCount + DistanceExtraBits(slot);
    const uint64_t distancePart = distCodes[slot] | uint64_t{less1 - DistanceBaseLess1(slot)}
                                                        << distanceCount;
    return lengthCode[length] | distancePart << lengthCount;
  };
  const uint32_t* symbol = symbols_.data();
  const uint32_t* const end = symbol + symbols_.size();
  while (symbol < end) {
    if (*symbol < 256) {
      // Up to three literals (at most 45 bits) a flush.
      sink.add(codes[*symbol], litLengths[*symbol]);
      ++symbol;
      for (int more = 0; more < 2 && symbol < end && *symbol < 256; ++more, ++symbol)
        sink.add(codes[*symbol], litLengths[*symbol]);
      sink.flush();
      continue;
    }
    uint32_t times = 1;
    if (*symbol & kRepeated) times = *symbol++ & ~kRepeated;
    int bits = 0;
    const uint64_t code = matchCode(*symbol++, &bits);
    // A run of one match (the copies of a repeated row) two or three codes a flush.
    uint32_t k = 0;
    if (times > 1 && 3 * bits <= 56) {
      const uint64_t three = code | code << bits | code << (2 * bits);
      for (; k + 3 <= times; k += 3) sink.put(three, 3 * bits);
    } else if (times > 1 && 2 * bits <= 56) {
      const uint64_t two = code | code << bits;
      for (; k + 2 <= times; k += 2) sink.put(two, 2 * bits);
    }
    for (; k < times; ++k) sink.put(code, bits);
  }
  sink.put(codes[kEndOfBlock], litLengths[kEndOfBlock]);
  sink.end();
  const auto written = static_cast<size_t>(sink.at - out.data());
  // The size reckoned above is what the buffer was made for; a block of another size
  // means a fault here that has already written past it.
  if (written != at + (blockBits + 7) / 8) std::abort();
  out.resize(written);
}

}  // namespace encode
