// Whole outputs of the table commands in each of their forms, kept as golden files a
// reviewer can read: the text tables, CSV and JSON of info, rate, nic and history must
// stay byte for byte what scripts have been reading. RK77_UPDATE_GOLDEN=1 writes them
// anew.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/batch_support.h"

namespace batch {
namespace {

using namespace batch::testing;

TEST(OutputForms, EachFormAsItWasWritten) {
  TempFolder folder("output-forms");
  for (const char* name :
       {"OFFICE.MEM", "LOBBY.MEM", "PLANT.MEM", "SEND.MEM", "RECV.MEM", "SITE.MBK", "TRAFFIC.REC"})
    fs::copy_file(kSamples / name, folder / name);
  // A name that is not UTF-8 goes into JSON with its raw bytes beside it.
  fs::copy_file(kSamples / "SEND.MEM", folder / "S\xe4nd.MEM");

  struct Case {
    const char* golden;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"info.txt", {"info", "OFFICE.MEM", "LOBBY.MEM", "SITE.MBK", "TRAFFIC.REC@3-9"}},
      {"rate.txt", {"rate", "OFFICE.MEM", "LOBBY.MEM", "PLANT.MEM"}},
      {"rate.csv", {"rate", "OFFICE.MEM", "LOBBY.MEM", "PLANT.MEM", "--csv"}},
      {"rate.json", {"rate", "OFFICE.MEM", "LOBBY.MEM", "S\xe4nd.MEM", "--json"}},
      {"rate_methods.txt", {"rate", "OFFICE.MEM", "LOBBY.MEM", "--method", "levels,nc2019,rc"}},
      {"rate_methods.json",
       {"rate", "OFFICE.MEM", "LOBBY.MEM", "--method", "levels,nc2019,rc,stc", "--json"}},
      {"nic.txt", {"nic", "SEND.MEM", "RECV.MEM", "--method", "dw,stc"}},
      {"nic.csv", {"nic", "SEND.MEM", "RECV.MEM", "--method", "dw,stc", "--csv"}},
      {"nic.json", {"nic", "S\xe4nd.MEM", "RECV.MEM", "--method", "dw,stc", "--json"}},
      {"history.txt",
       {"history", "TRAFFIC.REC", "--from", "10", "--to", "14", "--band", "1k", "--interval", "1"}},
      {"history.json", {"history", "TRAFFIC.REC@11-13", "--band", "125", "--json"}},
  };
  const bool update = std::getenv("RK77_UPDATE_GOLDEN") != nullptr;
  for (const Case& c : cases) {
    Ran ran = Batch(folder.path(), c.args);
    ASSERT_EQ(ran.status, 0) << c.golden << ": " << ran.err;
    const fs::path path = fs::path(RK77_SOURCE_DIR) / "tests/batch/golden" / c.golden;
    if (update) std::ofstream(path, std::ios::binary) << ran.out;
    ASSERT_TRUE(fs::exists(path)) << path;
    EXPECT_EQ(ran.out, ReadWhole(path)) << c.golden;
  }
}

}  // namespace
}  // namespace batch
