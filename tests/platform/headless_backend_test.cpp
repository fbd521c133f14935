#include "platform/headless_backend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "encode/screen_image.h"
#include "platform/platform_test_support.h"
#include "platform/trace.h"
#include "ui/keys.h"

namespace platform {
namespace {

using Kind = ScriptLine::Kind;

std::vector<ScriptLine> Parse(std::string_view text) {
  auto parsed = ParseScript(text);
  if (auto* error = std::get_if<ScriptError>(&parsed)) {
    ADD_FAILURE() << "line " << error->lineNumber << ": " << error->message;
    return {};
  }
  return std::get<std::vector<ScriptLine>>(parsed);
}

TEST(ParseScriptTest, KeyNamesGiveTheirPcCodes) {
  struct Case {
    const char* line;
    std::vector<int> keys;
  };
  const Case cases[] = {
      {"key a", {'a'}},
      {"key A", {'A'}},
      {"key  ", {' '}},  // the blank itself
      {"key #", {'#'}},
      {"key f", {'f'}},
      {"key enter", {ui::kKeyEnter}},
      {"key ENTER", {ui::kKeyEnter}},
      {"key esc", {ui::kKeyEsc}},
      {"key tab", {ui::kKeyTab}},
      {"key backspace", {ui::kKeyBackspace}},
      {"key up", {ui::kKeyUp}},
      {"key pgdn", {ui::kKeyPgDn}},
      {"key del", {ui::kKeyDel}},
      {"key f1", {0x3B00}},
      {"key f10", {0x4400}},
      {"key ctrl-end", {0x7500}},
      {"key shift-tab", {0x0F00}},
      {"key alt-f", {0x2100}},
      {"key alt-Q", {0x1000}},
      {"key \xC3\xA9", {130}},  // é is code page 437 code 130
      {"key \xE2\x95\x94", {201}},
      {"key enter\r", {ui::kKeyEnter}},  // a script written with CR LF
      {"type Ab 1", {'A', 'b', ' ', '1'}},
      {"type  x ", {' ', 'x', ' '}},  // everything after the one blank
      {"type \xC3\xBC\xC3\x9F", {129, 225}},
  };
  for (const Case& c : cases) {
    auto lines = Parse(c.line);
    ASSERT_EQ(lines.size(), 1u) << c.line;
    EXPECT_EQ(lines[0].kind, Kind::kKeys) << c.line;
    EXPECT_EQ(lines[0].keys, c.keys) << c.line;
  }
}

TEST(ParseScriptTest, PointerWaitAndShotLines) {
  struct Case {
    const char* line;
    Kind kind;
    int x, y, buttons;
    double seconds;
    const char* name;
  };
  const Case cases[] = {
      {"click 1 1", Kind::kClick, 4, 4, 0, 0, ""},
      {"click 80 25", Kind::kClick, 636, 196, 0, 0, ""},
      {"click 3 2", Kind::kClick, 20, 12, 0, 0, ""},
      {"clickpx 639 199", Kind::kClick, 639, 199, 0, 0, ""},
      {"move 0 7", Kind::kMove, 0, 7, 0, 0, ""},
      {"press", Kind::kPress, 0, 0, 1, 0, ""},
      {"press right", Kind::kPress, 0, 0, 2, 0, ""},
      {"press both", Kind::kPress, 0, 0, 3, 0, ""},
      {"release", Kind::kRelease, 0, 0, 3, 0, ""},
      {"wait 1.5", Kind::kWait, 0, 0, 0, 1.5, ""},
      {"wait 0", Kind::kWait, 0, 0, 0, 0, ""},
      {"shot menu-bar_1", Kind::kShot, 0, 0, 0, 0, "menu-bar_1"},
  };
  for (const Case& c : cases) {
    auto lines = Parse(c.line);
    ASSERT_EQ(lines.size(), 1u) << c.line;
    const ScriptLine& l = lines[0];
    EXPECT_EQ(l.kind, c.kind) << c.line;
    EXPECT_EQ(l.x, c.x) << c.line;
    EXPECT_EQ(l.y, c.y) << c.line;
    EXPECT_EQ(l.buttons, c.buttons) << c.line;
    EXPECT_DOUBLE_EQ(l.seconds, c.seconds) << c.line;
    EXPECT_EQ(l.name, c.name) << c.line;
  }
}

TEST(ParseScriptTest, SkipsBlankAndCommentLinesAndKeepsLineNumbers) {
  auto lines = Parse("# heading\n\n   \nkey esc\n  # indented note\r\nshot a\n");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].lineNumber, 4);
  EXPECT_EQ(lines[1].lineNumber, 6);
  EXPECT_TRUE(Parse("").empty());
}

