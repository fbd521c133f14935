#include "platform/output_file.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <optional>

#include "platform/platform_test_support.h"
#include "platform/temporary_files.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

bool FolderTakesUnnamedFiles(const fs::path& folder) {
  int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

enum class Temporary { kUnnamed, kUnnamedThroughProc, kNamed };

// Each test runs three times: with the unnamed temporary linked by its descriptor, the
// same named through /proc as kernels that refuse the link by descriptor get, and with
// the named one that file systems without unnamed temporaries get.
class ReplacingFileTest : public testing::TempFolder,
                          public ::testing::WithParamInterface<Temporary> {
 protected:
  void SetUp() override {
    TempFolder::SetUp();
    AllowUnnamedTemporaries(unnamed());
    RefuseLinksByDescriptor(GetParam() == Temporary::kUnnamedThroughProc);
    if (unnamed() && !FolderTakesUnnamedFiles(dir_))
      GTEST_SKIP() << dir_ << " takes no unnamed temporary files";
  }
  void TearDown() override {
    AllowUnnamedTemporaries(true);
    RefuseLinksByDescriptor(false);
    TempFolder::TearDown();
  }
  bool unnamed() const { return GetParam() != Temporary::kNamed; }
  void put(const std::string& name, const std::string& text, fs::perms perms) {
    std::ofstream(path(name), std::ios::binary) << text;
    fs::permissions(path(name), perms);
  }
  unsigned mode(const std::string& name) {
    struct stat info {};
    ::stat(path(name).c_str(), &info);
    return info.st_mode & 07777;
  }
};

INSTANTIATE_TEST_SUITE_P(Temporaries, ReplacingFileTest,
                         ::testing::Values(Temporary::kUnnamed, Temporary::kUnnamedThroughProc,
                                           Temporary::kNamed),
                         [](const auto& run) {
                           return run.param == Temporary::kUnnamed ? "Unnamed"
                                  : run.param == Temporary::kUnnamedThroughProc
                                      ? "UnnamedThroughProc"
                                      : "Named";
                         });

TEST_P(ReplacingFileTest, ANewFileAppearsWholeAtTheCommit) {
  ReplacingFile file;
  base::Status opened = file.open(path("out.csv"));
  ASSERT_TRUE(opened) << opened.message();
  EXPECT_FALSE(file.replacing());
  // Small writes gathered, large ones straight through, in order.
  std::string expected;
  for (int i = 0; i < 3000; ++i) {
    std::string piece = i % 1000 == 999 ? std::string(70000, char('a' + i % 26)) : "row,1\r\n";
    ASSERT_TRUE(file.write(piece));
    expected += piece;
  }
  EXPECT_FALSE(exists("out.csv"));  // nothing under the name before the commit
  base::Status committed = file.commit();
  ASSERT_TRUE(committed) << committed.message();
  EXPECT_EQ(read("out.csv"), expected);
  EXPECT_EQ(files(), std::vector<std::string>{"out.csv"});
  mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(mode("out.csv"), 0666u & ~mask);
}

TEST_P(ReplacingFileTest, AReplacedFileKeepsItsModeAndDiscardKeepsTheOldFile) {
  put("GRAPH.GRF", "old", fs::perms(0640));
  for (Durability durability : {Durability::kOrdinary, Durability::kSynced}) {
    ReplacingFile dropped;
    ASSERT_TRUE(dropped.open(path("GRAPH.GRF"), durability));
    EXPECT_TRUE(dropped.replacing());
    ASSERT_TRUE(dropped.write("never"));
    dropped.discard();
    EXPECT_FALSE(dropped.commit());
    EXPECT_EQ(read("GRAPH.GRF"), "old");
    {
      ReplacingFile forgotten;  // never committed
      ASSERT_TRUE(forgotten.open(path("GRAPH.GRF"), durability));
      ASSERT_TRUE(forgotten.write("x"));
    }
    EXPECT_EQ(read("GRAPH.GRF"), "old");
    EXPECT_EQ(files(), std::vector<std::string>{"GRAPH.GRF"});
  }
  EXPECT_EQ(ReplaceFileContents(path("GRAPH.GRF"), "new", Durability::kSynced).message(), "");
  EXPECT_EQ(read("GRAPH.GRF"), "new");
  EXPECT_EQ(mode("GRAPH.GRF"), 0640u);
  // Through a link the linked file's mode is kept; the link itself gives way to the file.
  put("target", "t", fs::perms(0604));
  fs::create_symlink(path("target"), path("link"));
  EXPECT_EQ(ReplaceFileContents(path("link"), "through").message(), "");
  EXPECT_EQ(read("link"), "through");
  EXPECT_EQ(mode("link"), 0604u);
  EXPECT_EQ(files(), (std::vector<std::string>{"GRAPH.GRF", "link", "target"}));
}

// A failure anywhere leaves the target as it was and no temporary file behind.
TEST_P(ReplacingFileTest, FailuresNameTheFileAndLeaveNothingBehind) {
  put("KEEP.GRF", "old", fs::perms(0644));
  fs::create_directory(path("Folder.csv"));
  ASSERT_EQ(::mkfifo(path("pipe.csv").c_str(), 0600), 0);
  fs::create_symlink("/dev/null", path("null.csv"));
  struct Case {
    std::string path;
    std::string error;
  };
  std::vector<Case> cases = {
      {path("missing/out.csv"),
       "cannot create " + path("missing/out.csv") + " (No such file or directory)"},
      {path("KEEP.GRF/out.csv"),
       "cannot create " + path("KEEP.GRF/out.csv") + " (Not a directory)"},
      {path("Folder.csv"), "cannot create " + path("Folder.csv") + " (Is a directory)"},
      {path("pipe.csv"), "cannot create " + path("pipe.csv") + " (it is not a regular file)"},
      {path("null.csv"), "cannot create " + path("null.csv") + " (it is not a regular file)"},
      {path(""), "cannot create " + path("") + " (Is a directory)"},
  };
  if (::geteuid() != 0) {  // root writes into any folder
    fs::create_directory(path("locked"));
    fs::permissions(path("locked"), fs::perms(0555));
    cases.push_back({path("locked/out.csv"),
                     "cannot create " + path("locked/out.csv") + " (Permission denied)"});
  }
  for (const Case& c : cases) {
    ReplacingFile file;
    EXPECT_EQ(file.open(c.path).message(), c.error) << c.path;
    // Every later step repeats why.
    EXPECT_EQ(file.write("x").message(), c.error);
    EXPECT_EQ(file.commit().message(), c.error);
  }
  // Refused after the temporary was made: a file size limit stands in for a full disk.
  struct rlimit oldLimit {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = oldLimit;
  small.rlim_cur = 100;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string streamed,
      whole = ReplaceFileContents(path("KEEP.GRF"), std::string(5000, 'x')).message();
  {
    ReplacingFile file;
    base::Status done = file.open(path("KEEP.GRF"));
    for (int i = 0; done && i < 1000; ++i) done = file.write("0123456789");
    if (done) done = file.commit();
    streamed = done.message();
  }
  setrlimit(RLIMIT_FSIZE, &oldLimit);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(whole, "cannot write " + path("KEEP.GRF") + " (File too large)");
  EXPECT_EQ(streamed, whole);
  EXPECT_EQ(read("KEEP.GRF"), "old");
  if (fs::exists(path("locked"))) fs::remove(path("locked"));
  EXPECT_EQ(files(), (std::vector<std::string>{"Folder.csv", "KEEP.GRF", "null.csv", "pipe.csv"}));
}

// Runs `body` in a child process in which `folder` is a 64 KiB file system of its own
// (a tmpfs in a mount namespace). The body's text comes back; nullopt when no such
// file system can be made here.
std::optional<std::string> OnASmallDisk(const std::string& folder,
                                        const std::function<std::string()>& body) {
  int channel[2];
  if (::pipe(channel) != 0) return std::nullopt;
  uid_t uid = ::getuid();
  gid_t gid = ::getgid();
  pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    if (::unshare(CLONE_NEWNS) != 0) {
      if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) ::_exit(77);
      std::ofstream("/proc/self/setgroups") << "deny";
      std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
      std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") != 0)
      ::_exit(77);
    std::string text = body();
    ssize_t written = ::write(channel[1], text.data(), text.size());
    ::_exit(written == static_cast<ssize_t>(text.size()) ? 0 : 1);
  }
  ::close(channel[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<size_t>(n));
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return text;
}

TEST_P(ReplacingFileTest, AFullOrReadOnlyDiskKeepsTheOldFile) {
  std::string disk = path("disk");
  fs::create_directory(disk);
  auto seen = OnASmallDisk(disk, [&] {
    std::ofstream(disk + "/ROOM.PRN") << "old lines";
    std::string error = ReplaceFileContents(disk + "/ROOM.PRN", std::string(200000, 'x')).message();
    ReplacingFile file;
    base::Status done = file.open(disk + "/NEW.PRN", Durability::kSynced);
    for (int i = 0; done && i < 20000; ++i) done = file.write("0123456789");
    if (done) done = file.commit();
    std::string listing;
    for (const auto& entry : fs::directory_iterator(disk))
      listing += " " + entry.path().filename().string();
    std::ifstream in(disk + "/ROOM.PRN");
    std::string old((std::istreambuf_iterator<char>(in)), {});
    // A folder that cannot be written, also by root: the file system made read-only.
    std::string readOnly = "(not remounted)";
    if (::mount(nullptr, disk.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0)
      readOnly = ReplaceFileContents(disk + "/ROOM.PRN", "new").message();
    return error + "|" + file.reason() + "|" + old + "|" + listing + "|" + readOnly;
  });
  if (!seen) GTEST_SKIP() << "no small file system can be mounted here";
  EXPECT_EQ(*seen, "cannot write " + disk + "/ROOM.PRN (No space left on device)|" +
                       "No space left on device|old lines| ROOM.PRN|cannot create " + disk +
                       "/ROOM.PRN (Read-only file system)");
}

// A run killed while it writes leaves no file under the name and, with an unnamed
// temporary, nothing at all; the old file stays whole.
TEST_P(ReplacingFileTest, AKilledWriterLeavesTheOldFile) {
  put("OLD.MEM", "old", fs::perms(0644));
  for (const char* name : {"OLD.MEM", "NEW.MEM"}) {
    pid_t child = ::fork();
    if (child == 0) {
      ReplacingFile file;
      if (!file.open(path(name)) || !file.write(std::string(100000, 'x'))) ::_exit(1);
      ::raise(SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << name;
  }
  EXPECT_EQ(read("OLD.MEM"), "old");
  EXPECT_FALSE(exists("NEW.MEM"));
  if (unnamed()) {
    EXPECT_EQ(files(), std::vector<std::string>{"OLD.MEM"});
  }
}

// The id of a process that has ended (and been waited for).
pid_t GonePid() {
  pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

// What killed runs left is removed by the next run that writes into the folder: only
// regular files of the temporaries' exact pattern, only of processes that are gone and
// whose lock no one holds.
TEST_P(ReplacingFileTest, ALaterRunRemovesTheTemporariesOfKilledRuns) {
  pid_t killed = ::fork();
  if (killed == 0) {
    ReplacingFile file;
    if (!file.open(path("KILLED.MEM")) || !file.write(std::string(100000, 'x')) || !file.flush())
      ::_exit(1);
    ::raise(SIGKILL);
  }
  ::waitpid(killed, nullptr, 0);
  pid_t living = ::fork();
  if (living == 0) {
    ::pause();
    ::_exit(0);
  }
  const std::string gone = std::to_string(GonePid());
  auto temporary = [](const std::string& name, const std::string& pid) {
    return "." + name + "." + pid + ".0.tmp";
  };
  const std::vector<std::string> leftovers = {temporary("SITE.MBK", gone),
                                              temporary(".hidden.csv", gone)};
  std::vector<std::string> kept = {
      temporary("LIVE.MEM", std::to_string(living)),      // a writer that runs
      temporary("OURS.MEM", std::to_string(::getpid())),  // one of this process
      temporary("LOCKED.MEM", gone),  // held: a writer of another host or PID namespace
      "." + std::string("SITE.MBK.") + gone + ".tmp",  // not the pattern
      "SITE.MBK." + gone + ".0.tmp",
      temporary("SITE.MBK", gone) + "~",
      temporary("SITE.MBK", "0" + gone),
      temporary("SITE.MBK", gone + "x"),
      ".." + gone + ".0.tmp",
      "notes.txt",
  };
  for (const std::string& name : leftovers) put(name, "left", fs::perms(0644));
  for (const std::string& name : kept) put(name, "kept", fs::perms(0644));
  int held = ::open(path(temporary("LOCKED.MEM", gone)).c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(held, LOCK_SH), 0);
  const std::string folderLike = temporary("FOLDER.MEM", gone);
  fs::create_directory(path(folderLike));
  const std::string linkLike = temporary("LINK.MEM", gone);
  fs::create_symlink(path("notes.txt"), path(linkLike));
  kept.push_back(folderLike);
  kept.push_back(linkLike);

  ReplacingFile file;
  base::Status done = file.open(path("RUN.MEM"));
  if (done) done = file.write("run");
  if (done) done = file.commit();
  ASSERT_TRUE(done) << done.message();
  ::kill(living, SIGKILL);
  ::waitpid(living, nullptr, 0);
  ::close(held);

  kept.push_back("RUN.MEM");
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(files(), kept);  // KILLED.MEM's temporary and the leftovers are gone
  EXPECT_EQ(read(linkLike), "kept");
}

TEST(TemporaryOwner, OnlyTheExactPattern) {
  EXPECT_EQ(TemporaryFileName("SITE.MBK", 4242, 17), ".SITE.MBK.4242.17.tmp");
  EXPECT_EQ(TemporaryOwner(".SITE.MBK.4242.17.tmp"), 4242);
  EXPECT_EQ(TemporaryOwner("..rk77.prm.7.0.tmp"), 7);
  EXPECT_EQ(TemporaryOwner(TemporaryFileName(".rk77.prm", 2147483647, 4294967295u)), 2147483647);
  for (const char* name :
       {"SITE.MBK.4242.17.tmp", ".SITE.MBK.4242.tmp", ".4242.17.tmp", ".SITE.MBK.04242.17.tmp",
        ".SITE.MBK.4242.017.tmp", ".SITE.MBK.0.17.tmp", ".SITE.MBK.4242.17.tmp.x",
        ".SITE.MBK.99999999999.1.tmp", ".SITE.MBK.-4.1.tmp", ".tmp", "."})
    EXPECT_EQ(TemporaryOwner(name), 0) << name;
}

}  // namespace
}  // namespace platform
