// rate --method and nic --method: the option, and the figures in the three forms.

#include <gtest/gtest.h>

#include "batch/cli.h"
#include "support/batch_support.h"

namespace batch {
namespace {

using testing::Batch;
using testing::kSamples;
using testing::TempFolder;

std::vector<std::string_view> Names(const BatchOptions& options) {
  std::vector<std::string_view> names;
  for (const criteria::MethodInfo* method : options.methods) names.push_back(method->name);
  return names;
}

TEST(MethodOption, NamesInOrderOnceEach) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string_view> names;
  };
  const Case cases[] = {
      {{"rate", "A.MEM"}, {}},
      {{"rate", "A.MEM", "--method", "rc,nc"}, {"rc", "nc"}},
      {{"rate", "A.MEM", "--method=nc", "--method", "nc,levels"}, {"nc", "levels"}},
      {{"rate", "A.MEM", "--method", "all"},
       {"nc", "pnc", "nr", "nc-oct", "pnc-oct", "nr-oct", "nc2019", "rc", "levels", "rw", "stc",
        "oitc"}},
      {{"nic", "A.MEM", "B.MEM", "--method", "all"}, {"dw", "stc", "oitc", "nic-e413"}},
  };
  for (const Case& c : cases) {
    ParsedArguments parsed = ParseBatchArguments(c.args);
    const auto* options = std::get_if<BatchOptions>(&parsed);
    ASSERT_NE(options, nullptr) << c.args.back();
    EXPECT_EQ(Names(*options), c.names) << c.args.back();
  }

  const std::vector<std::string> wrong[] = {
      {"rate", "A.MEM", "--method", "dw"},
      {"rate", "A.MEM", "--method", "nc,"},
      {"nic", "A.MEM", "B.MEM", "--method", "nc"},
      {"export", "A.MEM", "--method", "nc"},
  };
  for (const auto& args : wrong) {
    ParsedArguments parsed = ParseBatchArguments(args);
    ASSERT_TRUE(std::holds_alternative<UsageError>(parsed)) << args.back();
  }
  ParsedArguments nic = ParseBatchArguments({"nic", "A.MEM", "B.MEM", "--method", "rw"});
  EXPECT_EQ(std::get<UsageError>(nic).message,
            "--method of nic takes dw, stc, oitc, nic-e413, or all, separated by commas");
}

TEST(RateMethods, ClassicColumnsAreTheDefaultTable) {
  TempFolder folder("rate-methods");
  for (const char* form : {"--csv", "--json"}) {
    auto classic = Batch(folder.path(), {"rate", (kSamples / "SITE.MBK").string(), form});
    auto named = Batch(folder.path(),
                       {"rate", (kSamples / "SITE.MBK").string(), form, "--method", "nc,pnc,nr"});
    EXPECT_EQ(classic.status, 0);
    EXPECT_EQ(named.out, classic.out) << form;
  }
}

TEST(RateMethods, FiguresAndMissingBands) {
  TempFolder folder("rate-figures");
  const std::string office = (kSamples / "OFFICE.MEM").string();
  auto json = Batch(folder.path(), {"rate", office, "--json", "--method", "nc,nc-oct,nc2019,rc"});
  EXPECT_EQ(json.status, 0) << json.err;
  // The classic rating reads the centre thirds, the octave sums one curve higher; the
  // NC of today is rated on the analyzer's octaves from 31.5 Hz, and says 16 Hz was not
  // measured (NC-43 at 500 Hz, worked by hand in room_noise_test.cpp).
  EXPECT_EQ(json.out,
            "[\n  {\"file\": \"" + office +
                "\", \"index\": 0, \"nc\": \"NC-40\", \"nc_oct\": \"NC-45\", "
                "\"nc2019\": \"NC-43\", \"sil_db\": 38.4, \"nc2019_band_hz\": 500, "
                "\"nc2019_range\": null, \"nc2019_note\": \"16 Hz not measured\", "
                "\"rc\": \"RC-41(N)\", \"lmf_db\": 41.0, \"qai_db\": 4.0, \"rc_range\": null, "
                "\"captured\": \"1994-08-15T13:05:09\"}\n]\n");

  auto csv = Batch(folder.path(), {"rate", office, "--csv", "--method", "nc2019,levels"});
  EXPECT_EQ(csv.out,
            "file,index,nc2019,sil_db,nc2019_band_hz,nc2019_range,nc2019_note,"
            "nc2019_missing_bands,lz_db,la_db,lc_db,levels_missing_bands,meter_overall_db\r\n" +
                office + ",0,NC-43,38.4,500,,16 Hz not measured,,63.0,48.2,61.9,,\r\n");

  // An octave curve has no thirds for STC.
  auto lobby = Batch(folder.path(),
                     {"rate", (kSamples / "LOBBY.MEM").string(), "--json", "--method", "stc"});
  EXPECT_NE(lobby.out.find("\"stc\": null, \"stc_missing_bands\": [160, 200, 315,"),
            std::string::npos)
      << lobby.out;
}

TEST(NicMethods, RatingsOfTheDifference) {
  TempFolder folder("nic-methods");
  const std::string send = (kSamples / "SEND.MEM").string();
  const std::string receive = (kSamples / "RECV.MEM").string();
  auto plain = Batch(folder.path(), {"nic", send, receive, "--json"});
  auto json = Batch(folder.path(), {"nic", send, receive, "--json", "--method", "all"});
  EXPECT_EQ(json.status, 0) << json.err;
  EXPECT_NE(json.out.find(",\n  \"dw\": 43,\n  \"dw_c\": -1,\n  \"dw_ctr\": -4,\n  \"stc\": 43,\n"
                          "  \"oitc\": 37,\n  \"nic_e413\": 43,\n  \"bands\": ["),
            std::string::npos)
      << json.out;
  // Without the figures it is the NIC table as before.
  std::string withoutFigures = json.out;
  withoutFigures.erase(withoutFigures.find(",\n  \"dw\""),
                       withoutFigures.find(",\n  \"bands\"") - withoutFigures.find(",\n  \"dw\""));
  EXPECT_EQ(withoutFigures, plain.out);

  auto text = Batch(folder.path(), {"nic", send, receive, "--method", "dw,oitc"});
  EXPECT_NE(text.out.find("\ndw=43\tdw_c=-1\tdw_ctr=-4\toitc=37\n"), std::string::npos) << text.out;
}

}  // namespace
}  // namespace batch
