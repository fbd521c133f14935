#include <gtest/gtest.h>

#include <string>

#include "curves/analyzer_files.h"

namespace curves {
namespace {

// A chosen file is refused by its name or its size before anything is decoded; the
// kinds other readers take (graph files) are left to them.
TEST(CheckChosenFile, NameAndSizeAreCheckedBeforeDecoding) {
  struct Case {
    const char* name;
    uint64_t size;
    const char* problem;  // empty: may be read
  };
  const Case cases[] = {
      {"OFFICE.MEM", 111, ""},
      {"OFFICE.MEM", 110, "OFFICE.MEM holds 110 bytes, a memory file 111"},
      {"OFFICE.MEM", 112, "OFFICE.MEM holds 112 bytes, a memory file 111"},
      {"SITE.MBK", 2200, ""},
      {"SITE.MBK", 2201, "SITE.MBK holds 2201 bytes, a bank 2200"},
      {"TRAFFIC.REC", 64, ""},
      {"TRAFFIC.REC", 63, "TRAFFIC.REC holds 63 bytes, a record file 64 to 2097152"},
      {"TRAFFIC.REC", 2097153, "TRAFFIC.REC holds 2097153 bytes, a record file 64 to 2097152"},
      {"README.MD", 300, "README.MD is not a file of the analyzer (.MEM, .MBK or .REC)"},
      {"OFFICENC.GRF", 99999, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CheckChosenFile(c.name, c.size).message(), c.problem) << c.name << " " << c.size;
}

}  // namespace
}  // namespace curves
