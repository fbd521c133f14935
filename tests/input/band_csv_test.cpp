#include "input/band_csv.h"

#include <gtest/gtest.h>

#include <cmath>

namespace input {
namespace {

CsvBandData Read(std::string_view text) {
  auto result = ReadBandCsv(text);
  if (!result) ADD_FAILURE() << "refused: " << result.message();
  return result ? result.value() : CsvBandData{};
}

// The levels of a curve's bands as "hz=level" pairs, lowest first, from the band set
// (so bands outside 25 Hz to 20 kHz show too).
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

// The export's four forms as rk77-batch writes them (two bands shown of a memory and a
// bank memory), read back: the same curves, whichever form.
TEST(BandCsv, TheExportFormsReadBackAsWritten) {
  const std::string forms[] = {
      "file,index,band_hz,level_db,weighting,date,time\r\n"
      "OFFICE.MEM,0,25,51.3,Flat,08/15/94,13:05:09\r\n"
      "OFFICE.MEM,0,31.5,52.5,Flat,08/15/94,13:05:09\r\n"
      "OFFICE.MEM,0,40,,Flat,08/15/94,13:05:09\r\n"
      "SITE.MBK,1,25,65.1,A-wt,09/14/94,09:08:11\r\n"
      "SITE.MBK,1,31.5,69.0,A-wt,09/14/94,09:08:11\r\n"
      "SITE.MBK,1,40,69.5,A-wt,09/14/94,09:08:11\r\n",

      "file;index;band_hz;level_db;weighting;date;time\r\n"
      "OFFICE.MEM;0;25;51,3;Flat;08/15/94;13:05:09\r\n"
      "OFFICE.MEM;0;31,5;52,5;Flat;08/15/94;13:05:09\r\n"
      "OFFICE.MEM;0;40;;Flat;08/15/94;13:05:09\r\n"
      "SITE.MBK;1;25;65,1;A-wt;09/14/94;09:08:11\r\n"
      "SITE.MBK;1;31,5;69,0;A-wt;09/14/94;09:08:11\r\n"
      "SITE.MBK;1;40;69,5;A-wt;09/14/94;09:08:11\r\n",

      "file,index,weighting,date,time,note,25,31.5,40\r\n"
      "OFFICE.MEM,0,Flat,08/15/94,13:05:09,\"Open office 3rd floor, AHU on\",51.3,52.5,\r\n"
      "SITE.MBK,1,A-wt,09/14/94,09:08:11,Site survey pos 2: North fence,65.1,69.0,69.5\r\n",

      "file;index;weighting;date;time;note;25;31,5;40\r\n"
      "OFFICE.MEM;0;Flat;08/15/94;13:05:09;Open office 3rd floor, AHU on;51,3;52,5;\r\n"
      "SITE.MBK;1;A-wt;09/14/94;09:08:11;Site survey pos 2: North fence;65,1;69,0;69,5\r\n",
  };
  for (const std::string& form : forms) {
    SCOPED_TRACE(form.substr(0, 30));
    EXPECT_EQ(Read("\r\n  \r\n" + form).curves.size(), 2u);  // blank lines before the header
    CsvBandData data = Read(form);
    ASSERT_EQ(data.curves.size(), 2u);
    EXPECT_EQ(BadRows(data), "");
    const CsvCurve& office = data.curves[0];
    const CsvCurve& site = data.curves[1];
    EXPECT_EQ(office.row, 1);
    EXPECT_EQ(site.row, 2);
    EXPECT_EQ(Bands(office), "25=51.3 31.5=52.5");
    EXPECT_EQ(Bands(site), "25=65.1 31.5=69.0 40=69.5");
    EXPECT_FLOAT_EQ(office.slot.levels[1], 51.3f);
    EXPECT_FLOAT_EQ(office.slot.levels[2], 52.5f);
    EXPECT_EQ(office.slot.levels[3], 0.0f);  // an empty band
    EXPECT_EQ(office.slot.header.octaveData, core::kFalse);
    EXPECT_TRUE(office.slot.isActive());
    EXPECT_EQ(office.slot.header.filterWeighting.trimmed(), "Flat");
    EXPECT_EQ(site.slot.header.filterWeighting.trimmed(), "A-wt");
    EXPECT_EQ(office.slot.header.captured.trimmed(), "08/15/94 13:05:09");
    EXPECT_FLOAT_EQ(site.slot.header.maxLevel, 69.5f);
  }
  // The wide forms carry the note; a line of a graph's notes ends in a blank.
  EXPECT_EQ(Read(forms[2]).curves[0].slot.header.note.trimmed(), "Open office 3rd floor, AHU on");
  EXPECT_EQ(Read(forms[2]).curves[0].line, 2);
  EXPECT_EQ(Read(forms[0]).curves[1].line, 5);
}

// Other meters: any subset of nominal centres as column names, in any spelling a
// spreadsheet keeps, and whatever else the file carries around them.
TEST(BandCsv, AWideFormOfAnyMeter) {
  CsvBandData data = Read(
      "\xEF\xBB\xBF"
      "Location,10 Hz,12.5,\"20Hz\",25,1k,12.5k,20 kHz,Remark\n"
      "\n"
      "\"Roof, east\",30.5,31,32,33,60.25,20,10,\"said \"\"loud\"\"\"\n"
      ",,,,\n"
      "Yard,+40,,,,,,,\n");
  ASSERT_EQ(data.curves.size(), 2u) << BadRows(data);
  EXPECT_EQ(Bands(data.curves[0]),
            "10=30.5 12.5=31.0 20=32.0 25=33.0 1000=60.2 12500=20.0 20000=10.0");
  // Bands below 25 Hz are kept beside the curve, not in it.
  EXPECT_FLOAT_EQ(data.curves[0].slot.levels[1], 33.0f);
  EXPECT_FLOAT_EQ(data.curves[0].slot.levels[17], 60.25f);
  EXPECT_FLOAT_EQ(data.curves[0].slot.levels[30], 10.0f);
  EXPECT_EQ(data.curves[0].slot.header.filterWeighting.trimmed(), "Flat");
  EXPECT_EQ(data.curves[0].line, 3);
  // Rows count from 1 over the records, blank lines and lines of empty fields left out.
  EXPECT_EQ(data.curves[1].row, 2);
  EXPECT_EQ(data.curves[1].line, 5);
  EXPECT_EQ(Bands(data.curves[1]), "10=40.0");
  EXPECT_EQ(data.curves[1].slot.header.maxLevel, 0.0f);  // nothing to draw
}

// A row has no overall level of its own: its SPL is the energy sum of the bands it
// gives (also those outside 25 Hz to 20 kHz), in their weighting.
TEST(BandCsv, TheOverallLevelIsTheEnergySumOfTheBands) {
  CsvBandData data = Read(
      "weighting,16,1000,2000,4000\n"
      "Flat,,60,60,\n"
      "A-wt,50,50,50,\n"
      ",,,,\n");
  ASSERT_EQ(data.curves.size(), 2u) << BadRows(data);
  EXPECT_NEAR(data.curves[0].slot.header.splLevel, 63.01f, 0.01f);
  EXPECT_EQ(data.curves[0].slot.header.splWeighting.trimmed(), "Flat");
  EXPECT_NEAR(data.curves[1].slot.header.splLevel, 54.77f, 0.01f);
  EXPECT_EQ(data.curves[1].slot.header.splWeighting.trimmed(), "A-wt");
}

TEST(BandCsv, OctaveBands) {
  // Octave centres only as columns: octave data, the 16 Hz octave beside the curve.
  CsvBandData data = Read("16,31.5,63,1000,16000\n70,65,60,40,10\n");
  ASSERT_EQ(data.curves.size(), 1u) << BadRows(data);
  const CsvCurve& curve = data.curves[0];
  EXPECT_TRUE(curve.bands.octave());
  EXPECT_EQ(curve.slot.header.octaveData, core::kTrue);
  EXPECT_EQ(Bands(curve), "16=70.0 31.5=65.0 63=60.0 1000=40.0 16000=10.0");
  EXPECT_FLOAT_EQ(curve.slot.levels[2], 65.0f);
  EXPECT_FLOAT_EQ(curve.slot.levels[29], 10.0f);

  // The export writes an octave curve as its octave bands with the thirds empty; the
  // long form lists only its octave bands.
  data = Read(
      "file,index,band_hz,level_db\nA.MEM,0,31.5,50\nA.MEM,0,63,51\n"
      "B.MEM,0,25,40\nB.MEM,0,31.5,50\n");
  ASSERT_EQ(data.curves.size(), 2u);
  EXPECT_TRUE(data.curves[0].bands.octave());
  EXPECT_FALSE(data.curves[1].bands.octave());
  data = Read("25,31.5,40,63\n,50,,51\n40,50,,\n");
  ASSERT_EQ(data.curves.size(), 2u);
  EXPECT_TRUE(data.curves[0].bands.octave());
  EXPECT_FALSE(data.curves[1].bands.octave());
}

// A bad row is named with its line and reason; the others are read.
TEST(BandCsv, BadRowsAreNamedAndTheRestRead) {
  CsvBandData data = Read(
      "file,weighting,1000,2000\r\n"
      "good,Flat,40,41\r\n"
      "text,Flat,40,abc\r\n"
      "nan,Flat,nan,41\r\n"
      "inf,Flat,40,-inf\r\n"
      "huge,Flat,1e300,41\r\n"
      "absurd,Flat,40,251\r\n"
      "empty,Flat,,\r\n"
      "zero,Flat,0,0\r\n"
      "weighted,B,40,41\r\n"
      "long,Flat,40,41,42\r\n"
      "\"multi\r\nline\",A,40,41\r\n"
      "\"quote\"x,Flat,40,41\r\n"
      "good again,dB(C),-3.5,+41.25\r\n"
      "open,Flat,40,\"41\r\n");
  EXPECT_EQ(BadRows(data),
            "@2 line 3: the 2000 Hz level \"abc\" is not a number\n"
            "@4 line 5: the 2000 Hz level \"-inf\" is not a finite number\n"
            "@5 line 6: the 1000 Hz level \"1e300\" is beyond 250 dB, not a level\n"
            "@6 line 7: the 2000 Hz level \"251\" is beyond 250 dB, not a level\n"
            "@7 line 8: no band holds a level\n"
            "@8 line 9: no band holds a level\n"
            "@9 line 10: the weighting \"B\" is not Flat, A-wt or C-wt\n"
            "@10 line 11: 5 fields, the header has 4\n"
            "@12 line 14: text after the closing quote of field 1\n"
            "@14 line 16: a quoted field is not closed\n");
  // "nan" is a meter's placeholder: a band without a level.
  ASSERT_EQ(data.curves.size(), 4u);
  EXPECT_EQ(data.curves[0].row, 1);
  EXPECT_EQ(data.curves[1].row, 3);
  EXPECT_EQ(Bands(data.curves[1]), "2000=41.0");
  EXPECT_EQ(data.curves[2].row, 11);  // a quoted line break is in the field, not a row
  EXPECT_EQ(data.curves[2].line, 12);
  EXPECT_EQ(data.curves[2].slot.header.filterWeighting.trimmed(), "A-wt");
  EXPECT_EQ(data.curves[3].row, 13);
  EXPECT_EQ(Bands(data.curves[3]), "1000=-3.5 2000=41.2");  // difference curves go below 0
  EXPECT_EQ(data.curves[3].slot.header.filterWeighting.trimmed(), "C-wt");

  // In the long form a bad record refuses its curve, named by the record's line.
  data = Read(
      "file,index,band_hz,level_db\n"
      "A,0,1000,40\nA,0,1100,41\nA,0,2000,42\n"
      "B,0,1000,40\nB,0,1000,41\n"
      "C,0,1000,x\n"
      "D,0,1000,\n"
      "E,0,2000,50\n");
  EXPECT_EQ(BadRows(data),
            "@1 line 3: the band_hz \"1100\" is no nominal 1/3-octave centre from 10 Hz to 20 kHz\n"
            "@2 line 6: the 1000 Hz band comes twice for one curve\n"
            "@3 line 7: the 1000 Hz level \"x\" is not a number\n"
            "@4 line 8: no band holds a level\n");
  ASSERT_EQ(data.curves.size(), 1u);
  EXPECT_EQ(data.curves[0].row, 5);
}

// What every refusal of a table adds to its reason: the line taken as the header,
// what a band column looks like and the option that names another line.
std::string Taken(int line, const std::string& header, const std::string& why) {
  return "line " + std::to_string(line) + " \"" + header + "\" was taken as the header: " + why +
         "; a band column is named by its centre (\"63\", \"1k\", \"31,5 Hz\", \"LZeq "
         "1000Hz\"); --csv-header-row N names the header's line";
}

const std::string kNoHeader =
    "not band data: no header found in the first 500 lines (no line names three band "
    "centres, a band label such as \"Band [Hz]\" and centres, or band_hz and level_db "
    "columns); a band column is named by its centre (\"63\", \"1k\", \"31,5 Hz\", \"LZeq "
    "1000Hz\"); --csv-header-row N names the header's line";

TEST(BandCsv, WhatIsNotBandDataIsRefused) {
  struct Case {
    std::string text;
    std::string why;
  };
  const Case cases[] = {
      {"", "empty: there is no header line"},
      {"\r\n\n", "empty: there is no header line"},
      {"\xFF\xFE"
       "1\0"
       "0\0",
       "UTF-16 text: save the file as UTF-8 (or as CSV in a spreadsheet)"},
      {std::string("PNG\0\0", 5), "not text: the file holds zero bytes"},
      {"name,value\nx,1\n", kNoHeader},
      // Metadata rows are no header, even with a number that could be a centre.
      {"\"Model\",\"831\"\n\"Serial\",\"1000\"\n\"Range\",\"20-140\"\n", kNoHeader},
      {"1000,1100\n40,41\n",
       Taken(1, "1000,1100",
             "column 2 \"1100\" names no nominal 1/3-octave centre from 10 Hz to 20 kHz")},
      {"1000,2000,1k\n", Taken(1, "1000,2000,1k", "the 1000 Hz band has two columns (1 and 3)")},
      {"file,1000,FILE\n", Taken(1, "file,1000,FILE", "two columns are named \"FILE\" (1 and 3)")},
      {"file,band_hz\n",
       Taken(1, "file,band_hz",
             "the long form needs both band_hz and level_db columns; level_db is missing")},
      {"band_hz,level_db,1000\n",
       Taken(1, "band_hz,level_db,1000",
             "band_hz and level_db columns beside band columns: the file is of neither form")},
      {"\"1000,2000\n", Taken(1, "", "the header line is damaged: a quoted field is not closed")},
      {"Title\n\nLZFmax 63Hz,LZFmax 125Hz,LZF90 63Hz,LZF90 125Hz\n50,40,30,20\n",
       Taken(3, "LZFmax 63Hz,LZFmax 125Hz,LZF90 63Hz,LZF90 125Hz",
             "the band columns hold the quantities LZFmax, LZF90 and no Leq: name the one to "
             "read with --quantity NAME")},
      {std::string(1001, ',') + "1000\n",
       Taken(1, "", "the header line is damaged: more than 1000 fields")},
  };
  for (const Case& c : cases) {
    auto result = ReadBandCsv(c.text);
    ASSERT_FALSE(result) << c.text;
    EXPECT_EQ(result.message(), c.why) << c.text;
  }
  // A header with nothing after it is band data without curves.
  CsvBandData data = Read("file,1000\n");
  EXPECT_TRUE(data.curves.empty());
  EXPECT_TRUE(data.badRows.empty());
}

TEST(BandCsv, NotesAndDatesBecomeHeaderText) {
  CsvBandData data = Read(
      "note,date,time,1000\n"
      "\"B\xC3\xBCro 3. OG \xE2\x82\xAC\r\nline 2 that makes the note longer than "
      "forty\",1/2/24,,40\n");
  ASSERT_EQ(data.curves.size(), 1u);
  const core::MemoryHeader& header = data.curves[0].slot.header;
  // Code page 437 for the header (u umlaut is 0x81), "?" for what it lacks, line
  // breaks as blanks, cut to the field's width.
  EXPECT_EQ(header.note.trimmed(), "B\x81ro 3. OG ?  line 2 that makes the note");
  EXPECT_EQ(header.captured.trimmed(), "1/2/24");

  // Without date and time, the export's ISO 8601 captured field in the header's shape.
  struct Case {
    const char* captured;
    const char* header;
  };
  for (const Case& c : {Case{"1994-08-15T13:05:09", "08/15/94 13:05:09"},
                        Case{"2024-02-29 07:00:00", "02/29/24 07:00:00"},
                        Case{"2024-02-29", "02/29/24"}, Case{"yesterday", "yesterday"}}) {
    data = Read("captured,1000\n" + std::string(c.captured) + ",40\n");
    ASSERT_EQ(data.curves.size(), 1u);
    EXPECT_EQ(data.curves[0].slot.header.captured.trimmed(), c.header) << c.captured;
  }
}

}  // namespace
}  // namespace input
