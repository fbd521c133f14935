// What a report says of its requirements and which methods it leads with, and which
// methods `all` gives a curve: through the command line, as a user meets them.

#include <gtest/gtest.h>

#include <fstream>
#include <variant>

#include "batch/cli.h"
#include "support/batch_support.h"

namespace batch {
namespace {

using testing::Batch;
using testing::kSamples;
using testing::Ran;
using testing::RunIn;
using testing::TempFolder;

TEST(Requirements, NamesPeopleWrite) {
  struct Case {
    const char* given;
    const char* key;
  };
  // NC and NR are the methods a report leads with: NC of 2019 and NR on octave sums.
  const Case cases[] = {
      {"NC<=40", "nc2019"},     {"nc<=40", "nc2019"},     {"NR<=35", "nr_oct"},
      {"RC<=35", "rc"},         {"LA<=45", "la_db"},      {"LAeq<=45", "la_db"},
      {"NIC>=45", "nic"},       {"STC>=50", "stc"},       {"Rw>=52", "rw"},
      {"DnTw>=50", "rw"},       {"SIL_DB<=40", "sil_db"}, {"nc2019<=40", "nc2019"},
      {"NR-OCT<=35", "nr_oct"}, {"nc-classic<=40", "nc"}, {"NIC-E413>=45", "nic_e413"},
  };
  for (const Case& c : cases) {
    ParsedArguments parsed =
        ParseBatchArguments({"report", "A.MEM", "-o", "j.pdf", "--require", c.given});
    const auto* options = std::get_if<BatchOptions>(&parsed);
    ASSERT_NE(options, nullptr) << c.given;
    EXPECT_EQ(options->requirements.at(0).key, c.key) << c.given;
    EXPECT_EQ(options->requirements.at(0).text, c.given);
  }
  ParsedArguments unknown =
      ParseBatchArguments({"report", "A.MEM", "-o", "j.pdf", "--require", "NCB<=40"});
  const auto* error = std::get_if<UsageError>(&unknown);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->message.rfind("--require NCB<=40: no rating is named NCB; --require takes nic, "
                                 "nic-e413, nc, nr, rc, la, laeq,",
                                 0),
            0u)
      << error->message;
  EXPECT_NE(error->message.find("nc2019"), std::string::npos) << error->message;
}

// Verdicts on analyzer files: OFFICE.MEM is NC-43 and LOBBY.MEM NC-44 (NC of 2019, from
// 31.5 Hz), so nc<=43 passes one and fails the other, and the run exits 4. A CSV
// row without its 1 kHz octave has no SIL: NOT RATED with the band, never FAIL, exit 5.
TEST(Requirements, PassFailAndNotRated) {
  TempFolder folder("requirements");
  const std::string office = (kSamples / "OFFICE.MEM").string();
  const std::string lobby = (kSamples / "LOBBY.MEM").string();
  Ran both = Batch(folder.path(), {"report", office, lobby, "-o", "a.pdf", "--require", "nc<=43"});
  EXPECT_EQ(both.status, 4) << both.err;
  Ran text = RunIn(folder.path(), "pdftotext", {"-layout", "a.pdf", "-"});
  EXPECT_NE(text.out.find("Requirements: 1 PASS, 1 FAIL, 0 NOT RATED"), std::string::npos)
      << text.out;
  Ran pass = Batch(folder.path(), {"report", office, "-o", "b.pdf", "--require", "NC<=43"});
  EXPECT_EQ(pass.status, 0) << pass.err;

  std::ofstream(folder / "nosil.csv") << "31.5,63,125,250,500,2000,4000,8000\n"
                                         "60,55,50,45,40,30,25,20\n";
  Ran unrated =
      Batch(folder.path(), {"report", "nosil.csv", office, "-o", "c.pdf", "--require", "nc<=45"});
  EXPECT_EQ(unrated.status, 5) << unrated.err;
  Ran unratedText = RunIn(folder.path(), "pdftotext", {"c.pdf", "-"});
  EXPECT_NE(unratedText.out.find("NOT RATED (band 1000 Hz empty)"), std::string::npos)
      << unratedText.out;
  EXPECT_NE(unratedText.out.find("Requirements: 1 PASS, 0 FAIL, 1 NOT RATED"), std::string::npos)
      << unratedText.out;
  EXPECT_EQ(unratedText.out.find("FAIL\n"), std::string::npos) << unratedText.out;

  // Beyond the table: PLANT.MEM is over NC-70 and RC-50. The data give no number and
  // the flag, the page says ">NC-70"; that decides nc<=40 but not nc<=80.
  const std::string plant = (kSamples / "PLANT.MEM").string();
  Ran json = Batch(folder.path(), {"rate", plant, "--json", "--method", "nc2019,rc"});
  EXPECT_NE(json.out.find("\"nc2019\": null, \"sil_db\": 84.9, \"nc2019_band_hz\": 125, "
                          "\"nc2019_range\": \"above\""),
            std::string::npos)
      << json.out;
  EXPECT_NE(json.out.find("\"rc\": null, \"lmf_db\": 86.7"), std::string::npos) << json.out;
  EXPECT_NE(json.out.find("\"rc_range\": \"above\""), std::string::npos) << json.out;
  ASSERT_EQ(Batch(folder.path(), {"report", plant, "-o", "p.pdf"}).status, 0);
  EXPECT_NE(RunIn(folder.path(), "pdftotext", {"p.pdf", "-"}).out.find(">NC-70"),
            std::string::npos);
  EXPECT_EQ(Batch(folder.path(), {"report", plant, "-o", "d.pdf", "--require", "nc<=40"}).status,
            4);
  EXPECT_EQ(Batch(folder.path(), {"report", plant, "-o", "e.pdf", "--require", "nc<=80"}).status,
            5);
}

// A NIC pair's requirements: the NIC of the analyzer's software and that of ASTM E413
// (SEND.MEM / RECV.MEM: both 43, as nic --method all gives them).
TEST(Requirements, NicPairBothWays) {
  TempFolder folder("requirements-nic");
  const std::string send = (kSamples / "SEND.MEM").string();
  const std::string receive = (kSamples / "RECV.MEM").string();
  Ran ran = Batch(folder.path(), {"report", "--nic", send, receive, "-o", "n.pdf", "--require",
                                  "NIC>=43", "--require", "nic-e413>=44"});
  EXPECT_EQ(ran.status, 4) << ran.err;
  Ran text = RunIn(folder.path(), "pdftotext", {"n.pdf", "-"});
  EXPECT_NE(text.out.find("NIC>=43: PASS"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("nic-e413>=44: FAIL"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("NIC (ASTM E413) of the level difference"), std::string::npos);
  EXPECT_NE(text.out.find("Requirements: 1 PASS, 1 FAIL, 0 NOT RATED"), std::string::npos);
}

// The report leads with the published methods, each named with its rule; the classic
// NC of the window stays as it was where asked for.
TEST(Requirements, ReportNamesItsMethods) {
  TempFolder folder("report-methods");
  const std::string site = (kSamples / "SITE.MBK@13").string();
  Ran ran = Batch(folder.path(), {"report", site, "-o", "j.pdf"});
  ASSERT_EQ(ran.status, 0) << ran.err;
  Ran text = RunIn(folder.path(), "pdftotext", {"j.pdf", "-"});
  for (const char* words :
       {"NC (ANSI/ASA S12.2-2019), octave bands 31.5 Hz to 8 kHz",
        "NR (ISO R1996 curves, octave sums)", "RC Mark II", "LZ, LA, LC", "16 Hz not measured"})
    EXPECT_NE(text.out.find(words), std::string::npos) << words << "\n" << text.out;

  // SITE.MBK@13 read both ways: the centre thirds give NC-45, the octave sums NC-55,
  // and NC of 2019 on the octave sums NC-51.
  Ran rate = Batch(folder.path(), {"rate", site, "--csv", "--method", "nc,nc-oct,nc2019"});
  ASSERT_EQ(rate.status, 0) << rate.err;
  EXPECT_NE(rate.out.find(",NC-45,NC-55,,NC-51,49.2,1000,,16 Hz not measured,"), std::string::npos)
      << rate.out;
  Ran classic = Batch(folder.path(), {"report", site, "-o", "k.pdf", "--method", "nc"});
  Ran classicText = RunIn(folder.path(), "pdftotext", {"k.pdf", "-"});
  EXPECT_NE(classicText.out.find("NC, classic rule of the RK77 software (centre thirds)"),
            std::string::npos)
      << classicText.out;
}

// `all` gives an office's noise the room methods and no Rw; --insulation, a CSV of a
// sound reduction index, or a method named gives the insulation methods.
TEST(Requirements, InsulationMethodsForInsulationSpectra) {
  TempFolder folder("insulation-kind");
  const std::string office = (kSamples / "OFFICE.MEM").string();
  Ran all = Batch(folder.path(), {"rate", office, "--json", "--method", "all"});
  ASSERT_EQ(all.status, 0) << all.err;
  EXPECT_NE(all.out.find("\"rw\": null"), std::string::npos) << all.out;
  EXPECT_NE(all.out.find("\"nc2019\": \"NC-43\""), std::string::npos) << all.out;
  Ran named = Batch(folder.path(), {"rate", office, "--json", "--method", "all,rw"});
  EXPECT_EQ(named.out.find("\"rw\": null"), std::string::npos) << named.out;
  Ran flagged = Batch(folder.path(), {"rate", office, "--json", "--method", "all", "--insulation"});
  EXPECT_EQ(flagged.out.find("\"rw\": null"), std::string::npos) << flagged.out;
  EXPECT_NE(flagged.out.find("\"nc2019\": null"), std::string::npos) << flagged.out;

  // A CSV whose band columns name R: an insulation spectrum, rated as one by `all`.
  std::ofstream(folder / "wall.csv")
      << "R 100Hz,R 125Hz,R 160Hz,R 200Hz,R 250Hz,R 315Hz,R 400Hz,R 500Hz,R 630Hz,R 800Hz,"
         "R 1000Hz,R 1250Hz,R 1600Hz,R 2000Hz,R 2500Hz,R 3150Hz\n"
         "30,32,34,36,38,40,42,44,46,48,50,52,54,55,56,57\n";
  Ran wall = Batch(folder.path(), {"rate", "wall.csv", "--json", "--method", "all"});
  ASSERT_EQ(wall.status, 0) << wall.err;
  EXPECT_EQ(wall.out.find("\"rw\": null"), std::string::npos) << wall.out;
  EXPECT_NE(wall.out.find("\"nc2019\": null"), std::string::npos) << wall.out;

  Ran groups = Batch(folder.path(), {"rate", office, "--csv", "--method", "Insulation"});
  EXPECT_EQ(groups.out.substr(0, groups.out.find('\r')),
            "file,index,rw,c,ctr,rw_deviation_sum_db,rw_missing_bands,stc,stc_missing_bands,oitc,"
            "oitc_missing_bands");
}

// A-weighted bands from a meter are brought back to flat for every method: a row and
// its flat twin rate alike, the classic tables too. A 16 Hz octave keeps its band.
TEST(Requirements, WeightedCsvRowsRateAsTheirFlatTwins) {
  TempFolder folder("weighted-twins");
  // The flat row, and the same levels A-weighted with IEC 61672-1 at the octave
  // centres: 16 Hz -56.7, 31.5 Hz -39.4, 63 Hz -26.2, 125 Hz -16.1, 250 Hz -8.6,
  // 500 Hz -3.2, 1 kHz 0, 2 kHz +1.2, 4 kHz +1.0, 8 kHz -1.1.
  // The noise is heavy below 250 Hz, where the weights are large: rated as weighted it
  // would read NC-40 where it is NC-50.
  std::ofstream(folder / "twins.csv") << "weighting,16,31.5,63,125,250,500,1000,2000,4000,8000\n"
                                         "Flat,70,68,66,62,55,45,38,33,28,24\n"
                                         "A,13.3,28.6,39.8,45.9,46.4,41.8,38,34.2,29,22.9\n";
  Ran ran = Batch(folder.path(), {"rate", "twins.csv", "--csv", "--method", "nc,nr-oct,nc2019,rc"});
  ASSERT_EQ(ran.status, 0) << ran.err;
  std::istringstream lines(ran.out);
  std::string header, flat, weighted;
  std::getline(lines, header);
  std::getline(lines, flat);
  std::getline(lines, weighted);
  ASSERT_FALSE(flat.empty()) << ran.out;
  // Everything after "file,index" is the same; the 16 Hz octave is there (no note).
  EXPECT_EQ(flat.substr(flat.find(",1,") + 3), weighted.substr(weighted.find(",2,") + 3));
  EXPECT_EQ(weighted.find("16 Hz not measured"), std::string::npos) << weighted;
  EXPECT_NE(weighted.find(",NC-50,NR-50,"), std::string::npos) << weighted;
  Ran classic = Batch(folder.path(), {"rate", "twins.csv@2", "--csv"});
  EXPECT_NE(classic.out.find("twins.csv,2,NC-50,"), std::string::npos) << classic.out;
}

}  // namespace
}  // namespace batch
