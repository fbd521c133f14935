// The band CSV reader on files shaped as sound level meters and analyzer apps export
// them: one small file a shape, written for the test, its levels checked band by band.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <variant>

#include "input/band_csv.h"

// GCC 12 at -O2 and above takes the std::string of a default CsvReading inside an array
// of aggregate test cases for uninitialized (a false positive of its own; GCC 13 is
// quiet), which would stop a Release build with warnings as errors.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ < 13
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace input {
namespace {

// A curve's levels as "hz=level" pairs from the band set, lowest first.
std::string Bands(const CsvCurve& curve) {
  std::string text;
  for (int i = 0; i < kCsvBandCount; ++i) {
    if (!curve.bands.has(i)) continue;
    char level[32];
    std::snprintf(level, sizeof level, "%.1f", static_cast<double>(curve.bands.level[i]));
    text += (text.empty() ? "" : " ") + std::string(csvBandNames[i]) + "=" + level;
  }
  return text;
}

std::string BadRows(const CsvBandData& data) {
  std::string text;
  for (const CsvBadRow& bad : data.badRows)
    text += "@" + std::to_string(bad.row) + " line " + std::to_string(bad.line) + ": " +
            bad.reason + "\n";
  return text;
}

struct Shape {
  const char* name;
  std::string text;
  CsvReading reading;
  int headerLine;
  std::vector<std::string> curves;  // Bands() of each curve, in order
  std::string weighting = "Flat";   // of the first curve
  std::string quantity = "";
  CsvLayout layout = CsvLayout::kWide;
};

// One small file a shape of meters' exports.
std::vector<Shape> MeterShapes() {
  return {
      {"preamble, sections, metadata rows and a checksum after the table",
       "Sound level meter export\r\n"
       "# Device\r\n"
       "Model: 831\r\n"
       "\"Serial\",\"1000\"\r\n"
       "Mic sensitivity;50,2 mV/Pa\r\n"
       "\r\n"
       "# Spectra\r\n"
       "Time;LZeq 12.5Hz;LZeq 16Hz;LZeq 20Hz;LZeq 1kHz\r\n"
       "10:00:00;40,1;41,2;42,3;50,0\r\n"
       "10:00:01;40,5;41,5;42,5;50,5\r\n"
       "\r\n"
       "# Checksum\r\n"
       "crc;ABCD1234\r\n",
       {},
       8,
       {"12.5=40.1 16=41.2 20=42.3 1000=50.0", "12.5=40.5 16=41.5 20=42.5 1000=50.5"},
       "Flat",
       "LZeq"},
      {"a quantity row above the band row and a units row below, tabs and a decimal comma",
       "Project\tsite 4\n"
       "\n"
       "Start\tStart\tLAeq\tLZeq\tLZeq\tLZeq\n"
       "Band [Hz]\t\t\t31,5\t63,0\t125,0\n"
       "[YYYY-MM-DD]\t[hh:mm:ss]\t[dB]\t[dB]\t[dB]\t[dB]\n"
       "2024-03-01\t10:15:00\t48,2\t60,1\t55,2\t50,3\n",
       {},
       4,
       {"31.5=60.1 63=55.2 125=50.3"},
       "Flat",
       "LZeq"},
      {"A-weighted bands named by their quantity",
       "LAeq 500Hz,LAeq 1kHz,LAeq 2kHz\n30,35,40\n",
       {},
       1,
       {"500=30.0 1000=35.0 2000=40.0"},
       "A-wt",
       "LAeq"},
      {"octave bands named 1/1 Oct",
       "1/1 Oct 63 Hz;1/1 Oct 125 Hz;1/1 Oct 1 kHz\n50;45;40\n",
       {},
       1,
       {"63=50.0 125=45.0 1000=40.0"}},
      {"31,5 Hz under a semicolon, with units after each name",
       "31,5 Hz;63 Hz [dB];125 Hz [dB];1,25 kHz\n50,5;45;40;35\n",
       {},
       1,
       {"31.5=50.5 63=45.0 125=40.0 1250=35.0"}},
      {"several quantities: Leq by default",
       "LZFmax 63Hz,LZeq 63Hz,LZFmax 125Hz,LZeq 125Hz,LZF90 63Hz,LZF90 125Hz\n"
       "70,60,65,55,40,35\n",
       {},
       1,
       {"63=60.0 125=55.0"},
       "Flat",
       "LZeq"},
      {"several quantities: the one named, in any case",
       "LZFmax 63Hz,LZeq 63Hz,LZFmax 125Hz,LZeq 125Hz,LAF90 63Hz,LAF90 125Hz\n"
       "70,60,65,55,40,35\n",
       {0, "laf90"},
       1,
       {"63=40.0 125=35.0"},
       "A-wt",
       "LAF90"},
      {"placeholders are empty bands",
       "63,80,100,125,160,200,250,315,400,500,630,800,1000\n"
       "-.-,--,-,n/a,NaN,<20,*,OVER,UNDER,\"<20,0\",-,--,41\n",
       {},
       1,
       {"1000=41.0"}},
      {"a comma separator with decimal commas in quotes and a trailing separator",
       "\"63\",\"125\",\"250\",\n\"40,5\",\"35,2\",\"30,0\",\n",
       {},
       1,
       {"63=40.5 125=35.2 250=30.0"}},
      {"a byte-order mark before a quoted header, CR line ends",
       "\xEF\xBB\xBF\"Name\",\"63\",\"125\",\"250\"\r\"a\",40,41,42\r\"b\",43,44,45\r",
       {},
       1,
       {"63=40.0 125=41.0 250=42.0", "63=43.0 125=44.0 250=45.0"}},
      {"tall: one band a row",
       "Frequency [Hz];Level [dB]\n31,5;50,1\n63;45,2\n125;-.-\n1 kHz;40\n",
       {},
       1,
       {"31.5=50.1 63=45.2 1000=40.0"},
       "Flat",
       "",
       CsvLayout::kTall},
      {"tall: band_hz and level_db as the export's long form, one curve",
       "band_hz,level_db\n63,50\n125,45\n",
       {},
       1,
       {"63=50.0 125=45.0"},
       "Flat",
       "",
       CsvLayout::kLong},
      {"tall: a column a measurement, and an overall row",
       "Hz,Pos 1,Pos 2,LAeq\n63,50,51,30\n125,45,46,31\n250,40,,32\nA,47,48,38\n",
       {},
       1,
       {"63=50.0 125=45.0 250=40.0", "63=51.0 125=46.0", "63=30.0 125=31.0 250=32.0"},
       "Flat",
       "",
       CsvLayout::kTall},
      {"the header line named",
       "63,125,250\n1,2,3\n#data\n63,125,250\n40,41,42\n",
       {4, ""},
       4,
       {"63=40.0 125=41.0 250=42.0"}},
  };
}

TEST(MeterExports, EachShapeReadsItsLevels) {
  for (const Shape& shape : MeterShapes()) {
    SCOPED_TRACE(shape.name);
    auto result = ReadBandCsv(shape.text, shape.reading);
    if (!result) {
      ADD_FAILURE() << "refused: " << result.message();
      continue;
    }
    const CsvBandData& data = result.value();
    EXPECT_EQ(data.table.headerLine, shape.headerLine);
    EXPECT_EQ(data.table.layout, shape.layout);
    EXPECT_EQ(data.table.quantity, shape.quantity);
    EXPECT_EQ(BadRows(data), "");
    std::vector<std::string> curves;
    for (const CsvCurve& curve : data.curves) curves.push_back(Bands(curve));
    EXPECT_EQ(curves, shape.curves);
    if (!data.curves.empty()) {
      EXPECT_EQ(data.curves[0].slot.header.filterWeighting.trimmed(), shape.weighting);
    }
  }
}

// Band column names as meters write them: the centre each names.
TEST(MeterExports, BandNames) {
  struct Case {
    const char* name;
    const char* quantity;
    int hz10;  // the centre in tenths of Hz; -1 for no nominal centre, 0 for no band
  };
  const Case cases[] = {
      {"LZeq 12.5Hz", "LZeq", 125},
      {"LZeq 1.25kHz", "LZeq", 12500},
      {"LAFmax 63Hz", "LAFmax", 630},
      {"1/3 Oct 100 Hz", "", 1000},
      {"1/1 Oct 1 kHz", "", 10000},
      {"63 Hz [dB]", "", 630},
      {"31,5 Hz", "", 315},
      {"Band 1000", "", 10000},
      {"1000.0", "", 10000},
      {"1k", "", 10000},
      {"12.5k", "", 125000},
      {"20Hz", "", 200},
      {"LZeq_63Hz", "LZeq", 630},
      {"1100", "", -1},
      {"Band [Hz]", "", 0},
      {"LAeq", "", 0},
      {"Position", "", 0},
      {"831", "", -1},
  };
  for (const Case& c : cases) {
    std::optional<BandName> band = ParseBandName(c.name);
    if (c.hz10 == 0) {
      EXPECT_FALSE(band) << c.name;
      continue;
    }
    ASSERT_TRUE(band) << c.name;
    EXPECT_EQ(band->quantity, c.quantity) << c.name;
    int hz10 =
        band->index < 0
            ? -1
            : static_cast<int>(std::lround(std::stod(std::string(csvBandNames[band->index])) * 10));
    EXPECT_EQ(hz10, c.hz10) << c.name;
  }
}

// A value with a flag beside it is the value, and the note says it was flagged.
TEST(MeterExports, FlaggedValuesAreReadAndNoted) {
  auto result = ReadBandCsv("Position,63,125,250\nNorth,45.2*,40.1 U,38\n");
  ASSERT_TRUE(result) << result.message();
  const CsvCurve& curve = result.value().curves.at(0);
  EXPECT_EQ(Bands(curve), "63=45.2 125=40.1 250=38.0");
  EXPECT_EQ(curve.flagged, (std::vector<int>{8, 11}));
  EXPECT_EQ(curve.slot.header.note.trimmed(), "North flagged 63 Hz and 1 more");
}

// Start and stop columns give the capture time and the duration, a position column
// the note, and overall columns are kept beside the bands.
TEST(MeterExports, TimePlaceAndOverallColumns) {
  struct Case {
    const char* start;
    const char* stop;
    const char* captured;  // ISO; empty when the dates do not tell
    double seconds;        // -1: none
  };
  const Case cases[] = {
      {"2024-03-01 10:15:00", "2024-03-01 10:30:00", "2024-03-01T10:15:00", 900},
      {"25/03/2024 23:59:00", "26/03/2024 00:01:30", "2024-03-25T23:59:00", 150},
      {"03/25/2024 08:00", "03/25/2024 09:00", "2024-03-25T08:00:00", 3600},
      {"01.02.2024 08:00:00", "", "2024-02-01T08:00:00", -1},
      {"03/04/2024 08:00:00", "03/04/2024 09:00:00", "", -1},  // March 4 or April 3
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    std::string text = std::string("Start,Stop,Location,LAeq,LAFmax,63,125,250\n") + c.start + "," +
                       c.stop + ",Roof east,55.5,70.25,50,45,40\n";
    auto result = ReadBandCsv(text);
    ASSERT_TRUE(result) << result.message();
    const CsvCurve& curve = result.value().curves.at(0);
    EXPECT_EQ(curve.captured, c.captured);
    if (!*c.captured) {  // kept in the header as written
      EXPECT_EQ(curve.slot.header.captured.trimmed(), std::string(c.start).substr(0, 17));
    }
    EXPECT_EQ(curve.seconds.value_or(-1), c.seconds);
    EXPECT_EQ(curve.slot.header.note.trimmed(), "Roof east");
    ASSERT_EQ(curve.overall.size(), 2u);
    EXPECT_EQ(curve.overall[0].name, "LAeq");
    EXPECT_FLOAT_EQ(curve.overall[0].level, 55.5f);
    EXPECT_EQ(curve.overall[1].name, "LAFmax");
    EXPECT_FLOAT_EQ(curve.overall[1].level, 70.25f);
  }
  // The header keeps the capture time in its own shape.
  auto result = ReadBandCsv("Start,63,125,250\n2024-03-01 10:15:00,50,45,40\n");
  EXPECT_EQ(result.value().curves.at(0).slot.header.captured.trimmed(), "03/01/24 10:15:00");
}

// Levels near 0 are levels; a quoted field across CR-only line ends keeps the line
// numbers; after a byte-order mark, a doubled quote in a band field is named as it
// stands, and a quoted band column name is read without its quotes.
TEST(MeterExports, LevelsAndLinesAtTheEdges) {
  auto result = ReadBandCsv(
      "\xEF\xBB\xBFnote,\"1000\",2000,4000\r"
      "tiny,1e-50,-1e-50,0.04\r"
      "\"two\rlines\",1e-400,40,41\r"
      "quote,\"41\"\"\",40,41\r"
      "zero,0,0.0,-0\r");
  ASSERT_TRUE(result) << result.message();
  const CsvBandData& data = result.value();
  EXPECT_EQ(BadRows(data),
            "@2 line 3: the 1000 Hz level \"1e-400\" is too small a number to hold (neither 0 "
            "nor a level)\n"
            "@3 line 5: the 1000 Hz level \"41\"\" is not a number\n"
            "@4 line 6: no band holds a level\n");
  ASSERT_EQ(data.curves.size(), 1u);
  const CsvCurve& tiny = data.curves[0];
  EXPECT_EQ(tiny.bands.level[20], std::numeric_limits<float>::min());
  EXPECT_EQ(tiny.bands.level[23], -std::numeric_limits<float>::min());
  EXPECT_EQ(tiny.slot.levels[17], std::numeric_limits<float>::min());  // a level, not empty
  EXPECT_FLOAT_EQ(tiny.slot.levels[23], 0.04f);
}

// The table's refusals name the line taken as the header, or say none was found.
TEST(MeterExports, RefusalsNameTheHeaderLine) {
  struct Case {
    std::string text;
    CsvReading reading;
    std::string start;  // how the message starts
  };
  const Case cases[] = {
      {"\"Model\",\"831\"\n\"Serial\",\"12345\"\nHello\n",
       {},
       "not band data: no header found in the first 500 lines"},
      {"LZeq 63Hz,LZeq 125Hz,LZeq 250Hz\n40,41,42\n",
       {0, "LCpeak"},
       "line 1 \"LZeq 63Hz,LZeq 125Hz,LZeq 250Hz\" was taken as the header: the band columns "
       "hold no quantity \"LCpeak\"; they hold LZeq; a band column is named"},
      {"63,125,250\n40,41,42\n", {9, ""}, "--csv-header-row 9: no line of the file starts there"},
      // A file named .xls is read by what it holds: a real workbook is no text.
      {std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0", 10),
       {},
       "a binary workbook (.xls), not text: save it as CSV or text first"},
      {"PK\x03\x04\x14", {}, "a zipped workbook (.xlsx or .ods), not text"},
      {"title\nsite,12345,\"A very long metadata value that goes on\",63\n",
       {2, ""},
       "line 2 \"site,12345,A very long metadata value that goes ...\" was taken as the "
       "header: column 2 \"12345\" names no nominal"},
  };
  for (const Case& c : cases) {
    auto result = ReadBandCsv(c.text, c.reading);
    ASSERT_FALSE(result) << c.text;
    EXPECT_EQ(result.message().substr(0, c.start.size()), c.start) << c.text;
  }
}

}  // namespace
}  // namespace input

