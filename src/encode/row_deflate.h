#pragma once
// A zlib stream of equal-length rows where many rows repeat the one before (a picture
// scaled up from a smaller one, a figure of flat ground): the program's one deflater,
// for the page PNGs, the screen PDF's image and the report figures.
//
// A run of repeated rows is back-references of one row's distance, so its bytes are
// neither compressed nor even read again, and its Adler-32 is combined from the row's
// own (libdeflate's adler32 for a row, a closed form for a run of copies). A new row
// is coded greedily as literals, runs of one byte, stretches equal to the row above,
// and stretches found again by a hash of four bytes in the rows still in reach; the
// symbols then go out with Huffman codes made for them (deflate_writer.h). The stream
// inflates with any zlib to exactly the rows given.
//
// zlib's deflate and libdeflate do not fit this work: they read and search every
// repeated row (a page of 3200 x 2400 is 962 kB of rows of which 74 kB are new), so
// libdeflate's fastest level takes some 30 times this coder's time for a page and zlib's
// more (bench/page_image_bench.cpp, one loaded core, prints both).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "encode/deflate_writer.h"

namespace encode {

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
  // Ends the stream: the block of every row's symbols and the Adler-32 of all rows.
  void finish();

 private:
  void codeRow(const uint8_t* bytes, bool above);
  // The longest stretch from bytes[i] found again through the hash of its first four
  // bytes (0 when none of at least kMinHashMatch), and its distance; enters position i.
  size_t hashMatch(const uint8_t* bytes, size_t i, size_t limit, size_t* distance);

  size_t rowBytes_ = 0;
  std::vector<uint8_t>* out_ = nullptr;
  DeflateWriter writer_;
  uint64_t streamAt_ = 0;  // bytes of rows in the stream so far
  bool haveRow_ = false;
  uint8_t lastByte_ = 0;            // the stream's last byte
  bool uniform_ = false;            // the last row is one byte throughout
  bool uniformAfterFirst_ = false;  // ... or after its first byte
  uint32_t adler_ = 1, rowAdler_ = 1;

  // The last slots_ new rows, a slot each (rowStride_ bytes: the stream's byte before
  // the row, the row, room to read past its end), with where in the stream the last copy
  // of each starts; slot_ is the newest.
  std::vector<uint8_t> rows_;
  std::vector<uint64_t> copyAt_;
  size_t slots_ = 0, slot_ = 0, rowStride_ = 0;
  int strideShift_ = 0;
  // Where four bytes were last seen: their place in rows_, slot << strideShift_ | offset.
  std::vector<uint32_t> seen_;
  bool hashing_ = false;

  // codeRow's scratch: which bytes equal the one before and the one above.
  std::vector<uint64_t> masks_;
};

}  // namespace encode
