// Where rk77-batch's results go when the place cannot take them, or is shared: a full
// standard output, a run refused threads, two pictures of one name, two runs writing
// into one new folder.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>

#include "support/batch_support.h"
#include "support/thread_limit.h"

namespace batch {
namespace {

using namespace batch::testing;

std::vector<std::string> FilesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Every command writes what it can to standard output and says when that failed, with
// the reason, also when the failure comes after a full buffer or at the end.
TEST(BatchOutputs, FullStandardOutputIsSaid) {
  TempFolder folder("stdout-full");
  const std::string office = (kSamples / "OFFICE.MEM").string();
  const std::string bank = (kSamples / "SITE.MBK").string();
  std::vector<std::string> manyBanks = {"info"};  // some 90 kB of lines
  for (int k = 0; k < 40; ++k) manyBanks.push_back(bank);
  const std::vector<std::vector<std::string>> cases = {
      {"rate", office},
      {"rate", office, "--json"},
      {"rate", office, "--method", "all", "--csv"},
      {"info", office},
      manyBanks,
      {"export", bank},
      {"nic", (kSamples / "SEND.MEM").string(), (kSamples / "RECV.MEM").string()},
      {"history", (kSamples / "TRAFFIC.REC").string()},
      {"--help"},
  };
  for (const auto& args : cases) {
    std::string command = Quoted(kBatch);
    for (const std::string& arg : args) command += " " + Quoted(arg);
    command += " >/dev/full 2>" + Quoted((folder / "err").string());
    int raw = std::system(command.c_str());
    std::string err = ReadWhole(folder / "err");
    std::string shown = args[0] + (args.size() > 1 ? " " + args.back() : "");
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 1) << shown << "\n" << err;
    EXPECT_EQ(err, "rk77-batch: cannot write the standard output (No space left on device)\n")
        << shown;
  }
}

// A user with nearly all the processes the system allows them: rk77-batch gets a thread or
// two of the eight it asks for, or none, and still does every input, as without a limit.
TEST(BatchOutputs, RunRefusedThreadsDoesEveryInput) {
  TempFolder folder("thread-limit");
  std::vector<std::string> args = {"rate", "-j", "8", "--csv"};
  for (int k = 0; k < 30; ++k) args.push_back((kSamples / "SITE.MBK").string());
  Ran whole = Batch(folder.path(), args);
  ASSERT_EQ(whole.status, 0) << whole.err;
  std::vector<char*> argv = {const_cast<char*>(kBatch.c_str())};
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  for (rlim_t tasks : {1, 3}) {
    int out = ::open((folder / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    int err = ::open((folder / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(out, 0);
    ASSERT_GE(err, 0);
    LimitedRun run = RunWithTaskLimit(tasks, [&] {
      if (::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) return 99;
      // A sanitizer build's leak check starts a thread of its own at the end, which the
      // limit refuses as well.
      const char* sanitizer = std::getenv("ASAN_OPTIONS");
      std::string options = std::string(sanitizer ? sanitizer : "") + ":detect_leaks=0";
      ::setenv("ASAN_OPTIONS", options.c_str(), 1);
      ::execv(argv[0], argv.data());
      return 98;
    });
    ::close(out);
    ::close(err);
    if (!run.limited) GTEST_SKIP() << "the process limit cannot be set here";
    EXPECT_EQ(run.signal, 0) << tasks << " tasks: " << ReadWhole(folder / "err");
    EXPECT_EQ(run.status, 0) << tasks << " tasks: " << ReadWhole(folder / "err");
    EXPECT_EQ(ReadWhole(folder / "out"), whole.out) << tasks << " tasks";
  }
}

// Two inputs whose pictures have one name: the first named keeps it, the later one is
// written under a name of its own and standard error says which; nothing is lost, and
// the same run gives the same names whichever worker is quicker.
TEST(BatchOutputs, PicturesOfOneNameAreAllKept) {
  TempFolder folder("same-names");
  fs::create_directories(folder / "a");
  fs::create_directories(folder / "b");
  fs::copy_file(kSamples / "OFFICE.MEM", folder / "a" / "OFFICE.MEM");
  fs::copy_file(kSamples / "LOBBY.MEM", folder / "b" / "OFFICE.MEM");
  fs::copy_file(kSamples / "PLANT.MEM", folder / "X-1.MEM");
  fs::copy_file(kSamples / "SITE.MBK", folder / "X.MBK");
  fs::copy_file(kSamples / "ROAD.MEM", folder / "OFFICE~2.MEM");  // a name the tool might give
  const std::vector<std::string> inputs = {"a/OFFICE.MEM", "b/OFFICE.MEM", "OFFICE~2.MEM",
                                           "X-1.MEM", "X.MBK@1"};
  struct Written {
    std::string name;
    std::string input;  // whose picture it is
  };
  const std::vector<Written> expected = {{"OFFICE.png", "a/OFFICE.MEM"},
                                         {"OFFICE~2.png", "OFFICE~2.MEM"},
                                         {"OFFICE~3.png", "b/OFFICE.MEM"},
                                         {"X-1.png", "X-1.MEM"},
                                         {"X-1~2.png", "X.MBK@1"}};
  for (int run = 0; run < 3; ++run) {
    fs::remove_all(folder / "out");
    std::vector<std::string> args = {"render", "-j", "4", "--width", "640", "-o", "out", "-q"};
    args.insert(args.end(), inputs.begin(), inputs.end());
    Ran ran = Batch(folder.path(), args);
    ASSERT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(ran.err,
              "rk77-batch: b/OFFICE.MEM: written as OFFICE~3.png, since a/OFFICE.MEM has "
              "OFFICE.png\n"
              "rk77-batch: X.MBK@1: written as X-1~2.png, since X-1.MEM has X-1.png\n");
    std::vector<std::string> names;
    for (const Written& w : expected) names.push_back(w.name);
    ASSERT_EQ(FilesIn(folder / "out"), names);
    if (run > 0) continue;
    // Each picture is its input's: the same bytes as that input rendered alone.
    for (const Written& w : expected) {
      fs::remove_all(folder / "alone");
      ASSERT_EQ(Batch(folder.path(), {"render", "--width", "640", "-o", "alone", w.input}).status,
                0);
      std::vector<std::string> alone = FilesIn(folder / "alone");
      ASSERT_EQ(alone.size(), 1u) << w.input;
      EXPECT_EQ(ReadWhole(folder / "out" / w.name), ReadWhole(folder / "alone" / alone[0]))
          << w.name << " is not " << w.input << "'s picture";
    }
  }

  // The time history figures of two record files of one name, likewise.
  fs::create_directories(folder / "c");
  fs::copy_file(kSamples / "TRAFFIC.REC", folder / "TRAFFIC.REC");
  fs::copy_file(kSamples / "TRAFFIC.REC", folder / "c" / "TRAFFIC.REC");
  Ran history = Batch(folder.path(), {"render", "TRAFFIC.REC", "c/TRAFFIC.REC", "-o", "figures",
                                      "--style", "report", "--history", "--width", "640"});
  ASSERT_EQ(history.status, 0) << history.err;
  EXPECT_EQ(FilesIn(folder / "figures"),
            (std::vector<std::string>{"TRAFFIC-history.png", "TRAFFIC-history~2.png"}));
  EXPECT_NE(history.err.find("c/TRAFFIC.REC: written as TRAFFIC-history~2.png"), std::string::npos)
      << history.err;
}

// A run whose inputs are all refused takes back the new folder it made only when no
// other run is writing into it: the other run's pictures are all there every time.
TEST(BatchOutputs, TwoRunsShareOneNewFolder) {
  TempFolder folder("shared-folder");
  fs::copy_file(kSamples / "OFFICE.MEM", folder / "OFFICE.MEM");
  fs::copy_file(kSamples / "LOBBY.MEM", folder / "LOBBY.MEM");
  const std::string batch = Quoted(kBatch);
  for (int attempt = 0; attempt < 12; ++attempt) {
    const std::string out = "out" + std::to_string(attempt) + "/pictures";
    // The good run starts first; the refused one ends while the good one draws.
    std::string command = "cd " + Quoted(folder.path().string()) + " && { " + batch +
                          " render OFFICE.MEM LOBBY.MEM -j 1 -o " + out +
                          " 2>good.err & good=$!; " + batch + " render MISSING.MEM -o " + out +
                          " 2>/dev/null; wait $good; }";
    int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0)
        << "attempt " << attempt << ": " << ReadWhole(folder / "good.err");
    EXPECT_EQ(FilesIn(folder / out), (std::vector<std::string>{"LOBBY.png", "OFFICE.png"}))
        << "attempt " << attempt;
  }
  // Alone, the refused run still leaves no folder behind.
  Ran alone = Batch(folder.path(), {"render", "MISSING.MEM", "-o", "new/pictures"});
  EXPECT_EQ(alone.status, 1);
  EXPECT_FALSE(fs::exists(folder / "new"));
}

// A folder that cannot be made is refused with the reason the system gave for it.
TEST(BatchOutputs, FolderThatCannotBeMadeSaysWhy) {
  // Nobody may make a folder at the top of sysfs (read-only in most containers).
  const fs::path top = "/sys/rk77-batch-test";
  if (!fs::is_directory("/sys") || ::mkdir(top.c_str(), 0777) == 0) {
    ::rmdir(top.c_str());
    GTEST_SKIP() << "/sys takes folders here";
  }
  const std::string reason = std::strerror(errno);
  TempFolder folder("unmakeable");
  Ran ran = Batch(folder.path(), {"render", (kSamples / "OFFICE.MEM").string(), "-o",
                                  (top / "pictures").string()});
  EXPECT_EQ(ran.status, 1);
  EXPECT_EQ(ran.err, "rk77-batch: cannot use the folder " + (top / "pictures").string() + " (" +
                         reason + ")\n");
}

}  // namespace
}  // namespace batch
