#include "encode/row_deflate.h"

#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace encode {
namespace {

// Deflate's limits on a back-reference (RFC 1951).
constexpr size_t kMaxDistance = 32768;
constexpr size_t kMaxMatch = 258;
constexpr size_t kMinMatch = 3;

using Code = DeflateCode;

// A Huffman code goes into the stream most significant bit first.
uint32_t Reversed(uint32_t code, int length) {
  uint32_t out = 0;
  for (int i = 0; i < length; ++i) out |= ((code >> i) & 1u) << (length - 1 - i);
  return out;
}

constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                      15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                      67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t kDistanceBase[30] = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                        6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

FixedDeflateCodes MakeFixedCodes() {
  FixedDeflateCodes codes;
  for (uint32_t v = 0; v < 256; ++v)
    codes.literal[v] =
        v < 144 ? Code{Reversed(0x30 + v, 8), 8} : Code{Reversed(0x190 + v - 144, 9), 9};
  auto symbol = [](uint32_t s) {
    return s < 280 ? Code{Reversed(s - 256, 7), 7} : Code{Reversed(0xC0 + s - 280, 8), 8};
  };
  for (size_t l = kMinMatch; l <= kMaxMatch; ++l) {
    uint32_t c = 28;
    while (kLengthBase[c] > l) --c;
    Code code = symbol(257 + c);
    code.bits |= static_cast<uint32_t>(l - kLengthBase[c]) << code.count;
    code.count += kLengthExtra[c];
    codes.length[l] = code;
  }
  codes.endOfBlock = symbol(256);
  return codes;
}

const FixedDeflateCodes& Fixed() {
  static const FixedDeflateCodes codes = MakeFixedCodes();
  return codes;
}

}  // namespace

const FixedDeflateCodes& FixedCodes() {
  return Fixed();
}

Code DistanceCode(size_t distance) {
  uint32_t c = 29;
  while (kDistanceBase[c] > distance) --c;
  Code code{Reversed(c, 5), 5};
  code.bits |= static_cast<uint32_t>(distance - kDistanceBase[c]) << 5;
  code.count += kDistanceExtra[c];
  return code;
}

namespace {

// Bits written least significant first, as deflate packs them, into a buffer with
// room for eight bytes past the last whole byte; a local copy of the writer's state,
// so the compiler keeps it in registers. add() gathers codes in the 64-bit word, and
// flush() stores the word whole and moves on by the whole bytes in it, so that fewer
// than 8 bits stay pending and the next add() has room for 56: a flush a code costs
// no branch, and a stretch of literals flushes once every six.
struct BitSink {
  uint8_t* at;
  uint64_t bits;
  int count;
  [[gnu::always_inline]] void add(uint32_t value, int n) {
    bits |= static_cast<uint64_t>(value) << count;
    count += n;
  }
  [[gnu::always_inline]] void flush() {
    uint64_t word = bits;
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    std::memcpy(at, &word, 8);
    at += count >> 3;
    bits >>= count & ~7;
    count &= 7;
  }
  [[gnu::always_inline]] void put(uint32_t value, int n) {
    add(value, n);
    flush();
  }
  [[gnu::always_inline]] void put(Code code) { put(code.bits, code.count); }
};

// The code of a match of each length (3 to 258) and one distance, the distance's code
// after the length's, at most 13 + 18 bits.
using MatchCodes = std::array<Code, kMaxMatch + 1>;

void SetMatchCodes(size_t distance, MatchCodes& codes) {
  const FixedDeflateCodes& fixed = Fixed();
  const Code far = DistanceCode(distance);
  for (size_t l = kMinMatch; l <= kMaxMatch; ++l)
    codes[l] = {fixed.length[l].bits | far.bits << fixed.length[l].count,
                fixed.length[l].count + far.count};
}

const MatchCodes& DistanceOneCodes() {
  static const MatchCodes codes = [] {
    MatchCodes c{};
    SetMatchCodes(1, c);
    return c;
  }();
  return codes;
}

// Matches of one distance (their codes `codes`), `length` bytes in all. A match may
// overlap the bytes it writes, so each copies on from where the last one ended.
[[gnu::always_inline]] inline void PutMatches(BitSink& sink, size_t length,
                                              const MatchCodes& codes) {
  if (length <= kMaxMatch) {  // the most common: one match
    sink.put(codes[length]);
    return;
  }
  size_t full = length / kMaxMatch, rest = length % kMaxMatch;
  if (rest > 0 && rest < kMinMatch && full > 0) {
    // The last 258 + rest bytes as two matches of at least three.
    --full;
    sink.put(codes[kMaxMatch - kMinMatch]);
    rest += kMinMatch;
  }
  for (size_t i = 0; i < full; ++i) sink.put(codes[kMaxMatch]);
  if (rest > 0) sink.put(codes[rest]);
}

// How many bits of the masks are set from bit i on (the bits past the row's end are
// clear): for equality masks, how long the bytes from i on stay equal.
[[gnu::always_inline]] inline size_t OnesFrom(const uint64_t* masks, size_t i) {
  size_t w = i / 64;
  const size_t shift = i % 64;
  size_t ones = static_cast<size_t>(std::countr_one(masks[w] >> shift));
  if (ones < 64 - shift) return ones;
  ones = 64 - shift;
  for (++w;; ++w) {
    const size_t more = static_cast<size_t>(std::countr_one(masks[w]));
    ones += more;
    if (more < 64) return ones;
  }
}

// The Adler-32 of the bytes summed in `adler` followed by `copies` copies of a row of
// `length` bytes whose own Adler-32 is `row`. With the row's byte sum s1 (its low half
// less 1) and its weighted sum s2 (its high half less the length), each copy adds s1
// to the low half, and to the high half the length times the low half before it, plus
// s2: in all k s1 to the low half, and k L a + k s2 + L s1 k (k - 1) / 2 to the high.
inline uint32_t AdlerOfCopies(uint32_t adler, uint32_t row, size_t length, size_t copies) {
  constexpr uint64_t kBase = 65521;
  // The base is odd, so k (k - 1) / 2 modulo it depends only on k modulo it.
  const uint64_t k = copies % kBase;
  const uint64_t pairs = k * (k - 1) / 2 % kBase;
  const uint64_t a = adler & 0xFFFF, b = adler >> 16, l = length % kBase;
  uint64_t s1 = (row & 0xFFFF) + kBase - 1, s2 = (row >> 16) + kBase - l;
  if (s1 >= kBase) s1 -= kBase;
  if (s2 >= kBase) s2 -= kBase;
  // Each term below 2^48, so one reduction at the end.
  const uint64_t low = (a + k * s1) % kBase;
  const uint64_t high = (b + k * l * a + k * s2 + l * s1 * pairs) % kBase;
  return static_cast<uint32_t>(high << 16 | low);
}

// Bit i of the masks (64 bytes a word) says whether row[i] == before[i], and with
// `above`, whether row[i] == above[i]. All may be read up to the next multiple of 64
// bytes; the bits from n on are cleared.
void EqualMasks(const uint8_t* row, const uint8_t* before, const uint8_t* above, size_t n,
                uint64_t* beforeMasks, uint64_t* aboveMasks) {
  const size_t words = (n + 63) / 64;
  for (size_t w = 0; w < words; ++w) {
    const uint8_t *x = row + 64 * w, *y = before + 64 * w, *z = above ? above + 64 * w : nullptr;
    uint64_t same = 0, up = 0;
#if defined(__SSE2__)
    for (int k = 0; k < 4; ++k) {
      const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x + 16 * k));
      const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y + 16 * k));
      same |= static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(p, q))))
              << (16 * k);
      if (z) {
        const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(z + 16 * k));
        up |= static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(p, r))))
              << (16 * k);
      }
    }
