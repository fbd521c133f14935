#include "link/link_session.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "link/fake_link.h"
#include "link/link_protocol.h"

namespace serial_link {
namespace {

namespace fs = std::filesystem;
using testing::FakePort;
using testing::FakeUser;
using testing::VirtualClock;

// Hands the session a fake port that the test keeps, so it can look at it after the
// session closed it.
class PortRef : public platform::SerialPort {
 public:
  explicit PortRef(FakePort& port) : port_(port) {}
  bool Write(std::string_view bytes) override { return port_.Write(bytes); }
  int BytesWaiting() override { return port_.BytesWaiting(); }
  std::string Read(size_t most) override { return port_.Read(most); }
  void WaitForBytes(int count, int ms) override { port_.WaitForBytes(count, ms); }
  std::string failure() const override { return port_.failure(); }

 private:
  FakePort& port_;
};

std::string Block(char fill) {
  return std::string(kBlockSize, fill);
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class LinkSessionTest : public ::testing::Test {
 protected:
  LinkSessionTest() {
    dataDir = fs::temp_directory_path() /
              ("rk77-link-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dataDir);
    fs::create_directories(dataDir);
  }
  ~LinkSessionTest() override { fs::remove_all(dataDir); }

  // The port of the n-th opening (from 0).
  FakePort& port(size_t n = 0) {
    while (ports.size() <= n) ports.push_back(std::make_unique<FakePort>(clock));
    return *ports[n];
  }

  LinkSession Session() {
    LinkSetup setup;
    setup.device = "/dev/ttyUSB0";
    setup.dataDirectory = dataDir.string() + "/";
    setup.openPort =
        [this]() -> std::variant<std::unique_ptr<platform::SerialPort>, platform::PortOpenError> {
      if (openError) return *openError;
      size_t n = opened++;
      return std::make_unique<PortRef>(port(oneLine ? 0 : n));
    };
    return LinkSession(std::move(setup), {fileSpec, drive, names}, clock, user);
  }

  // A session in the middle of a command: the port open, the link made.
  LinkSession Linked(FakePort& p) {
    LinkSession session = Session();
    session.UsePort(std::make_unique<PortRef>(p));
    return session;
  }

  static void Handshake(FakePort& p) {
    p.expect(" \r", "").expect(" \r", "").expect("I", "RK77 V2\r\n");
  }
  static void Listing(FakePort& p, const std::string& field, std::vector<std::string> lines) {
    p.expect("D", "A").expect(field + "\r", "A");
    for (const std::string& line : lines) p.expect("A", line + "\r\n");
  }
  // "T", the name, the count, then an "A" for each block and one after the last.
  static void Transfer(FakePort& p, const std::string& request, std::vector<std::string> blocks) {
    p.expect("T", "A").expect(request + "\r", " " + std::to_string(blocks.size()) + "\r\n");
    for (const std::string& block : blocks) p.expect("A", block);
    p.expect("A", "");
  }

  fs::path Data(const std::string& name) const { return dataDir / name; }
  void WriteData(const std::string& name, const std::string& bytes) {
    std::ofstream(Data(name), std::ios::binary) << bytes;
  }
  bool Wrote(std::string_view text) const { return user.written.find(text) != std::string::npos; }

  VirtualClock clock;
  std::array<std::string, core::kNameListSize> names;
  std::string fileSpec = "A:*.m??", drive;
  FakeUser user{clock, names};
  std::vector<std::unique_ptr<FakePort>> ports;
  std::optional<platform::PortOpenError> openError;
  size_t opened = 0;
  bool oneLine = false;  // every opening is port(0): what arrives is there whenever it comes
  fs::path dataDir;
};

// --- The link handshake ---

TEST_F(LinkSessionTest, AnAnalyzerThatAnswersTheFirstIdentifyGetsNoSecond) {
  FakePort& p = port();
  p.expect(" \r", "").expect(" \r", "").expect("I", "RK", 0.05);
  p.arriveAt(clock.Now() + 0.3, "77\r\n");  // the name in two pieces
  LinkSession session = Linked(p);
  EXPECT_EQ(session.LinkWithAnalyzer(), LinkSession::LinkResult::kMade);
  EXPECT_EQ(p.countSent("I"), 1);
  EXPECT_NE(user.written.find("~~Attempting Link with RK77 -  29 "), std::string::npos);
  EXPECT_EQ(user.LineAt(2), "Attempting Link with RK77 - Link Established");
}

TEST_F(LinkSessionTest, ASilentAnalyzerGetsExactlyThirtyIdentifiesOneSecondApart) {
  FakePort& p = port();
  p.expect(" \r", "").expect(" \r", "");
  for (int i = 0; i < 30; ++i) p.expect("I", "");
  LinkSession session = Linked(p);
  double start = clock.Now();
  EXPECT_EQ(session.LinkWithAnalyzer(), LinkSession::LinkResult::kFailed);
  std::vector<double> times;
  for (const testing::Sent& s : p.sent())
    if (s.bytes == "I") times.push_back(s.time);
  ASSERT_EQ(times.size(), 30u);
  EXPECT_LT(times[0] - start, 0.05);  // the first at once
  for (size_t i = 1; i < times.size(); ++i) {
    EXPECT_GT(times[i] - times[i - 1], 1.0);
    EXPECT_LT(times[i] - times[i - 1], 1.06);
  }
  EXPECT_LT(clock.Now() - times.back(), 0.05);  // ends right after the 30th
  EXPECT_EQ(user.LineAt(2), "Attempting Link with RK77 - Link Attempt FAILED !!!");
}

TEST_F(LinkSessionTest, TheNameAnsweringTheThirtiethIdentifyComesTooLate) {
  FakePort& p = port();
  p.expect(" \r", "").expect(" \r", "");
  for (int i = 0; i < 29; ++i) p.expect("I", "");
  p.expect("I", "RK77\r", 0.0);
  EXPECT_EQ(Linked(p).LinkWithAnalyzer(), LinkSession::LinkResult::kFailed);
}

// --- The directory and the command ---

TEST_F(LinkSessionTest, ListsTheDirectoryAndLeavesTheList) {
  FakePort& p = port();
  Handshake(p);
  Listing(p, "A:*.m??     ", {"LOBBY.MEM", "\nOFFICE.MEM", "***"});
  user.edits = {"A:*.m??     "};
  Session().Run();
  ASSERT_EQ(user.listed.size(), 1u);
  EXPECT_EQ(user.listed[0], (std::vector<std::string>{"LOBBY.MEM", "OFFICE.MEM", "ALL Files"}));
  EXPECT_EQ(user.fields[0], "A:*.m??     ");  // the field starts padded to 12
  EXPECT_EQ(drive, "A:");
  EXPECT_EQ(fileSpec, "A:*.m??     ");
  EXPECT_TRUE(Wrote("~Opening COM1 for Link with RK77 (/dev/ttyUSB0)"));
  EXPECT_TRUE(Wrote("~~Enter RK77 File Specification for Directory - "));
  EXPECT_TRUE(Wrote("~Requesting Directory - A:*.m??     ..."));
  EXPECT_EQ(user.clears, 1);  // cleared at the end
}

TEST_F(LinkSessionTest, AFileSpecWithoutDriveKeepsTheDrive) {
  drive = "B:";
  FakePort& p = port();
  Handshake(p);
  Listing(p, "*.MBK       ", {"SITE.MBK", "***"});
  user.edits = {"*.MBK       "};
  Session().Run();
  EXPECT_EQ(drive, "B:");
}

TEST_F(LinkSessionTest, NoFilesLinksAgainOnTheOpenPort) {
  FakePort& p = port();
  Handshake(p);
  Listing(p, "A:*.XYZ     ", {"NO FILES", "***"});
  Handshake(p);
  Listing(p, "A:*.MEM     ", {"ROAD.MEM", "***"});
  user.edits = {"A:*.XYZ     ", "A:*.MEM     "};
  Session().Run();
  EXPECT_EQ(opened, 1u);
  EXPECT_TRUE(Wrote("No Files Found ! !~Enter New File Spec or Press ESC to Exit."));
  ASSERT_EQ(user.listed.size(), 1u);
  EXPECT_EQ(user.listed[0][0], "ROAD.MEM");
}

// Each unanswered acknowledge writes its text after its limit and starts again from
// reopening the port.
TEST_F(LinkSessionTest, UnansweredAcknowledgesRestartFromTheOpening) {
  struct Case {
    bool fileSpecSilent;
    const char* text;
    double limit;
  } cases[] = {
      {false, "~  ERROR - No RK77 Response to D Command !!", 2.0},
      {true, "~  ERROR - No RK77 Response to DirFileSpec !!", 10.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ports.clear();
    opened = 0;
    user.Reset();
    FakePort& first = port(0);
    Handshake(first);
    if (c.fileSpecSilent) {
      first.expect("D", "A").expect("A:*.m??     \r", "");
      user.edits = {"A:*.m??     ", "A:*.m??     "};
    } else {
      first.expect("D", "");
      user.edits = {"A:*.m??     "};
    }
    FakePort& second = port(1);
    Handshake(second);
    Listing(second, "A:*.m??     ", {"ROAD.MEM", "***"});
    Session().Run();
    EXPECT_EQ(opened, 2u);
    EXPECT_EQ(user.restarts, 1);
    EXPECT_TRUE(Wrote(c.text));
    double silentSent = first.sent().back().time;
    double reopened = second.sent().front().time;
    // After the time-out the line has to be quiet for a while before the new link.
    EXPECT_GT(reopened - silentSent, c.limit + kLateAnswerQuiet);
    EXPECT_LT(reopened - silentSent, c.limit + kLateAnswerQuiet + 0.1);
    EXPECT_EQ(user.listed.size(), 1u);
  }
}

// A slow analyzer: what it still sends after the "D" timed out is dropped before the
// link is made again, and is not read as a directory line; one that never stops
// talking gets the new link after a bounded drain.
TEST_F(LinkSessionTest, LateAnswersAfterADTimeOutAreDrained) {
  struct Case {
    const char* name;
    std::vector<double> lateAt;  // seconds after "D"
    double restartAfter;         // the new link starts this long after "D"
  } cases[] = {
      {"one late answer", {2.5}, 2.5 + kLateAnswerQuiet},
      {"an analyzer that keeps talking", {}, kDirectoryAckLimit + kLateAnswerLimit},
  };
  for (double t = 2.5; t < 11.9; t += 0.5) cases[1].lateAt.push_back(t);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ports.clear();
    opened = 0;
    user.Reset();
    oneLine = true;
    FakePort& line = port(0);
    line.allowMore();
    Handshake(line);
    line.expect("D", "");
    Handshake(line);
    // The directory comes slowly, so a late answer would fall into it.
    line.expect("D", "A").expect("A:*.m??     \r", "A");
    line.expect("A", "ROAD.MEM\r\n", 0.4).expect("A", "***\r\n", 0.4);
    user.edits = {"A:*.m??     "};
    double dSent = clock.Now();
    for (double t : c.lateAt) line.arriveAt(dSent + t, "RK77 V2.1\r\n");
    Session().Run();
    ASSERT_EQ(user.listed.size(), 1u);
    EXPECT_EQ(user.listed[0], (std::vector<std::string>{"ROAD.MEM", "ALL Files"}));
    EXPECT_EQ(opened, 2u);
    double relinked = 0;
    for (const testing::Sent& s : line.sent())
      if (s.time > dSent + 1.0 && relinked == 0) relinked = s.time;
    EXPECT_GE(relinked - dSent, c.restartAfter);
    EXPECT_LT(relinked - dSent, c.restartAfter + 0.1);
  }
}

TEST_F(LinkSessionTest, AStalledDirectoryLineRestarts) {
  FakePort& first = port(0);
  Handshake(first);
  first.expect("D", "A").expect("A:*.m??     \r", "A").expect("A", "ROAD.MEM\r").expect("A", "");
  FakePort& second = port(1);
  Handshake(second);
  Listing(second, "A:*.m??     ", {"ROAD.MEM", "***"});
  user.edits = {"A:*.m??     ", "A:*.m??     "};
  Session().Run();
  EXPECT_EQ(opened, 2u);
  EXPECT_TRUE(Wrote("~  ERROR - No RK77 Response to Directory Request !!"));
}

TEST_F(LinkSessionTest, ALongDirectoryIsCutWithAMessage) {
  FakePort& p = port();
  Handshake(p);
  std::vector<std::string> lines;
  for (int i = 0; i < 350; ++i) lines.push_back("F" + std::to_string(i) + ".MEM");
  lines.push_back("***");
  Listing(p, "A:*.m??     ", lines);
  user.edits = {"A:*.m??     "};
  Session().Run();
  ASSERT_EQ(user.listed.size(), 1u);
  ASSERT_EQ(user.listed[0].size(), core::kNameListSize);
  EXPECT_EQ(user.listed[0][299], "F299.MEM");
  EXPECT_EQ(user.listed[0][300], "ALL Files");
  ASSERT_EQ(user.messages.size(), 1u);
  EXPECT_NE(user.messages[0].find("only the first 300"), std::string::npos);
}

TEST_F(LinkSessionTest, ExactlyThreeHundredFilesFitWithoutAMessage) {
  FakePort& p = port();
  Handshake(p);
  std::vector<std::string> lines;
  for (int i = 0; i < 300; ++i) lines.push_back("F" + std::to_string(i) + ".MEM");
  lines.push_back("***");
  Listing(p, "A:*.m??     ", lines);
  user.edits = {"A:*.m??     "};
  Session().Run();
  EXPECT_EQ(user.listed.at(0).size(), core::kNameListSize);
  EXPECT_TRUE(user.messages.empty());
}

TEST_F(LinkSessionTest, PicksOneFileThenAllFiles) {
  FakePort& p = port();
  Handshake(p);
  Listing(p, "A:*.m??     ", {"LOBBY.MEM", " ROAD.MEM ", "***"});
  Transfer(p, "A:ROAD.MEM", {Block('r')});
  Transfer(p, "A:LOBBY.MEM", {Block('l'), Block('m')});
  user.edits = {"A:*.m??     ", "A"};  // ROAD.MEM exists when "ALL Files" comes to it
  user.picks = {1, 2};
  Session().Run();
  EXPECT_EQ(user.listed.size(), 2u);  // shown again after the single file
  EXPECT_EQ(ReadAll(Data("ROAD.MEM")), Block('r'));
  EXPECT_EQ(ReadAll(Data("LOBBY.MEM")), Block('l') + Block('m'));
}

TEST_F(LinkSessionTest, AListOfOnlyAllFilesTransfersNothing) {
  FakePort& p = port();
  Handshake(p);
  Listing(p, "A:*.m??     ", {"***"});
  user.edits = {"A:*.m??     "};
  user.picks = {0};
  Session().Run();
  EXPECT_EQ(user.listed.at(0), std::vector<std::string>{"ALL Files"});
  EXPECT_EQ(p.countSent("T"), 0);
}

TEST_F(LinkSessionTest, APortThatCannotBeOpenedEndsTheCommandWithItsMessage) {
  openError = platform::PortOpenError{platform::PortOpenError::Kind::kBusy,
                                      "/dev/ttyUSB0 is busy: another program is using it."};
  Session().Run();
  EXPECT_EQ(user.messages, std::vector<std::string>{openError->message});
  EXPECT_FALSE(Wrote("Attempting"));
}

// Esc ends the command in every wait of the link; nothing is sent after it.
TEST_F(LinkSessionTest, EscAbandonsEveryWait) {
  struct Case {
    const char* wait;
    double escAfter;  // seconds into the command, inside the wait
    void (*script)(FakePort&);
  } cases[] = {
      {"identify", 5.5,
       [](FakePort& p) {
         p.expect(" \r", "").expect(" \r", "");
         for (int i = 0; i < 30; ++i) p.expect("I", "");
       }},
      {"D", 1.0,
       [](FakePort& p) {
         Handshake(p);
         p.expect("D", "");
       }},
      {"late answers after D", 3.0,
       [](FakePort& p) {
         Handshake(p);
         p.expect("D", "");
       }},
      {"file specification", 5.0,
       [](FakePort& p) {
         Handshake(p);
         p.expect("D", "A").expect("A:*.m??     \r", "");
       }},
      {"directory line", 5.0,
       [](FakePort& p) {
         Handshake(p);
         p.expect("D", "A").expect("A:*.m??     \r", "A").expect("A", "");
       }},
      {"T", 1.0,
       [](FakePort& p) {
         Handshake(p);
         Listing(p, "A:*.m??     ", {"ROAD.MEM", "***"});
         p.expect("T", "");
       }},
      {"block count", 5.0,
       [](FakePort& p) {
         Handshake(p);
         Listing(p, "A:*.m??     ", {"ROAD.MEM", "***"});
         p.expect("T", "A").expect("A:ROAD.MEM\r", "");
       }},
      {"quiet time", 1.5,
       [](FakePort& p) {
         Handshake(p);
         Listing(p, "A:*.m??     ", {"ROAD.MEM", "***"});
         p.expect("T", "A").expect("A:ROAD.MEM\r", " 2\r");
       }},
      {"block", 5.5,
       [](FakePort& p) {
         Handshake(p);
         Listing(p, "A:*.m??     ", {"ROAD.MEM", "***"});
         p.expect("T", "A").expect("A:ROAD.MEM\r", " 2\r").expect("A", Block('x')).expect("A", "");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wait);
    ports.clear();
    opened = 0;
    user.Reset();
    fs::remove(Data("ROAD.MEM"));
    c.script(port());
    port().dontCheckAllUsed();
    user.edits = {"A:*.m??     "};
    user.picks = {0};
    double esc = clock.Now() + c.escAfter;
    user.escAt = esc;
    Session().Run();
    EXPECT_LT(clock.Now() - esc, 0.05);
    EXPECT_LT(port().sent().back().time, esc);
    EXPECT_EQ(opened, 1u);
    EXPECT_LE(user.listed.size(), 1u);  // the list is not shown again
  }
}

// Esc while the file is asked for ends the copy as Esc in the blocks does: the
// incomplete-transfer text (with the older copy kept), on the screen until a key.
TEST_F(LinkSessionTest, EscWhileTheFileIsRequestedSaysTheCopyIsIncomplete) {
  struct Case {
    const char* wait;
    double escAfter;
    bool older;
  } cases[] = {{"T", 1.0, false}, {"block count", 5.0, false}, {"block count", 5.0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.wait) + (c.older ? ", older copy" : ""));
    ports.clear();
    opened = 0;
    user.Reset();
    fs::remove(Data("ROAD.MEM"));
    user.edits = {"A:*.m??     "};
    if (c.older) {
      WriteData("ROAD.MEM", "older copy");
      user.edits.push_back("O");
    }
    FakePort& p = port();
    Handshake(p);
    Listing(p, "A:*.m??     ", {"ROAD.MEM", "***"});
    if (std::string(c.wait) == "T") {
      p.expect("T", "");
    } else {
      p.expect("T", "A").expect("A:ROAD.MEM\r", "");
    }
    user.picks = {0};
    user.escAt = clock.Now() + c.escAfter;
    Session().Run();
    ASSERT_EQ(user.waitedOn.size(), 1u);
    const std::string& shown = user.waitedOn[0];
    EXPECT_NE(shown.find("  ERROR - Incomplete File Transfer !! - ROAD.MEM"), std::string::npos)
        << shown;
    EXPECT_EQ(shown.find("  The older IBM File ROAD.MEM was kept unchanged.") != std::string::npos,
              c.older)
        << shown;
    if (c.older) {
      EXPECT_EQ(ReadAll(Data("ROAD.MEM")), "older copy");
    }
    EXPECT_EQ(fs::exists(Data("ROAD.MEM")), c.older);
  }
}

TEST_F(LinkSessionTest, EscEndsTheRestartsOfAnAnalyzerThatNeverAcknowledges) {
  for (size_t i = 0; i < 20; ++i) {
    Handshake(port(i));
    port(i).expect("D", "");
    port(i).dontCheckAllUsed();
  }
  user.escAt = clock.Now() + 10.0;
  Session().Run();
  EXPECT_GE(opened, 3u);
  EXPECT_LE(opened, 6u);
}

TEST_F(LinkSessionTest, EscInTheFileSpecFieldEndsTheCommand) {
  FakePort& p = port();
  Handshake(p);
  p.expect("D", "A");
  user.edits = {std::nullopt};
  Session().Run();
  EXPECT_EQ(p.allSent(), " \r \rID");
}

// --- One file ---

TEST_F(LinkSessionTest, TransferWritesEveryBlockAndRewritesTheProgressLine) {
  FakePort& p = port();
  p.expect("T", "A").expect("A:FILE1.MEM\r", " 2\r");
  p.arriveAt(clock.Now() + 1.0, "\nnoise during the quiet time");
  p.expect("A", Block('1')).expect("A", Block('2')).expect("A", "");
  LinkSession session = Linked(p);
  double start = clock.Now();
  EXPECT_EQ(session.TransferFile("A:", " FILE1.MEM "), CopyResult::kComplete);
  EXPECT_EQ(ReadAll(Data("FILE1.MEM")), Block('1') + Block('2'));
  EXPECT_EQ(p.countSent("A"), 3);  // one more than there are blocks
  double firstAck = 0;
  for (const testing::Sent& s : p.sent())
    if (s.bytes == "A" && firstAck == 0) firstAck = s.time;
  EXPECT_GE(firstAck - start, 3.0);  // after the quiet time
  EXPECT_LT(firstAck - start, 3.1);
  EXPECT_TRUE(Wrote("~File Selected for Transfer -  FILE1.MEM "));
  EXPECT_TRUE(Wrote("~Requesting RK77 File - FILE1.MEM..."));
  EXPECT_TRUE(Wrote("~Writing IBM File FILE1.MEM - Block 0 of  2 Blocks.."));
  EXPECT_TRUE(Wrote("Writing IBM File FILE1.MEM - Block  1 of  2 Blocks.."));
  EXPECT_EQ(user.Screen(), "File Transfer Complete - FILE1.MEM\n");
}

TEST_F(LinkSessionTest, ProgressIsWrittenOverItself) {
  FakePort& p = port();
  p.expect("T", "A").expect("FILE1.MEM\r", " 3\r");
  p.expect("A", Block('1')).expect("A", Block('2')).expect("A", "");
  Linked(p).TransferFile("", "FILE1.MEM");
  EXPECT_EQ(user.Screen(),
            "\nFile Selected for Transfer - FILE1.MEM\n"
            "Requesting RK77 File - FILE1.MEM...\n"
            "Writing IBM File FILE1.MEM - Block  2 of  3 Blocks..\n"
            "  ERROR - Incomplete File Transfer !! - FILE1.MEM\n");
}

// A count of 0 for a file the analyzer listed makes no copy: the exchange ends as for
// an empty file (the quiet time, one "A"), an older copy stays whole and the window
// says so.
TEST_F(LinkSessionTest, ACountOfZeroForAListedFileIsRefused) {
  for (bool older : {false, true}) {
    SCOPED_TRACE(older ? "over an older copy" : "a new copy");
    ports.clear();
    user.Reset();
    fs::remove(Data("SITE.MBK"));
    if (older) {
      WriteData("SITE.MBK", "older copy");
      user.edits = {"O"};
    }
    FakePort& p = port();
    Transfer(p, "A:SITE.MBK", {});
    LinkSession session = Linked(p);
    double start = clock.Now();
    EXPECT_EQ(session.TransferFile("A:", "SITE.MBK"), CopyResult::kNotCopied);
    ASSERT_EQ(p.countSent("A"), 1);
    EXPECT_GE(p.sent().back().time - start, kQuietTime);
    EXPECT_LT(p.sent().back().time - start, kQuietTime + 0.1);
    EXPECT_TRUE(Wrote("~  ERROR - Bad Block Count from RK77 for SITE.MBK !! - 0 Blocks"));
    EXPECT_FALSE(Wrote("File Transfer Complete"));
    EXPECT_EQ(Wrote("~  The older IBM File SITE.MBK was kept unchanged."), older);
    if (older) {
      EXPECT_EQ(ReadAll(Data("SITE.MBK")), "older copy");
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dataDir), {}), older ? 1 : 0);
  }
}

// A block that does not come, or comes with extra bytes, ends the copy 20 s after
// the last "A" with the blocks received before.
TEST_F(LinkSessionTest, AMissingOrOverlongBlockLeavesAnIncompleteCopy) {
  for (std::string second : {std::string(), Block('2') + "\n"}) {
    SCOPED_TRACE(second.size());
    ports.clear();
    user.Reset();
    fs::remove(Data("FILE1.MEM"));
    FakePort& p = port();
    p.expect("T", "A").expect("FILE1.MEM\r", " 3\r");
    p.expect("A", Block('1')).expect("A", second);
    LinkSession session = Linked(p);
    EXPECT_EQ(session.TransferFile("", "FILE1.MEM"), CopyResult::kNotCopied);
    double lastAck = p.sent().back().time;
    EXPECT_GT(clock.Now() - lastAck, 20.0);
    EXPECT_LT(clock.Now() - lastAck, 20.1);
    EXPECT_EQ(ReadAll(Data("FILE1.MEM")), Block('1'));
    EXPECT_TRUE(Wrote("~  ERROR - Incomplete File Transfer !! - FILE1.MEM~"));
  }
}

// A new copy keeps the blocks received, so one that ends before its first block leaves
// no file at all (no empty file that would pass for the analyzer's).
TEST_F(LinkSessionTest, ANewCopyWithoutABlockLeavesNoFile) {
  FakePort& p = port();
  p.expect("T", "A").expect("FILE1.MEM\r", " 3\r").expect("A", "");
  EXPECT_EQ(Linked(p).TransferFile("", "FILE1.MEM"), CopyResult::kNotCopied);
  EXPECT_TRUE(Wrote("~  ERROR - Incomplete File Transfer !! - FILE1.MEM~"));
  EXPECT_FALSE(Wrote("older"));
  EXPECT_TRUE(fs::is_empty(dataDir));
}

TEST_F(LinkSessionTest, NoAnswerToTOrToTheNameCreatesNoCopy) {
  struct Case {
    bool nameSilent;
    const char* text;
    double limit;
  } cases[] = {
      {false, "~  ERROR - No RK77 Response to T Command !!", 2.0},
      {true, "~  ERROR - No RK77 Response to FileSpec Request!!", 15.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ports.clear();
    user.Reset();
    FakePort& p = port();
    if (c.nameSilent) {
      p.expect("T", "A").expect("FILE1.MEM\r", "");
    } else {
      p.expect("T", "");
    }
    LinkSession session = Linked(p);
    EXPECT_EQ(session.TransferFile("", "FILE1.MEM"), CopyResult::kNotCopied);
    EXPECT_GT(clock.Now() - p.sent().back().time, c.limit);
    EXPECT_LT(clock.Now() - p.sent().back().time, c.limit + 0.1);
    EXPECT_TRUE(Wrote(c.text));
    EXPECT_FALSE(fs::exists(Data("FILE1.MEM")));
  }
}

TEST_F(LinkSessionTest, BadNamesAreRefusedWithoutAsking) {
  for (const char* name :
       {"..\\EVIL.MEM", "C:OTHER.MEM", "SUB\\INNER.MEM", "/ETC/X.MEM", "BEL\a.MEM"}) {
    SCOPED_TRACE(name);
    user.Reset();
    FakePort& p = port();
    LinkSession session = Linked(p);
    EXPECT_EQ(session.TransferFile("A:", name), CopyResult::kNotCopied);
    EXPECT_TRUE(Wrote("~  Refused RK77 File Name - "));
    EXPECT_TRUE(p.sent().empty());
  }
  EXPECT_TRUE(fs::is_empty(dataDir));
  EXPECT_FALSE(fs::exists(dataDir.parent_path() / "EVIL.MEM"));
}

// --- An existing copy ---

TEST_F(LinkSessionTest, AbortAtTheOverwriteQuestionSendsNothing) {
  WriteData("FILE1.MEM", "old");
  FakePort& p = port();
  user.edits = {"a"};
  EXPECT_EQ(Linked(p).TransferFile("A:", "FILE1.MEM"), CopyResult::kNotCopied);
  EXPECT_TRUE(p.sent().empty());
  EXPECT_EQ(user.fields, std::vector<std::string>{"A"});
  EXPECT_TRUE(
      Wrote("~File ALREADY exists on IBM system.~Enter:~      'O' to Overwrite File on IBM,"
            "~      'R' to Rename File during Transfer,~      'A' to Abort.~  Command:"));
}

TEST_F(LinkSessionTest, OverwriteReplacesTheOldCopyOnlyWhenComplete) {
  WriteData("FILE1.MEM", "old");
  FakePort& p = port();
  p.expect("T", "A").expect("A:FILE1.MEM\r", " 2\r").expect("A", Block('1')).expect("A", "");
  user.edits = {"O"};
  EXPECT_EQ(Linked(p).TransferFile("A:", "FILE1.MEM"), CopyResult::kNotCopied);
  EXPECT_EQ(ReadAll(Data("FILE1.MEM")), "old");
  EXPECT_TRUE(Wrote("The older IBM File FILE1.MEM was kept unchanged."));
  EXPECT_EQ(std::distance(fs::directory_iterator(dataDir), {}), 1);  // no temporary left

  FakePort& q = port(1);
  Transfer(q, "A:FILE1.MEM", {Block('n')});
  user.edits = {"x"};  // anything but A and R overwrites
  EXPECT_EQ(Linked(q).TransferFile("A:", "FILE1.MEM"), CopyResult::kComplete);
  EXPECT_EQ(ReadAll(Data("FILE1.MEM")), Block('n'));
}

TEST_F(LinkSessionTest, RenameAsksUntilAFreeOrEmptyName) {
  WriteData("FILE1.MEM", "old");
  WriteData("TAKEN.MEM", "taken");
  FakePort& p = port();
  Transfer(p, "A:FILE1.MEM", {Block('1')});
  user.edits = {"R", "TAKEN       ", "../UP       ", "NEWNAME.XYZ "};
  EXPECT_EQ(Linked(p).TransferFile("A:", "FILE1.MEM"), CopyResult::kComplete);
  EXPECT_EQ(ReadAll(Data("NEWNAME.MEM")), Block('1'));
  EXPECT_EQ(ReadAll(Data("FILE1.MEM")), "old");
  EXPECT_EQ(ReadAll(Data("TAKEN.MEM")), "taken");
  EXPECT_EQ(user.fields[1], std::string(12, ' '));
  EXPECT_TRUE(Wrote("~~Enter new IBM File Name for RK77 File :"));
  EXPECT_TRUE(
      Wrote("~  Using TAKEN.MEM for new IBM File Name...~IBM File ALREADY exists - Try again."));
  EXPECT_TRUE(Wrote("~IBM File Name not valid - Try again."));
  EXPECT_TRUE(Wrote("~  Using NEWNAME.MEM for new IBM File Name..."));
  EXPECT_TRUE(Wrote("~Requesting RK77 File - FILE1.MEM..."));  // the analyzer's name
  EXPECT_TRUE(Wrote("File Transfer Complete - FILE1.MEM~"));
  EXPECT_FALSE(fs::exists(dataDir.parent_path() / "UP.MEM"));

  user.Reset();
  user.edits = {"r", "            "};
  FakePort& q = port(1);
  EXPECT_EQ(Linked(q).TransferFile("A:", "FILE1.MEM"), CopyResult::kNotCopied);
  EXPECT_TRUE(q.sent().empty());
}

// An answer to the file request without a number announces no count: the older copy
// stays, nothing more is sent.
TEST_F(LinkSessionTest, ACountWithoutDigitsIsABadCount) {
  for (const char* answer : {"\r", "BLOCKS\r", "  \r\n", " -3\r"}) {
    SCOPED_TRACE(testing::Hex(answer));
    ports.clear();
    user.Reset();
    WriteData("FILE1.MEM", "old");
    FakePort& p = port();
    p.expect("T", "A").expect("A:FILE1.MEM\r", answer);
    user.edits = {"O"};
    EXPECT_EQ(Linked(p).TransferFile("A:", "FILE1.MEM"), CopyResult::kNotCopied);
    EXPECT_TRUE(Wrote("~  ERROR - Bad Block Count from RK77 for FILE1.MEM !!"));
    EXPECT_FALSE(Wrote("File Transfer Complete"));
    EXPECT_EQ(ReadAll(Data("FILE1.MEM")), "old");
    EXPECT_EQ(p.countSent("A"), 0);
    EXPECT_EQ(std::distance(fs::directory_iterator(dataDir), {}), 1);
  }
}

// The command ends after a copy (the end of "ALL Files", or a stop): its last messages
// stay on the screen until a key or a click, then the window is cleared.
TEST_F(LinkSessionTest, TheLastMessagesOfACopyStayUntilAKey) {
  FakePort& p = port();
  Handshake(p);
  Listing(p, "A:*.m??     ", {"ROAD.MEM", "***"});
  Transfer(p, "A:ROAD.MEM", {Block('r')});
  user.edits = {"A:*.m??     "};
  user.picks = {1};
  Session().Run();
  ASSERT_EQ(user.waitedOn.size(), 1u);
  EXPECT_EQ(user.waitedOn[0], "File Transfer Complete - ROAD.MEM\n");
  EXPECT_EQ(user.clears, 2);  // "Complete" clears first, then the end of the command

  // Leaving the list after a single copy needs no key: the list was shown after it.
  ports.clear();
  user.Reset();
  fs::remove(Data("ROAD.MEM"));
  FakePort& q = port(0);
  opened = 0;
  Handshake(q);
  Listing(q, "A:*.m??     ", {"ROAD.MEM", "***"});
  Transfer(q, "A:ROAD.MEM", {Block('r')});
  user.edits = {"A:*.m??     "};
  user.picks = {0, -1};
  Session().Run();
  EXPECT_TRUE(user.waitedOn.empty());
}

// A failed copy keeps its messages until a key or a click before the list comes back
// over them, or before the next copy of "ALL Files" clears them away.
TEST_F(LinkSessionTest, AFailedCopyIsShownUntilAKey) {
  FakePort& p = port();
  Handshake(p);
  Listing(p, "A:*.m??     ", {"LOBBY.MEM", "ROAD.MEM", "***"});
  p.expect("T", "A").expect("A:LOBBY.MEM\r", "BLOCKS\r");  // the single pick
  p.expect("T", "A").expect("A:LOBBY.MEM\r", "BLOCKS\r");  // ALL Files
  Transfer(p, "A:ROAD.MEM", {Block('r')});
  user.edits = {"A:*.m??     "};
  user.picks = {0, 2};
  Session().Run();
  ASSERT_EQ(user.waitedOn.size(), 3u);
  const char* badCount = "  ERROR - Bad Block Count from RK77 for LOBBY.MEM !!";
  EXPECT_NE(user.waitedOn[0].find(badCount), std::string::npos) << user.waitedOn[0];
  EXPECT_EQ(user.listed.size(), 2u);  // the list again after the first wait
  EXPECT_NE(user.waitedOn[1].find(badCount), std::string::npos) << user.waitedOn[1];
  EXPECT_EQ(user.waitedOn[2], "File Transfer Complete - ROAD.MEM\n");
  EXPECT_EQ(ReadAll(Data("ROAD.MEM")), Block('r'));
}

// --- Failures of the computer's side ---

// A full disk (a file size limit stands in for it): the first block cannot be written;
// the command ends, and the window says so until a key or a click, the older copy whole.
TEST_F(LinkSessionTest, AFullDiskKeepsTheOlderCopyAndSaysSoUntilAKey) {
  WriteData("FILE1.MEM", "old");
  FakePort& p = port();
  Handshake(p);
  Listing(p, "A:*.m??     ", {"FILE1.MEM", "ROAD.MEM", "***"});
  p.expect("T", "A").expect("A:FILE1.MEM\r", " 2\r").expect("A", Block('1'));
  user.edits = {"A:*.m??     ", "O"};
  user.picks = {2};  // ALL Files: ROAD.MEM is not tried after the failure

  struct rlimit oldLimit {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit none = oldLimit;
  none.rlim_cur = 0;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
  Session().Run();
  setrlimit(RLIMIT_FSIZE, &oldLimit);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(ReadAll(Data("FILE1.MEM")), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(dataDir), {}), 1);  // no temporary left
  EXPECT_EQ(p.countSent("T"), 1);
  ASSERT_EQ(user.waitedOn.size(), 1u);
  const std::string& shown = user.waitedOn[0];
  EXPECT_NE(shown.find("  ERROR - Cannot write IBM File " + dataDir.string() +
                       "/FILE1.MEM - File too large"),
            std::string::npos)
      << shown;
  EXPECT_NE(shown.find("  ERROR - Incomplete File Transfer !! - FILE1.MEM"), std::string::npos);
  EXPECT_NE(shown.find("  The older IBM File FILE1.MEM was kept unchanged."), std::string::npos);
  EXPECT_EQ(user.Screen(), "");  // cleared after the key
}

TEST_F(LinkSessionTest, ACopyThatCannotBeCreatedNamesTheFile) {
  FakePort& p = port();
  p.expect("T", "A").expect("FILE1.MEM\r", " 1\r");
  LinkSession session = Session();
  fs::remove_all(dataDir);  // the data directory went away
  session.UsePort(std::make_unique<PortRef>(p));
  EXPECT_EQ(session.TransferFile("", "FILE1.MEM"), CopyResult::kNotCopied);
  EXPECT_TRUE(Wrote("~  ERROR - Cannot create IBM File " + dataDir.string() + "/FILE1.MEM - "));
}

TEST_F(LinkSessionTest, APortThatVanishesEndsTheCopyAndTheCommand) {
  FakePort& p = port();
  Handshake(p);
  Listing(p, "A:*.m??     ", {"LOBBY.MEM", "ROAD.MEM", "***"});
  p.expect("T", "A").expect("A:LOBBY.MEM\r", " 3\r").expect("A", Block('1')).expect("A", "");
  p.dontCheckAllUsed();
  user.edits = {"A:*.m??     "};
  user.picks = {2};  // ALL Files
  p.failAt(clock.Now() + 8.0);
  Session().Run();
  EXPECT_EQ(ReadAll(Data("LOBBY.MEM")), Block('1'));  // a new copy keeps its blocks
  EXPECT_FALSE(fs::exists(Data("ROAD.MEM")));
  ASSERT_EQ(user.messages.size(), 1u);
  EXPECT_NE(user.messages[0].find("stopped working"), std::string::npos);
  EXPECT_TRUE(Wrote("~  ERROR - Incomplete File Transfer !! - LOBBY.MEM~"));
}

}  // namespace
}  // namespace serial_link
