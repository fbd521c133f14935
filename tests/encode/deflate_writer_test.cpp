#include "encode/deflate_writer.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <numeric>
#include <random>
#include <string>

namespace encode {
namespace {

// A raw deflate stream (no zlib header) inflated by zlib, which refuses a code that is
// incomplete or too long, and a match that reaches before the start.
std::vector<uint8_t> RawInflated(const std::vector<uint8_t>& stream, size_t expectedSize,
                                 std::string* why) {
  std::vector<uint8_t> out(expectedSize + 16);
  z_stream z{};
  inflateInit2(&z, -15);
  z.next_in = const_cast<Bytef*>(stream.data());
  z.avail_in = static_cast<uInt>(stream.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  const int status = inflate(&z, Z_FINISH);
  if (status != Z_STREAM_END) *why = z.msg ? z.msg : "status " + std::to_string(status);
  out.resize(z.total_out);
  inflateEnd(&z);
  return out;
}

// Builds a stream and the bytes it must inflate to, side by side.
struct Stream {
  DeflateWriter writer;
  std::vector<uint8_t> expected;
  void literal(uint8_t b) {
    writer.literal(b);
    expected.push_back(b);
  }
  void match(size_t length, size_t distance) {
    writer.match(length, distance);
    for (size_t i = 0; i < length; ++i) expected.push_back(expected[expected.size() - distance]);
  }
  // The block's bytes; checks that zlib inflates them to `expected`.
  std::vector<uint8_t> check() {
    std::vector<uint8_t> block;
    writer.finish(block);
    std::string why;
    EXPECT_EQ(RawInflated(block, expected.size(), &why), expected) << why;
    return block;
  }
};

uint64_t KraftSum(const std::vector<uint8_t>& lengths, int limit) {
  uint64_t sum = 0;
  for (uint8_t l : lengths)
    if (l) sum += uint64_t{1} << (limit - l);
  return sum;
}

// The worked example of Huffman's construction in Cormen et al., "Introduction to
// Algorithms" (16.3, figure 16.3): frequencies 45, 13, 12, 16, 9, 5 get codes of 1, 3,
// 3, 3, 4 and 4 bits, 224 bits a hundred characters. Then codes that must be cut to
// the limit (counts that grow as the Fibonacci numbers make a code as deep as it has
// symbols), a single symbol, and none.
TEST(HuffmanLengths, OptimalCompleteAndWithinTheLimit) {
  struct Case {
    std::string name;
    std::vector<uint32_t> counts;
    int limit;
    std::vector<uint8_t> expected;  // empty: only complete and within the limit
  };
  std::vector<uint32_t> fibonacci = {1, 1};
  while (fibonacci.size() < 30) fibonacci.push_back(fibonacci.end()[-1] + fibonacci.end()[-2]);
  const Case cases[] = {
      {"textbook", {45, 13, 12, 16, 9, 5}, 15, {1, 3, 3, 3, 4, 4}},
      {"equal counts", {7, 7, 7, 7}, 15, {2, 2, 2, 2}},
      {"unused symbols", {0, 3, 0, 1, 1, 0}, 15, {0, 1, 0, 2, 2, 0}},
      {"one symbol gets a partner", {0, 0, 9}, 15, {1, 0, 1}},
      {"no symbol", {0, 0, 0}, 15, {1, 1, 0}},
      {"Fibonacci within 15", fibonacci, 15, {}},
      {"Fibonacci within 7",
       std::vector<uint32_t>(fibonacci.begin(), fibonacci.begin() + 19),
       7,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> lengths(c.counts.size());
    HuffmanLengths(c.counts.data(), c.counts.size(), c.limit, lengths.data());
    if (!c.expected.empty()) {
      EXPECT_EQ(lengths, c.expected);
    }
    EXPECT_EQ(KraftSum(lengths, c.limit), uint64_t{1} << c.limit) << "not a complete code";
    for (uint8_t l : lengths) EXPECT_LE(l, c.limit);
  }
}

// Matches of every length from 3 to 1,100 at the nearest, a middling and the farthest
// distance, each alone in a stream: the lengths just past a whole number of longest
// matches (259, 260, 517, 518, ...) are where a careless cut leaves a piece of 1 or 2
// bytes that deflate cannot code.
TEST(DeflateWriter, MatchesOfEveryLengthInflate) {
  for (size_t distance : {size_t{1}, size_t{2}, size_t{401}, kMaxDistance}) {
    for (size_t length = kMinMatch; length <= 1100; ++length) {
      Stream s;
      for (size_t i = 0; i < distance; ++i) s.literal(static_cast<uint8_t>(i * 7 + 1));
      s.match(length, distance);
      s.literal(0xEE);
      std::string why;
      std::vector<uint8_t> block;
      s.writer.finish(block);
      ASSERT_EQ(RawInflated(block, s.expected.size(), &why), s.expected)
          << "length " << length << " at distance " << distance << ": " << why;
    }
  }
}

// Streams of each kind: nothing, few symbols (the fixed codes are shorter), every byte
// value, skewed literals whose code must be cut to 15 bits, and a long mixed stream.
TEST(DeflateWriter, StreamsOfEveryKindInflate) {
  std::mt19937 random(23);
  struct Case {
    std::string name;
    void (*build)(Stream&, std::mt19937&);
    bool fixedCodes;
  };
  const Case cases[] = {
      {"empty", [](Stream&, std::mt19937&) {}, true},
      {"a few literals",
       [](Stream& s, std::mt19937&) {
         s.literal('a');
         s.literal('b');
       },
       true},
      {"every byte value",
       [](Stream& s, std::mt19937&) {
         for (int round = 0; round < 4; ++round)
           for (int b = 0; b < 256; ++b) s.literal(static_cast<uint8_t>(b));
       },
       false},
      {"skewed literals",
       [](Stream& s, std::mt19937&) {
         // Byte k about 1.6^k times: Huffman alone would want codes of 20 bits and more.
         uint64_t a = 1, b = 1;
         for (int k = 0; k < 24; ++k) {
           for (uint64_t n = 0; n < a; ++n) s.literal(static_cast<uint8_t>(k));
           const uint64_t c = a + b;
           a = b;
           b = c;
         }
       },
       false},
      {"mixed",
       [](Stream& s, std::mt19937& r) {
         for (int i = 0; i < 20000; ++i) {
           if (s.expected.size() < 4 || r() % 3) {
             s.literal(static_cast<uint8_t>(r() % 20));
           } else {
             const size_t distance = 1 + r() % std::min<size_t>(s.expected.size(), kMaxDistance);
             s.match(kMinMatch + r() % 600, distance);
           }
         }
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stream s;
    c.build(s, random);
    std::vector<uint8_t> block = s.check();
    ASSERT_FALSE(block.empty());
    // Bits 1 and 2 of the first byte: 01 fixed codes, 10 codes of the block's own.
    EXPECT_EQ((block[0] >> 1) & 3, c.fixedCodes ? 1 : 2);
  }
}

// One writer for many streams, as a deflater keeps it: each starts afresh.
TEST(DeflateWriter, ClearStartsAFreshStream) {
  Stream first;
  for (int i = 0; i < 500; ++i) first.literal(static_cast<uint8_t>(i));
  first.check();
  first.writer.clear();
  first.expected.clear();
  first.literal('x');
  first.literal('y');
  first.match(300, 1);
  first.check();
}

}  // namespace
}  // namespace encode
