// CSV band data as input of every batch command: the tool's own export, in each of its
// four forms, read back gives the same curves as the files it came from.

#include <gtest/gtest.h>

#include "batch/csv.h"
#include "support/batch_support.h"
#include "support/csv_rows.h"

namespace batch {
namespace {

using namespace batch::testing;

// The wide records of an export without the file and index columns, which name the
// CSV's rows when it is read back. The long form has no note; a graph's notes (three
// lines) come back as the 40 characters of a curve's note, so they are left out.
std::vector<std::vector<std::string>> Curves(const std::string& csv,
                                             const std::vector<std::vector<std::string>>& original,
                                             bool keepNote) {
  std::vector<std::vector<std::string>> records = testing_support::CsvRows(csv);
  for (size_t i = 0; i < records.size(); ++i) {
    std::vector<std::string>& record = records[i];
    record.erase(record.begin(), record.begin() + 2);
    bool lines = i < original.size() && original[i][5].find('\n') != std::string::npos;
    if (!keepNote || lines) record[3].clear();
  }
  return records;
}

TEST(BatchCsvInput, TheExportReadsBackInEachForm) {
  TempFolder folder("csv-input");
  const std::vector<std::string> inputs = {
      (kSamples / "OFFICE.MEM").string(), (kSamples / "SITE.MBK").string(),
      (kSamples / "TRAFFIC.REC@4").string(), (kSamples / "OFFICENC.GRF").string()};
  auto run = [&](std::vector<std::string> args) {
    Ran ran = Batch(folder.path(), args);
    EXPECT_EQ(ran.status, 0) << ran.err;
    return ran;
  };
  std::vector<std::string> exportWide = {"export", "--wide"};
  exportWide.insert(exportWide.end(), inputs.begin(), inputs.end());
  std::vector<std::string> rate = {"rate", "--csv"};
  rate.insert(rate.end(), inputs.begin(), inputs.end());
  const std::string originalText = run(exportWide).out;
  const std::vector<std::vector<std::string>> original = testing_support::CsvRows(originalText);
  const std::string originalRatings = run(rate).out;

  struct Form {
    std::vector<std::string> options;
    bool note;
  };
  const Form forms[] = {{{}, false},
                        {{"--decimal-comma"}, false},
                        {{"--wide"}, true},
                        {{"--wide", "--decimal-comma"}, true}};
  for (const Form& form : forms) {
    std::vector<std::string> args = {"export", "-o", "back.csv"};
    args.insert(args.end(), form.options.begin(), form.options.end());
    args.insert(args.end(), inputs.begin(), inputs.end());
    run(args);
    std::string again = run({"export", "--wide", "back.csv"}).out;
    SCOPED_TRACE(form.options.empty() ? "long" : form.options.back());
    EXPECT_EQ(Curves(again, original, form.note), Curves(originalText, original, form.note));

    // The ratings of each curve are those of the file it came from.
    std::vector<std::vector<std::string>> ratings =
        testing_support::CsvRows(run({"rate", "--csv", "back.csv"}).out);
    std::vector<std::vector<std::string>> expected = testing_support::CsvRows(originalRatings);
    ASSERT_EQ(ratings.size(), expected.size());
    for (size_t i = 1; i < ratings.size(); ++i) {
      EXPECT_EQ(ratings[i][1], std::to_string(i)) << i;  // rows from 1
      EXPECT_EQ(std::vector<std::string>(ratings[i].begin() + 2, ratings[i].end()),
                std::vector<std::string>(expected[i].begin() + 2, expected[i].end()))
          << i;
    }
  }

  // A row of a meter's own file, by its number, in every command; a bad row is named.
  std::ofstream(folder / "Meter.csv") << "Point,63,125,250,500,1000,2000,4000\r\n"
                                         "A,55,50,45,40,35,30,25\r\n"
                                         "B,55,50,abc,40,35,30,25\r\n";
  EXPECT_TRUE(
      run({"rate", "Meter.csv@1"}).out.starts_with("file\tindex\tnc\tpnc\tnr\nMeter.csv\t1\tNC-"));
  Ran bad = Batch(folder.path(), {"info", "Meter.csv"});
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.err, "rk77-batch: Meter.csv@2: line 3: the 250 Hz level \"abc\" is not a number\n");
  Ran pictures = Batch(folder.path(), {"render", "Meter.csv@1", "-o", "pictures", "--width=640"});
  EXPECT_EQ(pictures.status, 0) << pictures.err;
  EXPECT_TRUE(fs::exists(folder / "pictures" / "Meter-1.png"));
}

// The bands a CSV row holds beyond the analyzer's 25 Hz to 20 kHz reach the ratings:
// the 16 Hz octave of NC (2019), which the analyzer's files never have; without it the
// rating is made from 31.5 Hz and says so.
TEST(BatchCsvInput, BandsBelow25HzAreRated) {
  TempFolder folder("csv-16hz");
  std::ofstream(folder / "with16.csv") << "16,31.5,63,125,250,500,1000,2000,4000,8000\n"
                                          "60,58,55,50,45,40,35,30,25,20\n";
  std::ofstream(folder / "from31.csv") << "31.5,63,125,250,500,1000,2000,4000,8000\n"
                                          "58,55,50,45,40,35,30,25,20\n";
  Ran ran =
      Batch(folder.path(), {"rate", "--json", "--method", "nc2019", "with16.csv", "from31.csv"});
  ASSERT_EQ(ran.status, 0) << ran.err;
  std::istringstream lines(ran.out);
  std::string line, with16, from31;
  while (std::getline(lines, line)) {
    if (line.find("with16.csv") != std::string::npos) with16 = line;
    if (line.find("from31.csv") != std::string::npos) from31 = line;
  }
  EXPECT_NE(with16.find("\"nc2019\": \"NC-"), std::string::npos) << with16;
  EXPECT_EQ(with16.find("missing"), std::string::npos) << with16;
  EXPECT_EQ(with16.find("nc2019_note\": \""), std::string::npos) << with16;
  EXPECT_NE(from31.find("\"nc2019_note\": \"16 Hz not measured\""), std::string::npos) << from31;
  EXPECT_EQ(from31.find("missing"), std::string::npos) << from31;
}

}  // namespace
}  // namespace batch