namespace input {
namespace {

// The plain decimal reader gives what from_chars gives, on decimals of every length it
// takes, and takes nothing from_chars would read otherwise.
TEST(MeterExports, PlainDecimalsAsFromChars) {
  std::mt19937_64 random(25);
  for (int i = 0; i < 200000; ++i) {
    int digits = 1 + static_cast<int>(random() % 15);
    int point = static_cast<int>(random() % static_cast<uint64_t>(digits + 1));
    std::string text = random() % 2 ? "-" : "";
    for (int d = 0; d < digits; ++d) {
      if (d == point && d > 0) text += '.';
      text += static_cast<char>('0' + random() % 10);
    }
    double expected = 0;
    std::from_chars(text.data(), text.data() + text.size(), expected);
    std::optional<double> read = PlainDecimal(text);
    ASSERT_TRUE(read) << text;
    ASSERT_EQ(*read, expected) << text;
    ASSERT_EQ(std::signbit(*read), std::signbit(expected)) << text;
  }
  for (const char* other :
       {"", "-", ".", "1e5", "1.2.3", "0x10", "inf", "nan", "1 2", "1234567890123456", "45.2*"})
    EXPECT_FALSE(PlainDecimal(other)) << other;
  EXPECT_EQ(PlainDecimal("40,5"), 40.5);
  EXPECT_EQ(PlainDecimal("+5"), 5.0);
}

// A level taken at once is what the plain decimal reader gives, as a float, exactly
// when that is not 0 and within 250 dB either way (also next to 0 and 250, with many
// digits, signs and decimal commas); any other text is left to the level reader.
TEST(MeterExports, PlainLevelsAsPlainDecimals) {
  auto expected = [](std::string_view text) -> std::optional<float> {
    std::optional<double> plain = PlainDecimal(text);
    if (!plain || *plain == 0 || std::fabs(*plain) > kLargestCsvLevel ||
        static_cast<float>(*plain) == 0.0f)
      return std::nullopt;
    return static_cast<float>(*plain);
  };
  auto check = [&](const std::string& text) {
    float level = -1;
    std::optional<float> want = expected(text);
    bool taken = PlainLevel(text, level);
    ASSERT_EQ(taken, want.has_value()) << text;
    if (taken) {
      ASSERT_EQ(std::bit_cast<uint32_t>(level), std::bit_cast<uint32_t>(*want)) << text;
    }
  };
  std::mt19937_64 random(77);
  for (int i = 0; i < 200000; ++i) {
    int digits = 1 + static_cast<int>(random() % 16);
    int point = static_cast<int>(random() % static_cast<uint64_t>(digits + 1));
    std::string text = std::array<const char*, 3>{"", "-", "+"}[random() % 3];
    for (int d = 0; d < digits; ++d) {
      if (d == point && d > 0) text += random() % 2 ? '.' : ',';
      // Leading digits near 0, 25 and 250 as often as any.
      const char* lead = std::array<const char*, 4>{"0", "2", "25", "9"}[random() % 4];
      text +=
          d == 0 && random() % 2 ? lead : std::string(1, static_cast<char>('0' + random() % 10));
    }
    check(text);
  }
  for (const char* text : {"250",
                           "250.0",
                           "250,000000000",
                           "250.000000000001",
                           "250.00000000001",
                           "-250",
                           "-250.0000000001",
                           "249.99999999999",
                           "0",
                           "-0",
                           "0.0",
                           "0,000000000000001",
                           "-0.00000000000001",
                           "000000000000250",
                           "0000000000002501",
                           "1e1",
                           "",
                           "-",
                           ".",
                           "5.",
                           ".5",
                           " 5",
                           "5 ",
                           "45.2*",
                           "57.3"})
    check(text);
}

}  // namespace
}  // namespace input

