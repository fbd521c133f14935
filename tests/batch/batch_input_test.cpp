// rk77-batch on inputs that are not what they seem (a pipe, a device, a folder, a file
// too large for its kind), on folders of inputs, and the outputs that must be left
// alone or written whole.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "batch/csv.h"
#include "support/batch_support.h"
#include "support/csv_rows.h"

namespace batch {
namespace {

using namespace batch::testing;

// A run that could block on a pipe ends after 20 s with status 124 instead of hanging.
Ran Bounded(const fs::path& folder, std::vector<std::string> args) {
  args.insert(args.begin(), {"20", kBatch});
  return RunIn(folder, "timeout", args);
}

bool SaysOf(const std::string& err, const std::string& name, const std::string& reason) {
  std::istringstream lines(err);
  for (std::string line; std::getline(lines, line);)
    if (line.find(name + ": ") != std::string::npos && line.find(reason) != std::string::npos)
      return true;
  return false;
}

TEST(BatchInput, WhatIsNotAFileOfItsKindIsRefusedByEveryCommand) {
  TempFolder folder("hostile");
  ASSERT_EQ(::mkfifo((folder / "PIPE.MEM").c_str(), 0600), 0);
  fs::create_symlink("/dev/null", folder / "NULL.MBK");
  fs::create_directory(folder / "EMPTY.MEM");
  std::ofstream(folder / "BIG.MEM", std::ios::binary) << std::string(112, '\x01');
  std::ofstream(folder / "BIG.REC", std::ios::binary).close();
  fs::resize_file(folder / "BIG.REC", 64u * 32768 + 1);  // sparse: no disk used

  struct Case {
    std::string input, reason;
  };
  const Case inputs[] = {
      {"PIPE.MEM", "it is not a regular file"},
      {"NULL.MBK", "it is not a regular file"},
      {"EMPTY.MEM", "it is a folder"},
      {"BIG.MEM", "not a memory file: larger than 111 bytes"},
      {"BIG.REC", "not a record file: larger than 2097152 bytes"},
  };
  const std::string good = (kSamples / "OFFICE.MEM").string();
  const std::vector<std::vector<std::string>> commands = {
      {"info"}, {"rate"}, {"rate", "--json"}, {"export"}, {"render", "-o", "pictures"}};
  for (const Case& c : inputs) {
    for (std::vector<std::string> args : commands) {
      args.insert(args.begin() + 1, {c.input, good});
      Ran ran = Bounded(folder.path(), args);
      EXPECT_EQ(ran.status, 1) << args[0] << " " << c.input << "\n" << ran.err;
      EXPECT_TRUE(SaysOf(ran.err, c.input, c.reason)) << args[0] << " " << c.input << "\n"
                                                      << ran.err;
      // The good input is still done.
      if (args[0] == "render")
        EXPECT_TRUE(fs::exists(folder / "pictures" / "OFFICE.png"));
      else
        EXPECT_NE(ran.out.find("OFFICE.MEM"), std::string::npos) << args[0];
    }
    for (const auto& pair : {std::vector<std::string>{"nic", c.input, good},
                             std::vector<std::string>{"nic", good, c.input}}) {
      Ran ran = Bounded(folder.path(), pair);
      EXPECT_EQ(ran.status, 1) << "nic " << c.input << "\n" << ran.err;
      EXPECT_TRUE(SaysOf(ran.err, c.input, c.reason)) << "nic " << c.input << "\n" << ran.err;
    }
  }
}

// With nothing exported, -o leaves the file that is there as it was and makes none.
TEST(BatchInput, ExportWithEveryInputRefusedLeavesTheOutputAlone) {
  TempFolder folder("export-none");
  std::ofstream(folder / "levels.csv") << "the user's own table\n";
  std::ofstream(folder / "notes.txt") << "not a measurement";
  for (const std::string out : {"levels.csv", "new.csv"}) {
    Ran ran = Batch(folder.path(), {"export", "notes.txt", "MISSING.MEM", "-o", out});
    EXPECT_EQ(ran.status, 1) << ran.err;
    EXPECT_NE(ran.err.find(out + " was not written"), std::string::npos) << ran.err;
  }
  EXPECT_EQ(ReadWhole(folder / "levels.csv"), "the user's own table\n");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder.path()))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"levels.csv", "notes.txt"}));
}