TEST(ParseScriptTest, FirstUnreadableLineIsTheError) {
  struct Case {
    const char* script;
    int line;
    const char* says;
  };
  const Case cases[] = {
      {"key esc\nkey escape\n", 2, "unknown key"},
      {"key", 1, "unknown key"},
      {"key f11", 1, "unknown key"},
      {"key f0", 1, "unknown key"},
      {"key alt-1", 1, "unknown key"},
      {"key ab", 1, "unknown key"},
      {"key \x80", 1, "unknown key"},
      {"type", 1, "type needs a text"},
      {"type \xE2\x82\xAC", 1, "U+20AC"},  // the euro sign is not in code page 437
      {"type a\xC3", 1, "UTF-8"},
      {"click 0 1", 1, "column 1 to 80"},
      {"click 81 1", 1, "column 1 to 80"},
      {"click 1 26", 1, "row 1 to 25"},
      {"click 1", 1, "click needs"},
      {"click 1 2 3", 1, "click needs"},
      {"click a b", 1, "click needs"},
      {"clickpx 640 0", 1, "X 0 to 639"},
      {"move -1 0", 1, "move needs"},
      {"press middle", 1, "left, right or both"},
      {"wait", 1, "seconds"},
      {"wait -1", 1, "seconds"},
      {"wait soon", 1, "seconds"},
      {"wait 1e9", 1, "seconds"},
      {"shot", 1, "plain file name"},
      {"shot ../x", 1, "plain file name"},
      {"shot a/b", 1, "plain file name"},
      {"shot ..", 1, "plain file name"},
      {"shot a b", 1, "plain file name"},
      {"wheel", 1, "notches"},
      {"wheel 0", 1, "notches"},
      {"wheel 2x", 1, "notches"},
      {"wheel 101", 1, "notches"},
      {"close now", 1, "close takes nothing"},
      {"# ok\nkey esc\n\njump 3\nkey nothing\n", 4, "unknown command \"jump\""},
  };
  for (const Case& c : cases) {
    auto parsed = ParseScript(c.script);
    auto* error = std::get_if<ScriptError>(&parsed);
    ASSERT_NE(error, nullptr) << c.script;
    EXPECT_EQ(error->lineNumber, c.line) << c.script;
    EXPECT_NE(error->message.find(c.says), std::string::npos)
        << c.script << " -> " << error->message;
  }
}

class HeadlessBackendTest : public testing::TempFolder {
 protected:
  void start(std::string_view script, ScreenTrace* trace = nullptr) {
    backend_ = std::make_unique<HeadlessBackend>(Parse(script), dir_.string(), trace);
    console_.setBackend(backend_.get());
  }
  std::vector<int> takeKeys() {
    std::vector<int> keys;
    while (console_.keyWaiting()) keys.push_back(console_.takeKey());
    return keys;
  }
  // Waits as the program does; the status of the EndOfRun if the run ends.
  std::optional<int> idle() {
    try {
      console_.idle();
    } catch (const ui::EndOfRun& end) {
      EXPECT_FALSE(end.exitToDos);
      return end.status;
    }
    return std::nullopt;
  }

  ui::Screen screen_;
  ui::Console console_{screen_};
  std::unique_ptr<HeadlessBackend> backend_;
};