namespace input {
namespace {

// A text given piece by piece, each of `size` bytes.
class Pieces final : public CsvMore {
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

class Gathered final : public CsvSink {
 public:
  bool curve(CsvCurve&& curve) override {
    text += "@" + std::to_string(curve.row) + " line " + std::to_string(curve.line) + " " +
            Bands(curve) + " " + std::string(curve.slot.header.note.trimmed()) + "\n";
    return true;
  }
  bool badRow(CsvBadRow&& bad) override {
    text += "@" + std::to_string(bad.row) + " line " + std::to_string(bad.line) + ": " +
            bad.reason + "\n";
    return true;
  }
  std::string text;
};

// A file read piece by piece gives what the whole text gives, wherever the pieces end:
// inside a quoted field across lines, between a CR and its LF, in a doubled quote.
TEST(MeterExports, PiecesReadAsTheWhole) {
  std::string text = "\xEF\xBB\xBFSite report\r\n\r\nNote;63;125;250;500\r\n";
  for (int row = 0; row < 40; ++row) {
    const char* ends[] = {"\r\n", "\n", "\r"};
    std::string end = ends[row % 3];
    text += row % 5 == 0 ? "\"two" + end + "lines \"\"quoted\"\"\"" : "row " + std::to_string(row);
    text +=
        ";" + std::to_string(40 + row % 7) + ",5;-.-;" + (row % 4 ? "41" : "x") + ";\"42,0\"" + end;
  }
  text += "\r\n# Checksum\r\nabc;1;2;3\r\n";
  Gathered whole;
  auto table = ReadBandCsv(text, {}, whole);
  ASSERT_TRUE(table) << table.message();
  EXPECT_EQ(std::count(whole.text.begin(), whole.text.end(), '\n'), 40);
  for (size_t first : {size_t{60}, size_t{64}, size_t{100}})
    for (size_t size : {size_t{1}, size_t{2}, size_t{3}, size_t{7}, size_t{64}}) {
      Pieces pieces(text, size);
      Gathered read;
      auto got = ReadBandCsv(pieces, {}, read, first);
      ASSERT_TRUE(got) << first << " " << size;
      EXPECT_EQ(got.value().headerLine, 3);
      EXPECT_EQ(read.text, whole.text) << first << " " << size;
    }
}

}  // namespace
}  // namespace input

namespace input {
namespace {

// Everything a curve of the reader holds, floats by their bits, as one line.
std::string Everything(const CsvCurve& curve) {
  auto bits = [](float level) { return std::to_string(std::bit_cast<uint32_t>(level)); };
  const core::MemoryHeader& h = curve.slot.header;
  std::string text = "@" + std::to_string(curve.row) + " line " + std::to_string(curve.line) +
                     " [" + h.fileName.str() + "|" + std::to_string(h.memoryNumber) + "|" +
                     std::to_string(h.active) + "|" + bits(h.maxLevel) + "|" +
                     std::to_string(h.octaveData) + "|" + h.note.str() + "|" + bits(h.splLevel) +
                     "|" + h.splWeighting.str() + "|" + h.splResponse.str() + "|" +
                     h.filterWeighting.str() + "|" + h.filterDecay.str() + "|" + h.captured.str() +
                     "|" + h.dataTag.str() + "] levels";
  for (float level : curve.slot.levels) text += " " + bits(level);
  text += curve.bands.octave() ? " octave" : " thirds";
  for (float level : curve.bands.level) text += " " + bits(level);
  text += " flagged";
  for (int band : curve.flagged) text += " " + std::to_string(band);
  text += " overall";
  for (const CsvOverall& overall : curve.overall)
    text += " " + overall.name + "=" + bits(overall.level);
  text += " seconds " + (curve.seconds ? std::to_string(*curve.seconds) : "-");
  return text + " captured " + curve.captured + "\n";
}

class EverythingRead final : public CsvSink {
 public:
  bool curve(CsvCurve&& curve) override {
    text += Everything(curve);
    return true;
  }
  bool badRow(CsvBadRow&& bad) override {
    text += "@" + std::to_string(bad.row) + " line " + std::to_string(bad.line) + ": " +
            bad.reason + "\n";
    return true;
  }
  std::string text;
};

// What the reader makes of a text: the table, then every curve and bad row.
std::string ReadAll(std::string_view text, CsvReading reading, size_t pieces = 0) {
  EverythingRead read;
  Pieces more(text, pieces ? pieces : 1);
  core::Outcome<CsvTable> table =
      pieces ? ReadBandCsv(more, reading, read, 4096) : ReadBandCsv(text, reading, read);
  if (!table) return "refused: " + table.message();
  const CsvTable& t = table.value();
  return "header " + std::to_string(t.headerLine) + " " + t.quantity + "\n" + read.text;
}

// The texts between the bars of `list`.
std::vector<std::string> Bars(std::string_view list) {
  std::vector<std::string> texts;
  for (size_t at = 0; at <= list.size();) {
    size_t bar = std::min(list.find('|', at), list.size());
    texts.emplace_back(list.substr(at, bar - at));
    at = bar + 1;
  }
  return texts;
}

// Logged rows of every kind a meter or a hand writes under `header` (its first column
// a date and time, then levels, a weighting or a name as the header names them): plain
// fields of each shape, and the fields the one scan leaves to the record reader
// (quotes, signs, placeholders, flags, blanks, exponents, 0, beyond 250 dB, dates it
// does not tell), rows of too many or too few fields, blank lines, any line end.
std::string LoggedRows(const std::string& header, char separator, uint32_t seed) {
  struct Kind {
    std::vector<std::string> fields;
    size_t plain;  // the first ones are plain
  };
  const Kind levels{Bars("62.3|7.5|105.2|62|0.04|12.25|249.9|250|250.0|5.|.5|000062.3|"
                         "62.3000000000001||0|0.0|00.0|-3.5|+4.5|-0|250.1|300.0|1e2|45.2*|"
                         "45.2 U| 45.2|45.2 |-.-|n/a|NaN|<20.0|\"40.5\"|1.2.3|.|-|x|"
                         "1234567890123456|\"\""),
                    13};
  const Kind dates{Bars("2024-03-01 10:15:00|2024-03-01T10:15:07|31.12.2024 23:59:59|"
                        "03/04/2024 10:00|13/04/2024 10:00:00|2024-02-30 10:00:00||10:15|later|"
                        "\"2024-03-01 10:15:00\"|2024-03-01 24:00:00"),
                   2};
  const Kind weightings{Bars("A-wt|Flat|C||dBA|lin|\"A\"|B|-"), 6};
  const Kind names{Bars("North|Pos 2||Room 1.2|\"East, upper\"|\"x\"\"y\"\"\"|# 3"), 4};
  std::vector<const Kind*> kinds;
  std::string columnNames = header;
  std::replace(columnNames.begin(), columnNames.end(), separator, '|');
  for (const std::string& name : Bars(columnNames))
    kinds.push_back(kinds.empty()         ? &dates
                    : name == "weighting" ? &weightings
                    : name == "Position"  ? &names
                                          : &levels);
  const int columns = static_cast<int>(kinds.size());
  const std::string s(1, separator);
  const char* ends[] = {"\r\n", "\n", "\r"};
  std::mt19937 random(seed);
  std::string text = "Logged spectra" + s + "x\r\nSerial: 1\r\n\r\n" + header + "\r\n";
  for (int row = 0; row < 600; ++row) {
    // Most rows plain, as a logged file has them; the others with a field of any kind
    // here and there.
    const bool plain = random() % 10 < 7;
    const int fields = random() % 40 ? columns : columns - 1 + static_cast<int>(random() % 3);
    for (int field = 0; field < fields; ++field) {
      if (field) text += s;
      const Kind& kind = *kinds[static_cast<size_t>(std::min(field, columns - 1))];
      std::string value = kind.fields[plain || random() % 8 ? random() % kind.plain
                                                            : random() % kind.fields.size()];
      if (&kind == &levels && random() % 2) {  // a level of random digits, 0 to 250 dB
        const auto tenths = random() % 2501;
        const auto form = random() % 3;
        value = std::to_string(tenths / 10);
        if (form == 1) value += "." + std::to_string(tenths % 10);
        if (form == 2) value += "." + std::to_string(tenths % 10) + std::to_string(random() % 10);
      }
      if (&kind == &levels && separator != ',')
        std::replace(value.begin(), value.end(), '.', random() % 2 ? ',' : '.');
      text += value;
    }
    if (random() % 50 == 0) text += s;                    // a trailing separator
    text += ends[random() % 20 ? 0 : random() % 3];       // mostly CR LF
    if (random() % 100 == 0) text += ends[random() % 3];  // a blank line
  }
  return text + "\r\n# Checksum\r\ncrc" + s + "1\r\n";
}

// Dates and times as ISO 8601, in the shape logged files write a row and in the others:
// the calendar and the clock are checked whatever the shape.
TEST(MeterExports, DatesAndTimesAsIso) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"2024-03-01 10:15:00", "2024-03-01T10:15:00"},
      {"2024-03-01T23:59:59", "2024-03-01T23:59:59"},
      {"  2024-03-01 10:15:00 ", "2024-03-01T10:15:00"},
      {"2024-02-29 00:00:00", "2024-02-29T00:00:00"},
      {"2023-02-29 00:00:00", ""},
      {"2100-02-29 00:00:00", ""},
      {"2000-02-29 00:00:00", "2000-02-29T00:00:00"},
      {"2024-04-31 10:00:00", ""},
      {"2024-13-01 10:00:00", ""},
      {"2024-00-10 10:00:00", ""},
      {"1899-12-31 10:00:00", ""},
      {"2024-03-01 24:00:00", ""},
      {"2024-03-01 10:60:00", ""},
      {"2024-03-01 10:15:60", ""},
      {"2024-03-01 1a:15:00", ""},
      {"2024-03-01_10:15:00", ""},
      {"2024-03-01 10:15:00Z", "2024-03-01T10:15:00"},
      {"2024-03-01  10:15:00", "2024-03-01T10:15:00"},
      {"2024/03/01 10:15:00", "2024-03-01T10:15:00"},
      {"2024-03-01 10:15:00.25", "2024-03-01T10:15:00"},
      {"2024-03-01 10:15", "2024-03-01T10:15:00"},
      {"01.03.2024 10:15:00", "2024-03-01T10:15:00"},
      {"2024-03-01", "2024-03-01"},
      {"10:15:00", "10:15:00"},
  };
  for (const auto& [field, iso] : cases) EXPECT_EQ(IsoDateTime(field), iso) << field;
}