// A name that is not UTF-8 still gives valid JSON, and its raw field gives the bytes back.
TEST(BatchInput, JsonOfANameThatIsNotUtf8IsValid) {
  if (std::system("python3 -c pass 2>/dev/null") != 0) GTEST_SKIP() << "no python3";
  TempFolder folder("json-name");
  const std::string latin1 = "B\xfcro 100%.MEM";
  fs::copy_file(kSamples / "OFFICE.MEM", folder / latin1);
  fs::copy_file(kSamples / "ROAD.MEM", folder / "ROAD.MEM");
  const std::string latin1Record = "B\xfcro 100%.REC";
  fs::copy_file(kSamples / "TRAFFIC.REC", folder / latin1Record);
  const std::string check =
      "import json, sys, urllib.parse\n"
      "data = json.load(open(sys.argv[1], encoding='utf-8'))\n"
      "item = data[0] if isinstance(data, list) else data\n"
      "key = 'file' if 'file' in item else 'send'\n"
      "raw = urllib.parse.unquote_to_bytes(item[key + '_raw'])\n"
      "assert raw == b'B\\xfcro 100%.' + sys.argv[2].encode(), raw\n"
      "assert item[key] == 'B\\ufffdro 100%.' + sys.argv[2], item[key]\n";
  std::ofstream(folder / "check.py") << check;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"rate", "--json", latin1, "ROAD.MEM"},
        std::vector<std::string>{"nic", "--json", latin1, "ROAD.MEM"},
        std::vector<std::string>{"history", "--json", latin1Record}}) {
    Ran ran = Batch(folder.path(), args);
    ASSERT_EQ(ran.status, 0) << args[0] << ran.err;
    std::ofstream(folder / "out.json", std::ios::binary) << ran.out;
    Ran parsed = RunIn(folder.path(), "python3",
                       {"check.py", "out.json", args[0] == "history" ? "REC" : "MEM"});
    EXPECT_EQ(parsed.status, 0) << args[0] << "\n" << parsed.err << ran.out;
  }
}

// render -o DIR with every input refused takes away the folders it made for the
// pictures; a folder that was there stays.
TEST(BatchInput, RenderWithNothingRenderedLeavesNoNewFolder) {
  TempFolder folder("render-nothing");
  fs::create_directory(folder / "there");
  for (const char* out : {"new/pictures", "there"}) {
    Ran ran = Batch(folder.path(), {"render", "MISSING.MEM", "-o", out});
    EXPECT_EQ(ran.status, 1) << ran.err;
    Ran history = Batch(folder.path(),
                        {"render", "MISSING.REC", "-o", out, "--style", "report", "--history"});
    EXPECT_EQ(history.status, 1) << history.err;
  }
  EXPECT_FALSE(fs::exists(folder / "new"));
  EXPECT_TRUE(fs::is_directory(folder / "there"));
}

// A folder means its analyzer and graph files, sorted by name; one without any is
// refused, and a folder inside it is not gone into.
TEST(BatchInput, FoldersMeanTheirFilesSortedByName) {
  TempFolder folder("folders");
  fs::create_directories(folder / "DATA" / "INNER.MEM");
  fs::create_directories(folder / "NONE");
  for (const char* name : {"ROAD.MEM", "OFFICE.MEM", "SITE.MBK", "OFFICENC.GRF"})
    fs::copy_file(kSamples / name, folder / "DATA" / name);
  fs::copy_file(kSamples / "LOBBY.MEM", folder / "DATA" / "lobby.mem");
  std::ofstream(folder / "DATA" / "notes.txt") << "not a measurement";
  std::ofstream(folder / "NONE" / "notes.txt") << "not a measurement";

  Ran ran = Batch(folder.path(), {"rate", "--csv", "DATA", "NONE"});
  EXPECT_EQ(ran.status, 1) << ran.err;
  EXPECT_TRUE(SaysOf(ran.err, "NONE", "it is a folder with no")) << ran.err;
  std::vector<std::string> files;
  for (const auto& record : testing_support::CsvRows(ran.out))
    if (files.empty() || files.back() != record[0]) files.push_back(record[0]);
  EXPECT_EQ(files, (std::vector<std::string>{"file", "DATA/OFFICE.MEM", "DATA/OFFICENC.GRF",
                                             "DATA/ROAD.MEM", "DATA/SITE.MBK", "DATA/lobby.mem"}));
}

// Among many names (as a wildcard gives them), a folder found as the run goes still
// means its files in its place, with any number of workers: the same output as the run
// that names its files.
TEST(BatchInput, AFolderAmongManyNamesMeansItsFilesInItsPlace) {
  TempFolder folder("many-names");
  fs::create_directories(folder / "DATA");
  fs::create_directories(folder / "NONE");
  fs::copy_file(kSamples / "LOBBY.MEM", folder / "DATA" / "LOBBY.MEM");
  fs::copy_file(kSamples / "SITE.MBK", folder / "DATA" / "SITE.MBK");
  std::vector<std::string> given, named;
  for (int i = 0; i < 40; ++i) {
    std::string name = "M" + std::to_string(i) + ".MEM";
    fs::copy_file(kSamples / (i % 2 ? "ROAD.MEM" : "OFFICE.MEM"), folder / name);
    given.push_back(name);
    named.push_back(name);
    if (i == 20) {
      given.insert(given.end(), {"DATA", "NONE"});
      named.insert(named.end(), {"DATA/LOBBY.MEM", "DATA/SITE.MBK", "NONE"});
    }
  }
  for (const char* command : {"rate", "export"}) {
    std::vector<std::string> args = {command};
    args.insert(args.end(), named.begin(), named.end());
    Ran expected = Batch(folder.path(), args);
    EXPECT_TRUE(SaysOf(expected.err, "NONE", "it is a folder with no")) << expected.err;
    for (const char* jobs : {"1", "4"}) {
      args = {command, "-j", jobs};
      args.insert(args.end(), given.begin(), given.end());
      Ran ran = Batch(folder.path(), args);
      EXPECT_EQ(ran.status, 1) << command << " -j " << jobs;
      EXPECT_EQ(ran.out, expected.out) << command << " -j " << jobs;
      EXPECT_EQ(ran.err, expected.err) << command << " -j " << jobs;
    }
  }
}

