#include "encode/row_deflate.h"

#include <libdeflate.h>

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace encode {
namespace {

// The hash of four bytes picks one of 2^kHashBits places, each holding where those
// bytes were seen last: a slot of the rows kept and an offset in its row.
constexpr int kHashBits = 11;
constexpr uint32_t kNotSeen = ~uint32_t{0};
// A place is a byte of rows_ (slots of a power of two bytes), which stays below 2^31
// for the slots kept: at most kMaxSlots of rows of at most kMaxHashedRow bytes.
constexpr size_t kMaxSlots = 4096;
constexpr size_t kMaxHashedRow = size_t{1} << 18;
// A stretch found by the hash is worth a match from this many bytes on: four literals
// cost about what a far match does.
constexpr size_t kMinHashMatch = 6;
// A run or a stretch equal to the row above that is shorter than this is also looked
// up in the hash, which may know a longer one.
constexpr size_t kLookFurtherBelow = 32;

inline uint32_t Load32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
inline uint64_t Load64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}
inline size_t HashOf(uint32_t fourBytes) {
  return (fourBytes * 0x9E3779B1u) >> (32 - kHashBits);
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

void RowDeflater::start(size_t rowBytes, std::vector<uint8_t>* out) {
  rowBytes_ = std::max<size_t>(rowBytes, 1);
  out_ = out;
  // zlib header: deflate with a 32 KiB window, no dictionary; 0x7801 is a multiple of 31.
  out_->push_back(0x78);
  out_->push_back(0x01);
  writer_.clear();
  streamAt_ = 0;
  haveRow_ = false;
  adler_ = 1;  // the Adler-32 of no bytes
  // The rows a match may still reach (and two more: the row above and the new one);
  // rows too short for four bytes are only matched against the row above.
  hashing_ = rowBytes_ >= 8 && rowBytes_ <= kMaxHashedRow;
  slots_ = hashing_ ? std::min(kMaxSlots, kMaxDistance / rowBytes_ + 2) : 2;
  // A slot is the stream's byte before the row, then the row, with room to read up to
  // the next multiple of 64 bytes and eight more; a power of two, so that a place in
  // rows_ splits into its slot and offset by shifts.
  rowStride_ = std::bit_ceil(rowBytes_ + 1 + 64 + 8);
  strideShift_ = std::countr_zero(rowStride_);
  rows_.resize(slots_ * rowStride_);
  copyAt_.assign(slots_, 0);
  slot_ = 0;
  seen_.assign(size_t{1} << kHashBits, kNotSeen);
}

[[gnu::always_inline]] inline size_t RowDeflater::hashMatch(const uint8_t* bytes, size_t i,
                                                            size_t limit, size_t* distance) {
  const uint32_t key = Load32(bytes + i);
  uint32_t& place = seen_[HashOf(key)];
  const uint32_t entry = place;
  place = static_cast<uint32_t>(slot_ << strideShift_ | i);
  if (entry == kNotSeen) return 0;
  const size_t slot = entry >> strideShift_, offset = entry & (rowStride_ - 1);
  // The bytes now in that slot at that offset, wherever their row's last copy is: a
  // slot taken by a newer row offers that row's bytes, as good a match when they agree.
  if (slot == slot_ && offset >= i) return 0;
  const uint64_t from = copyAt_[slot] + offset, to = streamAt_ + i;
  if (to - from > kMaxDistance) return 0;
  const uint8_t* candidate = rows_.data() + entry + 1;
  if (Load32(candidate) != key) return 0;
  // Within the candidate's row, and (in the row being coded) a copy that overlaps the
  // bytes it writes holds exactly when the row's bytes agree.
  const size_t most = std::min(limit - i, rowBytes_ - offset);
  size_t length = 4;
  while (length < most) {
    const uint64_t differ = Load64(candidate + length) ^ Load64(bytes + i + length);
    if (differ) {
      length += static_cast<size_t>(std::countr_zero(differ)) / 8;
      break;
    }
    length += 8;
  }
  length = std::min(length, most);
  if (length < kMinHashMatch) return 0;
  *distance = static_cast<size_t>(to - from);
  return length;
}

// Greedy: at each byte the longest of a stretch equal to the row above, a run of the
// byte before (when it is a match's length) and a stretch the hash finds; else a
// literal. Which bytes equal the one above and the one before is found for the whole
// row first, 16 bytes a step, so that a match's length is the count of equal bytes
// from its start; between the places where such a match may start, each byte is
// looked up in the hash.
void RowDeflater::codeRow(const uint8_t* row, bool above) {
  const size_t n = rowBytes_;
  const size_t words = (n + 63) / 64;
  const size_t aboveSlot = (slot_ + slots_ - 1) % slots_;
  // The row in its slot, the stream's byte before it at bytes[-1].
  const uint8_t* bytes = row;
  // Equal to the byte before, equal to the byte above, and where a match may start;
  // a word past the row's end, clear, ends a count of equal bytes.
  masks_.assign(3 * (words + 1), 0);
  uint64_t* const runEqual = masks_.data();
  uint64_t* const upEqual = runEqual + words + 1;
  uint64_t* const starts = upEqual + words + 1;
  EqualMasks(bytes, bytes - 1, above ? rows_.data() + aboveSlot * rowStride_ + 1 : nullptr, n,
             runEqual, upEqual);
  AddThreeInARow(runEqual, words, starts);
  if (above) AddThreeInARow(upEqual, words, starts);
  uniform_ = n == 1 || OnesFrom(runEqual, 1) == n - 1;
  uniformAfterFirst_ = n >= 5 && OnesFrom(runEqual, 2) == n - 2;

  writer_.reserve(n + 2);  // at most a symbol a byte, and a repeat's two
  const size_t hashEnd = hashing_ && n >= 4 ? n - 3 : 0;  // where four bytes still fit
  size_t i = 0;
  while (i < n) {
    // The next byte where a run or a stretch equal to the row above may start.
    size_t next = n;
    for (size_t w = i / 64; w < words; ++w) {
      uint64_t from = starts[w];
      if (w == i / 64) from &= ~uint64_t{0} << (i % 64);
      if (from) {
        next = w * 64 + static_cast<size_t>(std::countr_zero(from));
        break;
      }
    }
    bool matched = false;
    while (i < next) {
      size_t distance = 0, length = 0;
      if (i < hashEnd) length = hashMatch(bytes, i, n, &distance);
      if (length) {
        writer_.match(length, distance);
        i += length;
        matched = true;
        break;
      }
      writer_.literal(bytes[i++]);
    }
    if (matched || i >= n) continue;
    const size_t upLength = above ? OnesFrom(upEqual, i) : 0;
    const size_t runLength = OnesFrom(runEqual, i);
    // A run of the byte before needs no extra bits for its distance: it wins ties.
    size_t length = std::max(upLength, runLength);
    size_t distance = runLength >= upLength ? 1 : n;
    if (length < kLookFurtherBelow && i < hashEnd) {
      size_t farDistance = 0;
      const size_t far = hashMatch(bytes, i, n, &farDistance);
      if (far > length) {
        length = far;
        distance = farDistance;
      }
    }
    writer_.match(length, distance);
    i += length;
  }
}

void RowDeflater::row(const uint8_t* bytes) {
  rowAdler_ = libdeflate_adler32(1, bytes, rowBytes_);
  adler_ = AdlerOfCopies(adler_, rowAdler_, rowBytes_, 1);
  if (haveRow_) slot_ = (slot_ + 1) % slots_;
  uint8_t* kept = rows_.data() + slot_ * rowStride_ + 1;
  kept[-1] = haveRow_ ? lastByte_ : static_cast<uint8_t>(~bytes[0]);
  std::memcpy(kept, bytes, rowBytes_);
  copyAt_[slot_] = streamAt_;
  codeRow(kept, haveRow_ && rowBytes_ <= kMaxDistance);
  streamAt_ += rowBytes_;
  lastByte_ = bytes[rowBytes_ - 1];
  haveRow_ = true;
}

void RowDeflater::repeat(size_t count) {
  if (count == 0 || !haveRow_) return;
  adler_ = AdlerOfCopies(adler_, rowAdler_, rowBytes_, count);
  const size_t total = count * rowBytes_;
  if (rowBytes_ <= kMaxDistance && total >= kMinMatch) {
    copyAt_[slot_] = streamAt_ + total - rowBytes_;
    streamAt_ += total;
    // A match of distance 1 needs no extra bits for it, one of a row's distance up to
    // 14 for each 258 bytes. A row of one byte throughout copies from the byte before;
    // a row of one byte after its first (a PNG row of flat ground after its filter
    // byte) is, each time, its first two bytes and a copy of the byte before.
    if (uniform_) {
      writer_.match(total, 1);
    } else if (uniformAfterFirst_) {
      const uint8_t* kept = rows_.data() + slot_ * rowStride_ + 1;
      writer_.reserve(count * (3 + rowBytes_ / kMaxMatch));
      for (size_t i = 0; i < count; ++i) {
        writer_.literal(kept[0]);
        writer_.literal(kept[1]);
        writer_.match(rowBytes_ - 2, 1);
      }
    } else {
      writer_.match(total, rowBytes_);
    }
    return;
  }
  // Too long a row to reach back to, or too few bytes for a match: coded again.
  uint8_t* kept = rows_.data() + slot_ * rowStride_ + 1;
  kept[-1] = kept[rowBytes_ - 1];  // each copy follows the one before
  for (size_t i = 0; i < count; ++i) {
    copyAt_[slot_] = streamAt_;
    codeRow(kept, false);
    streamAt_ += rowBytes_;
  }
}

void RowDeflater::finish() {
  writer_.finish(*out_);
  for (int shift = 24; shift >= 0; shift -= 8)
    out_->push_back(static_cast<uint8_t>(adler_ >> shift));
}

}  // namespace encode