#else
    for (int k = 0; k < 64; ++k) {
      same |= static_cast<uint64_t>(x[k] == y[k]) << k;
      if (z) up |= static_cast<uint64_t>(x[k] == z[k]) << k;
    }
#endif
    beforeMasks[w] = same;
    aboveMasks[w] = up;
  }
  if (n % 64) {
    beforeMasks[words - 1] &= ~uint64_t{0} >> (64 - n % 64);
    aboveMasks[words - 1] &= ~uint64_t{0} >> (64 - n % 64);
  }
}

// Where a match may start: bits i, i + 1 and i + 2 all set, for words of the row's
// masks (the bits past the row's end are clear), or-ed into `starts`.
void AddThreeInARow(const uint64_t* masks, size_t words, uint64_t* starts) {
  for (size_t w = 0; w < words; ++w) {
    const uint64_t next = w + 1 < words ? masks[w + 1] : 0;
    const uint64_t one = masks[w] >> 1 | next << 63, two = masks[w] >> 2 | next << 62;
    starts[w] |= masks[w] & one & two;
  }
}

}  // namespace

// Room for `bytes` more bytes of output (and the eight a flush stores past them).
uint8_t* RowDeflater::reserve(size_t bytes) {
  if (out_->size() < at_ + bytes + 8) out_->resize(std::max(out_->size() * 2, at_ + bytes + 8));
  return out_->data() + at_;
}

void RowDeflater::start(size_t rowBytes, std::vector<uint8_t>* out) {
  rowBytes_ = std::max<size_t>(rowBytes, 1);
  out_ = out;
  at_ = out_->size();
  bits_ = 0;
  bitCount_ = 0;
  haveRow_ = false;
  adler_ = 1;  // the Adler-32 of no bytes
  const size_t distance = std::min(rowBytes_, kMaxDistance);
  if (distance != rowDistance_) {
    SetMatchCodes(distance, rowMatches_);
    rowDistance_ = distance;
  }
  uint8_t* p = reserve(16);
  // zlib header: deflate with a 32 KiB window, no dictionary; 0x7801 is a multiple of 31.
  p[0] = 0x78;
  p[1] = 0x01;
  at_ += 2;
  BitSink sink{p + 2, bits_, bitCount_};
  sink.put(0b011, 3);  // BFINAL 1, BTYPE 01: one block of fixed codes holds all rows
  keep(sink.at, sink.bits, sink.count);
}