TEST_F(HeadlessBackendTest, HandsOverOneLinePerWait) {
  start("key alt-f\ntype Hi\nclick 3 2\nmove 100 50\npress right\nrelease\n");

  EXPECT_EQ(idle(), std::nullopt);
  EXPECT_EQ(takeKeys(), (std::vector<int>{0x2100}));

  EXPECT_EQ(idle(), std::nullopt);
  EXPECT_EQ(takeKeys(), (std::vector<int>{'H', 'i'})) << "a type line comes at once";

  EXPECT_EQ(idle(), std::nullopt);
  ui::ButtonInfo press = console_.pressInfo(0), release = console_.releaseInfo(0);
  EXPECT_EQ(press.count, 1);
  EXPECT_EQ(release.count, 1);
  EXPECT_EQ(press.x, 20);
  EXPECT_EQ(press.y, 12);
  EXPECT_EQ(console_.mouseState().buttons, 0);

  EXPECT_EQ(idle(), std::nullopt);
  EXPECT_EQ(console_.mouseState().x, 100);
  EXPECT_EQ(console_.mouseState().y, 50);
  EXPECT_EQ(console_.pressInfo(0).count, 0) << "a move presses nothing";

  EXPECT_EQ(idle(), std::nullopt);
  EXPECT_EQ(console_.mouseState().buttons, 2);
  EXPECT_EQ(console_.pressInfo(1).x, 100);

  EXPECT_EQ(idle(), std::nullopt);
  EXPECT_EQ(console_.mouseState().buttons, 0);
  EXPECT_EQ(console_.releaseInfo(1).count, 1);
}

TEST_F(HeadlessBackendTest, ShotsShowTheScreenAtTheNextWaitAndTheEndWritesFinal) {
  start("key esc\nshot after-esc\nshot twice\n");
  EXPECT_EQ(idle(), std::nullopt);
  EXPECT_TRUE(files().empty()) << "a shot is taken when the program waits again";
  screen_.drawText(2, 4, "Unrecognized Menu Key");

  ::testing::internal::CaptureStderr();
  EXPECT_EQ(idle(), 3) << "shots are no input: the script is used up";
  std::string stderrText = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(stderrText, "script ended\n");
  EXPECT_EQ(files(), (std::vector<std::string>{"after-esc.png", "after-esc.txt", "final.png",
                                               "final.txt", "twice.png", "twice.txt"}));
  EXPECT_EQ(read("after-esc.txt"), encode::ScreenText(screen_));
  EXPECT_NE(read("after-esc.txt").find(" Unrecognized Menu Key"), std::string::npos);
  EXPECT_EQ(read("final.txt"), encode::ScreenText(screen_));
}

// A folder that goes away during the run: each lost shot is named and counted, so the
// run can end with a failure rather than the status of a complete run.
TEST_F(HeadlessBackendTest, ShotsThatCannotBeWrittenAreCounted) {
  start("shot a\nkey esc\n");
  EXPECT_EQ(backend_->failedShots(), 0);
  std::filesystem::remove_all(dir_);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(idle(), std::nullopt);
  EXPECT_EQ(idle(), 3);
  std::string stderrText = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(backend_->failedShots(), 2) << "a and final";
  EXPECT_NE(stderrText.find("rk77: shot a: "), std::string::npos) << stderrText;
  EXPECT_NE(stderrText.find("rk77: shot final: "), std::string::npos) << stderrText;
}

TEST_F(HeadlessBackendTest, EmptyScriptEndsAtTheFirstWait) {
  start("# nothing to do\n");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(idle(), 3);
  ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(exists("final.txt"));
  EXPECT_TRUE(exists("final.png"));
}

TEST_F(HeadlessBackendTest, WaitSleepsThroughForAProgramThatWaitsOnlyForInput) {
  start("wait 0.2\nkey x\n");
  auto begin = std::chrono::steady_clock::now();
  EXPECT_EQ(idle(), std::nullopt);
  double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  EXPECT_GE(elapsed, 0.2);
  EXPECT_EQ(takeKeys(), (std::vector<int>{'x'})) << "one wait: the time passes, then the key";
}

