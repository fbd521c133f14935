// A file's kind from its name: the program's own names as they stand, paths from
// outside in any case.

#include "core/file_kind.h"

#include <gtest/gtest.h>

namespace core {
namespace {

TEST(FileKind, NamesAndPathsTellTheirKind) {
  using enum FileKind;
  struct Case {
    const char* name;
    std::optional<FileKind> ofName, ofPath;
  };
  const Case cases[] = {
      {"OFFICE.MEM", kMemory, kMemory},
      {"SITE.MBK", kBank, kBank},
      {"TRAFFIC.REC", kRecord, kRecord},
      {"OFFICENC.GRF", kGraph, kGraph},
      {"ROOMS.CSV", kCsv, kCsv},
      {"meter 2.csv", std::nullopt, kCsv},
      {"User.MEM", kMemory, kMemory},  // a created curve
      // A name holding "REC" but no ".REC" is no record file.
      {"RECEPT.MEM", kMemory, kMemory},
      {"PRECINCT.MBK", kBank, kBank},
      // The program's names are in capitals; a path from outside comes in any case.
      {"site.mbk", std::nullopt, kBank},
      {"Büro 3. OG.mem", std::nullopt, kMemory},
      {"X.MBKZ", kBank, kBank},
      {"notes.doc", std::nullopt, std::nullopt},
      // Meters write delimited text under these names too.
      {"meter.txt", std::nullopt, kCsv},
      {"METER.TSV", kCsv, kCsv},
      {"Export.xls", std::nullopt, kCsv},
      {"MEM", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
      // Only the file's own name counts in a path.
      {"old.rec/ROOM.MEM", kMemory, kMemory},
      {"DATA.MBK/notes.doc", kBank, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KindOfName(c.name), c.ofName) << c.name;
    EXPECT_EQ(KindOfPath(c.name), c.ofPath) << c.name;
  }
}

}  // namespace
}  // namespace core
