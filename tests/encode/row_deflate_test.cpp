#include "encode/row_deflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>

namespace encode {
namespace {

// The rows a stream inflates to, by zlib itself (which also checks the Adler-32).
std::vector<uint8_t> Inflated(const std::vector<uint8_t>& stream, size_t expectedSize) {
  std::vector<uint8_t> out(expectedSize + 1);
  uLongf size = static_cast<uLongf>(out.size());
  int status = uncompress(out.data(), &size, stream.data(), static_cast<uLong>(stream.size()));
  EXPECT_EQ(status, Z_OK) << zError(status);
  out.resize(size);
  return out;
}

// Each case: a row length and a list of (new row, repeats) steps. Lengths around the
// longest match (258), where a run ends one or two bytes past a whole match, at the
// longest picture row, rows too short or too long to refer back to, and a long run.
TEST(RowDeflate, InflatesToTheRowsGiven) {
  struct Case {
    size_t rowBytes;
    std::vector<size_t> repeats;  // repeats after each new row
  };
  const Case cases[] = {
      {9, {0, 0, 11, 0, 3}},
      {81, {4, 4, 0, 0, 0, 5}},
      {257, {1, 2, 3}},
      {258, {1, 0, 2}},
      {259, {1, 2, 7}},
      {260, {1, 1, 1, 1}},
      {401, {11, 11, 0, 11}},
      {517, {1}},
      {2501, {6, 0, 6}},
      {1, {5, 0, 2}},
      {2, {1, 1}},
      {40000, {2, 0}},
      // More copies than Adler-32's modulus, which its sums of runs are reduced by.
      {7, {200000, 0}},
      // Each kind of row repeated, at lengths where a copy of one byte after the first
      // is 1 or 2 bytes past whole matches.
      {261, {3, 3, 3, 3, 3, 3, 3, 3}},
      {5, {9, 9, 9, 9, 9}},
      {2581, {2, 2, 2, 2, 2}},
  };
  std::mt19937 random(77);
  RowDeflater deflater;  // one deflater for every case, as a worker keeps it
  for (const Case& c : cases) {
    SCOPED_TRACE("row of " + std::to_string(c.rowBytes) + " bytes");
    std::vector<uint8_t> stream = {0xAA};  // the stream is appended after what is there
    deflater.start(c.rowBytes, &stream);
    std::vector<uint8_t> expected, row(c.rowBytes);
    for (size_t i = 0; i < c.repeats.size(); ++i) {
      // Rows of long runs, of noise, like the row before but for a few bytes, and of
      // one byte after the first (flat ground after a PNG row's filter byte), as a
      // page has them all.
      if (i % 4 == 3) {
        std::fill(row.begin(), row.end(), static_cast<uint8_t>(0xFF));
        row[0] = 0;
      } else if (i % 3 == 2) {
        for (size_t k = 0; k < row.size(); k += 1 + random() % 40) row[k] ^= 0x5A;
      } else {
        for (size_t k = 0; k < row.size(); ++k)
          row[k] =
              (i % 3) ? static_cast<uint8_t>(random()) : static_cast<uint8_t>(k / 37 % 2 * 0xFF);
      }
      deflater.row(row.data());
      for (size_t n = 0; n <= c.repeats[i]; ++n)
        expected.insert(expected.end(), row.begin(), row.end());
      deflater.repeat(c.repeats[i]);
    }
    deflater.finish();
    ASSERT_EQ(stream.front(), 0xAA);
    stream.erase(stream.begin());
    EXPECT_EQ(Inflated(stream, expected.size()), expected);
  }
}

// Repeats are back-references, not rows compressed again: 2,400 rows of noise of
// which 200 are new take hardly more bytes than the 200 (a repeat of 401 bytes is a
// few matches of 20 bits).
TEST(RowDeflate, RepeatsCostNextToNothing) {
  std::mt19937 random(3);
  std::vector<uint8_t> row(401), stream;
  RowDeflater deflater;
  deflater.start(row.size(), &stream);
  for (int i = 0; i < 200; ++i) {
    for (uint8_t& byte : row) byte = static_cast<uint8_t>(random());
    deflater.row(row.data());
    deflater.repeat(11);
  }
  deflater.finish();
  EXPECT_LT(stream.size(), 200u * 401 * 5 / 4);
  EXPECT_EQ(Inflated(stream, 2400u * 401).size(), 2400u * 401);
}

// Stretches seen before are matched only within deflate's window of 32,768 bytes: in
// rows of 10,923 bytes, a stretch of the fourth that is the first's at the same place is
// 32,769 bytes back, one too far (zlib refuses such a stream); taken from one byte later
// in the first, 32,768 back, just in reach.
TEST(RowDeflate, StretchesSeenBeforeStayInTheWindow) {
  const size_t n = 10923;
  std::mt19937 random(5);
  for (size_t shift : {0, 1}) {
    SCOPED_TRACE("shift " + std::to_string(shift));
    // Noise, then rows of one byte (which leave the hash's places of the first row's
    // last bytes as they were), the last ending in 99 bytes from the first row's end.
    std::vector<uint8_t> rows[4];
    for (auto& row : rows) row.assign(n, 0x55);
    for (uint8_t& byte : rows[0]) byte = static_cast<uint8_t>(random());
    const auto from = static_cast<long>(n - 100 + shift);
    std::copy(rows[0].begin() + from, rows[0].begin() + from + 99,
              rows[3].begin() + static_cast<long>(n - 100));
    std::vector<uint8_t> stream, expected;
    RowDeflater deflater;
    deflater.start(n, &stream);
    for (const auto& row : rows) {
      deflater.row(row.data());
      expected.insert(expected.end(), row.begin(), row.end());
    }
    deflater.finish();
    EXPECT_EQ(Inflated(stream, expected.size()), expected);
  }
}

// A row seen again after a long run of copies of it is matched against its last copy,
// still in reach, not the first: 300-byte rows, one of noise copied 120 times (36 kB),
// another, then the first again, which then costs a few matches, not 300 literals.
TEST(RowDeflate, ARowSeenAgainIsMatchedAgainstItsLastCopy) {
  std::mt19937 random(9);
  std::vector<uint8_t> noise(300), other(300);
  for (uint8_t& byte : noise) byte = static_cast<uint8_t>(random());
  for (uint8_t& byte : other) byte = static_cast<uint8_t>(random());
  auto size = [&](bool again) {
    std::vector<uint8_t> stream;
    RowDeflater deflater;
    deflater.start(noise.size(), &stream);
    deflater.row(noise.data());
    deflater.repeat(120);
    deflater.row(other.data());
    if (again) deflater.row(noise.data());
    deflater.finish();
    return stream.size();
  };
  EXPECT_LT(size(true) - size(false), 40u);
}

}  // namespace
}  // namespace encode