TEST_F(HeadlessBackendTest, WaitWithALimitGivesTheProgramItsTurnsMeanwhile) {
  start("wait 0.2\nkey x\n");
  auto begin = std::chrono::steady_clock::now();
  int polls = 0;
  while (!console_.keyWaiting()) {
    try {
      console_.idleFor(std::chrono::milliseconds(20));
    } catch (const ui::EndOfRun&) {
      FAIL() << "the script ended during its wait";
    }
    ASSERT_LT(++polls, 1000);
  }
  double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  EXPECT_GE(elapsed, 0.2);
  EXPECT_GT(polls, 2) << "the wait returns to the program when each limit is up";
  EXPECT_EQ(takeKeys(), (std::vector<int>{'x'}));
}

// A busy program (a link wait looking for Esc) polls the input. Script lines wait for
// its next question, except after a wait: once the time is up, a poll hands over the
// lines after it, so a script can leave a wait that never ends.
TEST_F(HeadlessBackendTest, PollsHandOverOnlyWhatAWaitLetsThrough) {
  start("key a\nwait 0.2\nshot during\nkey esc\nkey b\n");
  console_.pollInput();
  EXPECT_FALSE(console_.keyWaiting()) << "a line without a wait before it stays";
  EXPECT_EQ(idle(), std::nullopt);
  EXPECT_EQ(takeKeys(), (std::vector<int>{'a'}));

  auto begin = std::chrono::steady_clock::now();
  int polls = 0;
  while (!console_.keyWaiting()) {
    console_.pollInput();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_LT(++polls, 2000) << "the wait never ended";
  }
  double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  EXPECT_GE(elapsed, 0.2);
  EXPECT_GT(polls, 2) << "polls do not sleep through the wait";
  EXPECT_EQ(takeKeys(), (std::vector<int>{ui::kKeyEsc}));
  EXPECT_TRUE(exists("during.txt")) << "the shot after the wait shows the busy screen";

  console_.pollInput();
  EXPECT_FALSE(console_.keyWaiting()) << "the line after that waits for a question again";
  EXPECT_EQ(idle(), std::nullopt);
  EXPECT_EQ(takeKeys(), (std::vector<int>{'b'}));
  console_.pollInput();  // used up at a poll: the run goes on to the next question
  EXPECT_FALSE(exists("final.txt"));
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(idle(), 3);
  ::testing::internal::GetCapturedStderr();
}

// A loop that only the user can end asks whether input can still come: a script with
// nothing but shots left ends the run there, its shots and the final screen written.
TEST_F(HeadlessBackendTest, ALoopOnlyTheUserCanEndStopsWhenTheScriptIsUsedUp) {
  start("key a\nwait 0.05\nshot last\n");
  console_.endIfInputEnded();
  EXPECT_EQ(idle(), std::nullopt);
  EXPECT_EQ(takeKeys(), (std::vector<int>{'a'}));
  EXPECT_FALSE(backend_->inputEnded()) << "a wait is still to come";
  while (!backend_->inputEnded()) console_.pollInput();
  ::testing::internal::CaptureStderr();
  std::optional<int> status;
  try {
    console_.endIfInputEnded();
  } catch (const ui::EndOfRun& end) {
    status = end.status;
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "script ended\n");
  EXPECT_EQ(status, 3);
  EXPECT_TRUE(exists("last.txt"));
  EXPECT_TRUE(exists("final.txt"));
}

TEST_F(HeadlessBackendTest, TracesEachWaitWithAChangedScreen) {
  ScreenTrace trace(dir_.string());
  start("key a\nkey b\nkey c\nkey d\nkey e\n", &trace);
  idle();  // first screen: 0001
  idle();  // unchanged: nothing
  screen_.drawText(1, 1, "X");
  idle();                       // changed: 0002
  screen_.drawText(1, 1, "X");  // rewritten with the same contents
  idle();
  EXPECT_EQ(trace.written(), 2);
  EXPECT_EQ(files(), (std::vector<std::string>{"0001.png", "0001.txt", "0002.png", "0002.txt"}));
  EXPECT_EQ(read("0002.txt"), encode::ScreenText(screen_));
  EXPECT_NE(read("0001.txt"), read("0002.txt"));
  screen_.setCursor({true, 5, 5, false});  // only the shown pixels change
  idle();
  EXPECT_EQ(trace.written(), 3);
}

}  // namespace
}  // namespace platform