void RowDeflater::keep(uint8_t* at, uint64_t bits, int count) {
  at_ = static_cast<size_t>(at - out_->data());
  bits_ = bits;
  bitCount_ = count;
}

// Greedy: at each byte the longer of a stretch equal to the row above and a run of
// the byte before, when it is a match's length; else a literal. Which bytes equal the
// one above and the one before is found for the whole row first, 16 bytes a step, so
// that a stretch of literals (a line of text) costs a table look-up a byte, and a
// match's length is the count of equal bytes from its start.
void RowDeflater::codeRow(const uint8_t* bytes, bool above) {
  const FixedDeflateCodes& fixed = Fixed();
  const size_t n = rowBytes_;
  const size_t words = (n + 63) / 64;
  // current_ is the stream's byte before the row, then the row, so that
  // current_ + k is the byte before bytes[k]; it and lastRow_ have room to read up to
  // the next multiple of 64 bytes.
  current_.resize(words * 64 + 1);
  current_[0] = haveRow_ ? lastRow_[n - 1] : static_cast<uint8_t>(~bytes[0]);
  std::memcpy(current_.data() + 1, bytes, n);
  bytes = current_.data() + 1;
  // Equal to the byte before, equal to the byte above, and where a match may start;
  // a word past the row's end, clear, ends a count of equal bytes.
  masks_.assign(3 * (words + 1), 0);
  uint64_t* const runEqual = masks_.data();
  uint64_t* const upEqual = runEqual + words + 1;
  uint64_t* const starts = upEqual + words + 1;
  EqualMasks(bytes, current_.data(), above ? lastRow_.data() : nullptr, n, runEqual, upEqual);
  AddThreeInARow(runEqual, words, starts);
  if (above) AddThreeInARow(upEqual, words, starts);

  // At most 9 bits a byte: a literal is 8 or 9, a match at most 31 for 3 bytes or more.
  BitSink sink{reserve(n * 9 / 8 + 16), bits_, bitCount_};
  const MatchCodes& near = DistanceOneCodes();
  size_t i = 0;
  while (i < n) {
    // The next byte where a match may start.
    size_t next = n;
    for (size_t w = i / 64; w < words; ++w) {
      uint64_t from = starts[w];
      if (w == i / 64) from &= ~uint64_t{0} << (i % 64);
      if (from) {
        next = w * 64 + static_cast<size_t>(std::countr_zero(from));
        break;
      }
    }
    // Up to six literals (at most 54 bits) between flushes.
    while (i < next) {
      const size_t end = std::min(next, i + 6);
      for (; i < end; ++i) {
        const Code literal = fixed.literal[bytes[i]];
        sink.add(literal.bits, literal.count);
      }
      sink.flush();
    }
    if (i >= n) break;
    const size_t upLength = OnesFrom(upEqual, i);
    const size_t runLength = OnesFrom(runEqual, i);
    if (upLength >= runLength) {
      PutMatches(sink, upLength, rowMatches_);
      i += upLength;
    } else {
      PutMatches(sink, runLength, near);
      i += runLength;
    }
  }
  keep(sink.at, sink.bits, sink.count);
}

void RowDeflater::row(const uint8_t* bytes) {
  rowAdler_ = libdeflate_adler32(1, bytes, rowBytes_);
  adler_ = AdlerOfCopies(adler_, rowAdler_, rowBytes_, 1);
  codeRow(bytes, haveRow_ && rowBytes_ <= kMaxDistance);
  lastRow_.resize((rowBytes_ + 63) / 64 * 64);
  std::memcpy(lastRow_.data(), bytes, rowBytes_);
  haveRow_ = true;
}

void RowDeflater::repeat(size_t count) {
  if (count == 0 || !haveRow_) return;
  adler_ = AdlerOfCopies(adler_, rowAdler_, rowBytes_, count);
  const size_t total = count * rowBytes_;
  if (rowBytes_ <= kMaxDistance && total >= kMinMatch) {
    BitSink sink{reserve(total / kMaxMatch * 4 + 16), bits_, bitCount_};
    PutMatches(sink, total, rowMatches_);
    keep(sink.at, sink.bits, sink.count);
    return;
  }
  // Too long a row to reach back to, or too few bytes for a match: coded again.
  for (size_t i = 0; i < count; ++i) codeRow(lastRow_.data(), false);
}

void RowDeflater::finish() {
  BitSink sink{reserve(16), bits_, bitCount_};
  sink.put(Fixed().endOfBlock);
  for (; sink.count > 0; sink.count -= 8) {
    *sink.at++ = static_cast<uint8_t>(sink.bits);
    sink.bits >>= 8;
  }
  sink.count = 0;
  for (int shift = 24; shift >= 0; shift -= 8) *sink.at++ = static_cast<uint8_t>(adler_ >> shift);
  keep(sink.at, sink.bits, sink.count);
  out_->resize(at_);
}

}  // namespace encode
