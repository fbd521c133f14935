// The CSV band data reader on any bytes: it refuses or reads, and what it reads holds
// together: rows in order, every level a finite level within bounds, the curve's bands
// the band set's, and each bad row named by a line of the text. The same text given
// piece by piece (pieces of 1 to 16 bytes after a short first piece) gives what the
// whole text gives whenever the header lies in the first piece's whole lines. Read
// with and without the one scan of plain rows, every curve and bad row is the same.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "fuzz_check.h"
#include "input/band_csv.h"

namespace {

class Pieces final : public input::CsvMore {
 public:
  Pieces(std::string_view text, size_t size) : text_(text), size_(size) {}
  bool append(std::string& buffer) override {
    if (text_.empty()) return false;
    size_t n = std::min(size_, text_.size());
    buffer.append(text_.substr(0, n));
    text_.remove_prefix(n);
    return true;
  }

 private:
  std::string_view text_;
  size_t size_;
};

// The rows and lines of what was read, as one text.
class Trace final : public input::CsvSink {
 public:
  bool curve(input::CsvCurve&& curve) override {
    text += "c" + std::to_string(curve.row) + ":" + std::to_string(curve.line) + ";";
    return true;
  }
  bool badRow(input::CsvBadRow&& bad) override {
    text += "b" + std::to_string(bad.row) + ":" + std::to_string(bad.line) + bad.reason + ";";
    return true;
  }
  std::string text;
};

void CheckPieces(std::string_view text, uint8_t seed) {
  Trace whole;
  auto wholeTable = input::ReadBandCsv(text, {}, whole);
  Pieces pieces(text, 1 + seed % 16);
  Trace read;
  const size_t first = 64 + seed;
  auto table = input::ReadBandCsv(pieces, {}, read, first);
  if (!table || !wholeTable) return;
  // Where the header's search saw the same lines, the rows read are the same. The
  // search sees at least the whole lines of the first `first` bytes (the pieces may
  // bring a few more), so the header and the lines joined to it must end in those.
  std::string_view start = text.substr(0, first);
  size_t lineEnd = start.find_last_of('\n');
  int headerLine = table.value().headerLine;
  int lines = 1 + static_cast<int>(std::count(start.begin(), start.end(), '\n'));
  if (text.size() > first + 16 && lineEnd != std::string_view::npos && headerLine + 2 < lines &&
      text.find('\r') == std::string_view::npos && text.find('"') == std::string_view::npos &&
      wholeTable.value().headerLine == headerLine)
    FUZZ_EXPECT(read.text == whole.text);
}

bool SameBits(float a, float b) {
  return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

// Whether two readings of a text made the same curves, to the bit.
bool SameCurves(const input::CsvBandData& a, const input::CsvBandData& b) {
  if (a.curves.size() != b.curves.size() || a.badRows.size() != b.badRows.size()) return false;
  for (size_t i = 0; i < a.badRows.size(); ++i) {
    const input::CsvBadRow &x = a.badRows[i], &y = b.badRows[i];
    if (x.row != y.row || x.line != y.line || x.reason != y.reason) return false;
  }
  for (size_t i = 0; i < a.curves.size(); ++i) {
    const input::CsvCurve &x = a.curves[i], &y = b.curves[i];
    const core::MemoryHeader &p = x.slot.header, &q = y.slot.header;
    if (x.row != y.row || x.line != y.line || x.bands.width != y.bands.width ||
        x.flagged != y.flagged || x.seconds != y.seconds || x.captured != y.captured ||
        x.overall.size() != y.overall.size() || !SameBits(p.maxLevel, q.maxLevel) ||
        !SameBits(p.splLevel, q.splLevel))
      return false;
    core::MemoryHeader pp = p, qq = q;  // the floats compared by their bits above
    pp.maxLevel = qq.maxLevel = pp.splLevel = qq.splLevel = 0;
    if (!(pp == qq)) return false;
    for (size_t k = 0; k < x.overall.size(); ++k)
      if (x.overall[k].name != y.overall[k].name ||
          !SameBits(x.overall[k].level, y.overall[k].level))
        return false;
    for (size_t band = 0; band < x.slot.levels.size(); ++band)
      if (!SameBits(x.slot.levels[band], y.slot.levels[band])) return false;
    for (size_t band = 0; band < x.bands.level.size(); ++band)
      if (!SameBits(x.bands.level[band], y.bands.level[band])) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (size > 0) CheckPieces(text, data[0]);
  auto result = input::ReadBandCsv(text);
  input::CsvReading general;
  general.oneScan = false;
  auto generally = input::ReadBandCsv(text, general);
  FUZZ_EXPECT(result.ok() == generally.ok());
  if (!result) {
    FUZZ_EXPECT(!result.message().empty());
    FUZZ_EXPECT(result.message() == generally.message());
    return 0;
  }
  const input::CsvBandData& read = result.value();
  FUZZ_EXPECT(SameCurves(read, generally.value()));
  const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n') +
                                         std::count(text.begin(), text.end(), '\r'));
  int lastRow = 0;
  for (const input::CsvCurve& curve : read.curves) {
    FUZZ_EXPECT(curve.row > lastRow);
    lastRow = curve.row;
    FUZZ_EXPECT(curve.line >= 2 && curve.line <= lines);
    FUZZ_EXPECT(curve.slot.isActive());
    bool any = false;
    for (int i = 0; i < input::kCsvBandCount; ++i) {
      if (!curve.bands.has(i)) continue;
      float level = curve.bands.level[static_cast<size_t>(i)];
      FUZZ_EXPECT(std::isfinite(level) && level != 0 &&
                  std::fabs(level) <= input::kLargestCsvLevel);
      any = true;
    }
    FUZZ_EXPECT(any);
    for (int band = 1; band <= core::kBandCount; ++band) {
      float level = curve.slot.levels[static_cast<size_t>(band)];
      int index = core::ThirdOfBand(band);
      FUZZ_EXPECT(level == 0 || level == curve.bands.level[static_cast<size_t>(index)]);
      FUZZ_EXPECT(level <= curve.slot.header.maxLevel);
    }
  }
  lastRow = 0;
  for (const input::CsvBadRow& bad : read.badRows) {
    FUZZ_EXPECT(bad.row > lastRow && !bad.reason.empty());
    lastRow = bad.row;
    FUZZ_EXPECT(bad.line >= 1 && bad.line <= lines);
  }
  return 0;
}
