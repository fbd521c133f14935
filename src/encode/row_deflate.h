#pragma once
// A zlib stream of equal-length rows where most rows repeat the one before (a picture
// scaled up from a smaller one), written by hand as one deflate block of fixed codes:
// a run of repeats is back-references of one row's distance, so its bytes are
// neither compressed nor even read again, and its Adler-32 is combined from the row's
// own (libdeflate's adler32 for a row, a closed form for a run of copies). A new row
// is coded as literals, runs of one byte and stretches equal to the row above. The
// stream inflates with any zlib to exactly the rows given.
//
// zlib's deflate does not fit this work: it has to read and search every repeated
// row, and flushing it around hand-made repeats (so that its matches never reach
// back into bytes it did not see) costs more a row than the row is worth: 0.5 ms a
// page at 640 x 480 and 1.4 ms at 3200 x 2400 against libpng's 0.3 and 2.7 ms, where
// this coder takes 0.04 and 0.09 ms with the page packing (bench/page_image_bench.cpp,
// one loaded core).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace encode {

// A code of deflate's fixed codes (or a few in a row), in stream order: least
// significant bit first.
struct DeflateCode {
  uint32_t bits = 0;
  int count = 0;
};

// Deflate's fixed codes (RFC 1951, 3.2.6): each literal byte, each match length (3 to
// 258) with its extra bits, and the end of a block.
struct FixedDeflateCodes {
  std::array<DeflateCode, 256> literal;
  std::array<DeflateCode, 259> length;
  DeflateCode endOfBlock;
};
const FixedDeflateCodes& FixedCodes();
// A match distance's fixed code (five bits) with its extra bits.
DeflateCode DistanceCode(size_t distance);

class RowDeflater {
 public:
  // Starts a stream of rows `rowBytes` long (at least 1), appended to `out`, which
  // must stay alive until finish(). The deflater keeps its buffers from stream to
  // stream.
  void start(size_t rowBytes, std::vector<uint8_t>* out);
  // A row of rowBytes bytes.
  void row(const uint8_t* bytes);
  // The last row given, `count` more times.
  void repeat(size_t count);
  // Ends the stream: the end of the block and the Adler-32 of all rows.
  void finish();

 private:
  void codeRow(const uint8_t* bytes, bool above);
  uint8_t* reserve(size_t bytes);
  void keep(uint8_t* at, uint64_t bits, int count);  // the bit writer's state after a write

  size_t rowBytes_ = 0;
  std::vector<uint8_t>* out_ = nullptr;
  size_t at_ = 0;  // bytes of out_ written; out_ is longer while the stream is written
  uint64_t bits_ = 0;
  int bitCount_ = 0;
  std::vector<uint8_t> lastRow_;
  // codeRow's scratch: the row after the stream's byte before it, and where matches
  // may start
  std::vector<uint8_t> current_;
  std::vector<uint64_t> masks_;
  bool haveRow_ = false;
  uint32_t adler_ = 1, rowAdler_ = 1;
  // The codes of matches of one row's distance, for rows of rowDistance_ bytes.
  std::array<DeflateCode, 259> rowMatches_{};
  size_t rowDistance_ = 0;
};

}  // namespace encode
