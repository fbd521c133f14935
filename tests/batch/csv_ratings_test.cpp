// Band data of other meters rated through the CLI: published spectra typed into CSV
// files give their published figures, bands below the analyzer's 25 Hz reach the
// ratings, and the analyzer's own curves rate alike as files and as their CSV export.

#include <gtest/gtest.h>

#include "batch/method_table.h"
#include "batch/page_render.h"
#include "support/batch_support.h"

namespace batch {
namespace {

using namespace batch::testing;

// The JSON object of each curve of `rate --json`, one line each, by its index.
std::vector<std::string> CurveObjects(const std::string& json) {
  std::vector<std::string> objects;
  std::istringstream lines(json);
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with("  {")) objects.push_back(line);
  return objects;
}

TEST(CsvRatings, PublishedSpectraGiveTheirFigures) {
  TempFolder folder("csv-published");
  // Insulation spectra, 1/3 octaves 100 Hz to 4 kHz, as tests/criteria/insulation_test.cpp
  // types them from their sources:
  //   1. ISO 717-1 Annex C, Table C.1 (as the phonometry library's README quotes it):
  //      Rw (C; Ctr) 30 (-2; -3), unfavourable deviations 31.8 dB; no 4 kHz, no STC.
  //   2. python-acoustics tests/test_building.py (test_stc): STC 25; no 100 Hz, no Rw.
  //   3. python-acoustics tests/test_building.py: Rw 22, C -2.34 and Ctr -3.96 rounded.
  std::ofstream(folder / "R.csv")
      << "note,100,125,160,200,250,315,400,500,630,800,1000,1250,1600,2000,2500,3150,4000\n"
         "ISO 717-1 C.1,20.4,16.3,17.7,22.6,22.4,22.7,24.8,26.6,28.0,30.5,31.8,32.5,33.4,33.0,"
         "31.0,25.5,\n"
         "E413,,18,18,17,17,20,21,22,23,25,26,26,25,25,26,30,31\n"
         "Rw 22,10,11,12,13,15,18,20,20,25,22,18,15,20,25,28,30,\n";
  // Room noise, octaves 16 Hz to 8 kHz:
  //   1. the phonometry library's example report of ANSI/ASA S12.2-2019 NC
  //      (.github/reports/ansi_s12_2_noise_criteria_example.pdf): NC-40 by tangency,
  //      governing band 250 Hz, SIL 35.5 dB.
  //   2. the NC-30 row of the standard's Table 1 (as tests/criteria/room_noise_test.cpp
  //      has it from the phonometry library's tests): NC-31 by its SIL of 31 dB.
  std::ofstream(folder / "Rooms.csv") << "16,31.5,63,125,250,500,1000,2000,4000,8000\r\n"
                                         "79,69,59,51,50,39,36,34,33,32\r\n"
                                         "81,68,57,48,41,35,32,29,28,27\r\n";

  Ran r = Batch(folder.path(), {"rate", "R.csv", "--json", "--method", "rw,stc"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> spectra = CurveObjects(r.out);
  ASSERT_EQ(spectra.size(), 3u) << r.out;
  const char* insulation[] = {
      "\"rw\": 30, \"c\": -2, \"ctr\": -3, \"rw_deviation_sum_db\": 31.8, \"stc\": null, "
      "\"stc_missing_bands\": [4000]",
      "\"rw\": null, \"c\": null, \"ctr\": null, \"rw_deviation_sum_db\": null, "
      "\"rw_missing_bands\": [100], \"stc\": 25,",
      "\"rw\": 22, \"c\": -2, \"ctr\": -4,",
  };
  for (size_t k = 0; k < spectra.size(); ++k)
    EXPECT_NE(spectra[k].find(insulation[k]), std::string::npos) << spectra[k];

  Ran rooms = Batch(folder.path(), {"rate", "Rooms.csv", "--csv", "--method", "nc2019"});
  ASSERT_EQ(rooms.status, 0) << rooms.err;
  EXPECT_EQ(rooms.out,
            "file,index,nc2019,sil_db,nc2019_band_hz,nc2019_range,nc2019_note,"
            "nc2019_missing_bands\r\n"
            "Rooms.csv,1,NC-40,35.5,250,,,\r\n"
            "Rooms.csv,2,NC-31,31.0,,,,\r\n");
}

// The 16 Hz octave of a CSV row joins the RC rating's low factor wherever the RC
// rating is shown: rate, the RC page on the screen and in the report figure, the job
// report. A row on the RC-35 curve is neutral; 16 Hz at 90 dB (30 dB over the curve)
// makes the low factor 25 dB and the spectrum rumble.
TEST(CsvRatings, The16HzOctaveReachesEveryRcRating) {
  TempFolder folder("csv-rc");
  std::ofstream(folder / "Rc.csv") << "16,31.5,63,125,250,500,1000,2000,4000,8000\n"
                                      ",60,55,50,45,40,35,30,25,20\n"
                                      "90,60,55,50,45,40,35,30,25,20\n";
  const char* expected[] = {"RC-35(N)", "RC-35(R)"};

  Ran rate = Batch(folder.path(), {"rate", "Rc.csv", "--csv", "--method", "rc"});
  ASSERT_EQ(rate.status, 0) << rate.err;
  EXPECT_EQ(rate.out,
            "file,index,rc,lmf_db,qai_db,rc_range,rc_missing_bands\r\n"
            "Rc.csv,1,RC-35(N),35.0,0.0,,\r\n"
            "Rc.csv,2,RC-35(R),35.0,25.2,,\r\n");

  // The page as the screen and the report figure lay it out.
  LoadedInput loaded = LoadInput(ParseInputName((folder / "Rc.csv").string()), false);
  ASSERT_EQ(loaded.curves.size(), 2u);
  for (size_t k = 0; k < 2; ++k) {
    const Curve& curve = loaded.curves[k];
    GraphPage page = ChosenPage(curve.page, {core::kModeRc, {}});
    plot::PageLayout layout = plot::LayOutPage(PageInputOf(page, {}, OwnBandsOf(curve)));
    std::string line;
    for (const plot::PageText& text : layout.texts)
      if (text.role == plot::TextRole::kRating) line = text.text;
    EXPECT_EQ(line, std::string("This Data is ") + expected[k]);
  }

  // The report figure as a PDF page and the job report, read back as text.
  Ran figure = Batch(folder.path(),
                     {"render", "Rc.csv@2", "--mode", "rc", "--style", "report", "-o", "page.pdf"});
  ASSERT_EQ(figure.status, 0) << figure.err;
  Ran report = Batch(folder.path(), {"report", "Rc.csv", "--mode", "rc", "--method", "rc", "-o",
                                     "job.pdf", "--require", "rc<=35"});
  ASSERT_EQ(report.status, 0) << report.err;
  Ran figureText = RunIn(folder.path(), "pdftotext", {"page.pdf", "-"});
  // The rating in its box, and each RC curve named.
  for (const char* text : {"RC-35(R)", "RC-25", "RC-50"})
    EXPECT_NE(figureText.out.find(text), std::string::npos) << text << "\n" << figureText.out;
  // The job report's figures of each curve, below its page's figure.
  Ran reportText = RunIn(folder.path(), "pdftotext", {"-layout", "job.pdf", "-"});
  for (const char* figures :
       {"RC-35(N) (LMF 35.0 dB, QAI 0.0 dB)", "RC-35(R) (LMF 35.0 dB, QAI 25.2 dB)"})
    EXPECT_NE(reportText.out.find(figures), std::string::npos) << figures << "\n" << reportText.out;
}

// The analyzer's files and their own CSV export rate alike by every method: the CSV
// path changes nothing for bands the analyzer has.
TEST(CsvRatings, AnalyzerCurvesRateAlikeAsTheirExport) {
  TempFolder folder("csv-alike");
  const std::vector<std::string> inputs = {
      (kSamples / "OFFICE.MEM").string(), (kSamples / "SITE.MBK").string(),
      (kSamples / "LOBBY.MEM").string(), (kSamples / "TRAFFIC.REC@4").string()};
  std::vector<std::string> exported = {"export", "--wide", "-o", "all.csv"};
  exported.insert(exported.end(), inputs.begin(), inputs.end());
  ASSERT_EQ(Batch(folder.path(), exported).status, 0);
  std::vector<std::string> rate = {"rate", "--csv", "--method", "all"};
  rate.insert(rate.end(), inputs.begin(), inputs.end());
  Ran original = Batch(folder.path(), rate);
  Ran back = Batch(folder.path(), {"rate", "--csv", "--method", "all", "all.csv"});
  ASSERT_EQ(original.status, 0) << original.err;
  ASSERT_EQ(back.status, 0) << back.err;
  // Each row after its file and index.
  auto figures = [](const std::string& csv) {
    std::vector<std::string> rows;
    std::istringstream lines(csv);
    for (std::string line; std::getline(lines, line);) {
      size_t second = line.find(',', line.find(',') + 1);
      rows.push_back(line.substr(second));
    }
    return rows;
  };
  EXPECT_EQ(figures(back.out), figures(original.out));
  // The header and a row a curve, the bank's memories among them.
  EXPECT_GT(figures(original.out).size(), inputs.size() + 1);
}

}  // namespace
}  // namespace batch