// Both export forms carry the capture time in ISO 8601, the same time as the analyzer's
// date and time fields: in the long form before the duration, and in the wide form
// before the columns added after it (bands, LZ, LA, LC, the duration).
TEST(BatchInput, ExportCarriesTheCaptureTimeAfterTheEarlierColumns) {
  TempFolder folder("captured");
  const std::string office = (kSamples / "OFFICE.MEM").string();
  for (bool wide : {false, true}) {
    std::vector<std::string> args = {"export", office};
    if (wide) args.push_back("--wide");
    Ran ran = Batch(folder.path(), args);
    ASSERT_EQ(ran.status, 0) << ran.err;
    auto records = testing_support::CsvRows(ran.out);
    ASSERT_GE(records.size(), 2u);
    const size_t captured = wide ? 36 : 7;
    EXPECT_EQ(records[0][captured], "captured");
    if (wide) {
      EXPECT_EQ(std::vector<std::string>(records[0].begin() + 37, records[0].end()),
                (std::vector<std::string>{"bands", "lz_db", "la_db", "lc_db", "duration_s"}));
    } else {
      EXPECT_EQ(records[0].back(), "duration_s");
    }
    const size_t date = wide ? 3 : 5, time = date + 1;
    for (size_t r = 1; r < records.size(); ++r) {
      const auto& row = records[r];
      ASSERT_EQ(row[date].size(), 8u) << row[date];  // MM/DD/YY
      int year = std::stoi(row[date].substr(6));
      std::string iso = std::to_string(year >= 80 ? 1900 + year : 2000 + year) + "-" +
                        row[date].substr(0, 2) + "-" + row[date].substr(3, 2) + "T" + row[time];
      EXPECT_EQ(row[captured], iso) << (wide ? "wide" : "long") << " row " << r;
      if (wide) {
        EXPECT_EQ(row[captured + 1], "1/3");
      }
    }
  }
}

// render -o NAME.pdf (or .png) with one curve writes that file; with several it
// refuses, points to report and writes nothing; an existing folder of such a name
// stays a folder of pictures.
TEST(BatchInput, RenderToOneFileTakesOneCurve) {
  TempFolder folder("render-one");
  const std::string office = (kSamples / "OFFICE.MEM").string();
  const std::string road = (kSamples / "ROAD.MEM").string();
  const std::string bank = (kSamples / "SITE.MBK").string();
  struct Case {
    std::vector<std::string> args;
    std::string file;
    int status;
    std::string magic;  // the start of the file written; empty: nothing written
  };
  const Case cases[] = {
      {{"render", office, "-o", "page.pdf"}, "page.pdf", 0, "%PDF"},
      {{"render", bank + "@3", "-o", "Page.PNG", "--width", "640"}, "Page.PNG", 0, "\x89PNG"},
      {{"render", office, road, "-o", "page.pdf"}, "page.pdf", 2, ""},
      {{"render", bank, "-o", "page.pdf"}, "page.pdf", 2, ""},
      {{"render", office, "-o", "page.pdf", "--format", "png"}, "page.pdf", 2, ""},
  };
  for (const Case& c : cases) {
    Ran ran = Batch(folder.path(), c.args);
    EXPECT_EQ(ran.status, c.status) << c.file << "\n" << ran.err;
    if (c.magic.empty()) {
      EXPECT_FALSE(fs::exists(folder / c.file)) << ran.err;
      EXPECT_NE(ran.err.find("--help"), std::string::npos) << ran.err;
    } else {
      ASSERT_TRUE(fs::is_regular_file(folder / c.file)) << ran.err;
      EXPECT_EQ(ReadWhole(folder / c.file).substr(0, c.magic.size()), c.magic);
      fs::remove(folder / c.file);
    }
  }
  Ran several = Batch(folder.path(), {"render", office, road, "-o", "page.pdf"});
  EXPECT_NE(several.err.find("rk77-batch report"), std::string::npos) << several.err;
  fs::create_directory(folder / "old.pdf");
  Ran ran = Batch(folder.path(), {"render", office, road, "-o", "old.pdf", "--width", "640"});
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_TRUE(fs::exists(folder / "old.pdf" / "ROAD.png"));
}

}  // namespace
}  // namespace batch
