// What rk77-batch says it wrote: render, report and export -o end with one line on
// standard error naming it (none with --quiet); a picture kind it does not write is
// refused before anything is made; a name that is not there is said to be missing.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "support/batch_support.h"

namespace batch {
namespace {

using testing::Batch;
using testing::kSamples;
using testing::Ran;

// Standard error without the leak checker's list of suppressions a sanitizer build
// adds at the end (the font library's caches).
std::string OwnLines(const std::string& err) {
  size_t at = err.find("-----------------------------------------------------\nSuppressions used:");
  return at == std::string::npos ? err : err.substr(0, at);
}

TEST(BatchClosingLine, RenderReportAndExportNameWhatTheyWrote) {
  testing::TempFolder folder("closing");
  const std::string office = (kSamples / "OFFICE.MEM").string();
  const std::string bank = (kSamples / "SITE.MBK").string();
  struct Case {
    std::vector<std::string> args;
    std::string line;
  };
  const Case cases[] = {
      {{"render", office, bank, "--width", "640", "-o", "out"}, "pictures in out/\n"},
      {{"render", office, "--width", "640", "-o", "one.png"}, "1 picture to one.png\n"},
      {{"report", office, bank, "-o", "JOB.pdf"}, "pages to JOB.pdf\n"},
      {{"export", office, "-o", "levels.csv"}, "1 curve to levels.csv\n"},
  };
  for (const Case& c : cases) {
    Ran ran = Batch(folder.path(), c.args);
    const std::string err = OwnLines(ran.err);
    EXPECT_EQ(ran.status, 0) << c.args[0] << ": " << err;
    EXPECT_TRUE(err.ends_with(c.line)) << c.args[0] << ": " << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    std::vector<std::string> quiet = c.args;
    quiet.push_back("--quiet");
    Ran hushed = Batch(folder.path(), quiet);
    EXPECT_EQ(hushed.status, 0) << c.args[0];
    EXPECT_EQ(OwnLines(hushed.err), "") << c.args[0];
  }
  // One picture into a folder is counted as one.
  Ran render = Batch(folder.path(), {"render", office, "--width", "640", "-o", "again"});
  EXPECT_EQ(OwnLines(render.err), "1 picture in again/\n");
}

TEST(BatchClosingLine, OtherPictureKindsAndMissingNamesAreRefused) {
  testing::TempFolder folder("refusing");
  const std::string office = (kSamples / "OFFICE.MEM").string();
  Ran jpeg = Batch(folder.path(), {"render", office, "-o", "x.jpg"});
  EXPECT_EQ(jpeg.status, 2);
  EXPECT_NE(jpeg.err.find("not x.jpg"), std::string::npos) << jpeg.err;
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "x.jpg"));

  for (const char* name : {"nothere.xyz", "nothere.mem"}) {
    Ran missing = Batch(folder.path(), {"info", name});
    EXPECT_EQ(missing.status, 1) << name;
    EXPECT_NE(missing.err.find(std::string(name) + ": cannot read (No such file or directory)"),
              std::string::npos)
        << missing.err;
  }
}

}  // namespace
}  // namespace batch