// The one scan and the record reader read every file alike, curve by curve: the
// shapes of meters' exports, and logged rows of every kind, whole and piece by piece.
TEST(MeterExports, OneScanReadsAsTheRecordReader) {
  std::vector<std::pair<std::string, CsvReading>> texts;
  for (const Shape& shape : MeterShapes()) texts.emplace_back(shape.text, shape.reading);
  std::string bands;
  for (std::string_view band : csvBandNames) bands += ",LZeq " + std::string(band) + "Hz";
  for (uint32_t seed : {1u, 2u, 3u}) {
    texts.emplace_back(LoggedRows("Date & time,LAeq,LAFmax" + bands, ',', seed), CsvReading());
    texts.emplace_back(LoggedRows("Start;Position;LAeq;63;125;250;500;1000;2000", ';', seed + 10),
                       CsvReading());
    texts.emplace_back(LoggedRows("captured\tweighting\t63\t125\t250", '\t', seed + 20),
                       CsvReading());
  }
  size_t read = 0;
  for (auto& [text, reading] : texts) {
    SCOPED_TRACE(text.substr(0, 120));
    CsvReading general = reading;
    general.oneScan = false;
    const std::string expected = ReadAll(text, general);
    ASSERT_EQ(ReadAll(text, reading), expected);
    if (reading.headerRow == 0) {
      for (size_t pieces : {size_t{1}, size_t{7}, size_t{64}})
        ASSERT_EQ(ReadAll(text, reading, pieces), expected) << pieces;
    }
    read += static_cast<size_t>(std::count(expected.begin(), expected.end(), '\n'));
  }
  EXPECT_GT(read, 5000u);  // the logged files are read, not refused
}

}  // namespace
}  // namespace input
