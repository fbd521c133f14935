#include "platform/options.h"

#include <gtest/gtest.h>

#include <map>

namespace platform {
namespace {

using Env = std::map<std::string, std::string>;

base::Outcome<Options> Parse(std::vector<std::string> args, const Env& env = {}) {
  return ParseOptions(args, [&env](const char* name) -> const char* {
    auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  });
}

Options Good(std::vector<std::string> args, const Env& env = {}) {
  auto parsed = Parse(args, env);
  if (!parsed) {
    ADD_FAILURE() << parsed.message();
    return {};
  }
  return parsed.value();
}

TEST(OptionsTest, DefaultsWithoutArgumentsOrEnvironment) {
  Options o = Good({});
  EXPECT_FALSE(o.headless);
  EXPECT_EQ(o.shotsDir, ".");
  EXPECT_EQ(o.traceDir, "");
  EXPECT_EQ(o.commandTail, "");
  // The system's own names: /dev/ttyS0 and /dev/ttyS1, COM1 and COM2 on Windows.
  EXPECT_EQ(o.settings.com1Device, kDefaultCom1);
  EXPECT_EQ(o.settings.com2Device, kDefaultCom2);
  EXPECT_EQ(o.settings.printer, "");
  EXPECT_EQ(o.settings.fontPath, kDefaultFont);
  EXPECT_EQ(o.settings.fontSource, "default");
}

TEST(OptionsTest, HeadlessRunWithCommandTailBetweenOptions) {
  Options o =
      Good({"com2", "--headless", "--script", "s.txt", "--shots=out", "fast", "--trace", "tr"});
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.scriptPath, "s.txt");
  EXPECT_EQ(o.shotsDir, "out");
  EXPECT_EQ(o.traceDir, "tr");
  EXPECT_EQ(o.commandTail, "com2 fast");
}

TEST(OptionsTest, OptionsOverrideTheEnvironment) {
  Env env{{"RK77_COM1", "/dev/ttyUSB0"},
          {"RK77_COM2", "/dev/pts/7"},
          {"RK77_PRINTER", "file:/tmp/p.txt"},
          {"RK77_FONT", "/f/env.psf"}};
  Options fromEnv = Good({}, env);
  EXPECT_EQ(fromEnv.settings.com1Device, "/dev/ttyUSB0");
  EXPECT_EQ(fromEnv.settings.com2Device, "/dev/pts/7");
  EXPECT_EQ(fromEnv.settings.printer, "file:/tmp/p.txt");
  EXPECT_EQ(fromEnv.settings.fontPath, "/f/env.psf");
  EXPECT_EQ(fromEnv.settings.fontSource, "RK77_FONT");

  Options given = Good({"--com1=/dev/a", "--com2", "/dev/b", "--font=/f/opt.psf"}, env);
  EXPECT_EQ(given.settings.com1Device, "/dev/a");
  EXPECT_EQ(given.settings.com2Device, "/dev/b");
  EXPECT_EQ(given.settings.fontPath, "/f/opt.psf");
  EXPECT_EQ(given.settings.fontSource, "--font");

  Options emptyVariable = Good({}, {{"RK77_COM1", ""}});
  EXPECT_EQ(emptyVariable.settings.com1Device, kDefaultCom1);
}

// The serial link's clock rate (test runs shorten the link's time-outs with it).
TEST(OptionsTest, LinkClockRate) {
  EXPECT_EQ(Good({}).settings.linkClockRate, 1.0);
  EXPECT_EQ(Good({}, {{"RK77_LINK_CLOCK_RATE", "10"}}).settings.linkClockRate, 10.0);
  for (const char* bad : {"0", "-5", "fast", "10x", "5000"}) {
    auto parsed = Parse({}, {{"RK77_LINK_CLOCK_RATE", bad}});
    ASSERT_FALSE(parsed) << bad;
    EXPECT_EQ(parsed.message(), "RK77_LINK_CLOCK_RATE must be a number from 1 to 1000");
  }
}

// Asking for help or the version wins over an otherwise incomplete command line.
TEST(OptionsTest, HelpAndVersion) {
  struct Case {
    std::vector<std::string> args;
    bool help, version;
  };
  const Case cases[] = {
      {{"-h"}, true, false},
      {{"--help", "--headless"}, true, false},
      {{"--version"}, false, true},
      {{"--headless", "--version"}, false, true},
  };
  for (const Case& c : cases) {
    Options o = Good(c.args);
    EXPECT_EQ(o.help, c.help) << c.args[0];
    EXPECT_EQ(o.version, c.version) << c.args[0];
    EXPECT_EQ(o.commandTail, "") << c.args[0];
  }
}

TEST(OptionsTest, UsageNamesEveryScriptLine) {
  std::string usage = UsageText();
  for (const char* word : {"key NAME", "type TEXT", "click COL ROW", "clickpx X Y", "move X Y",
                           "press", "release", "wheel N", "close", "wait SECONDS", "shot NAME",
                           "alt-LETTER", "shift-tab", "ctrl-end", "--version", "-h, --help"}) {
    EXPECT_NE(usage.find(word), std::string::npos) << word;
  }
}

TEST(OptionsTest, BadCommandLinesSayWhatIsWrong) {
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  const Case cases[] = {
      {{"--verbose"}, "unknown option --verbose"},
      {{"--com3=/dev/x"}, "unknown option --com3"},
      {{"--headless"}, "--headless needs --script"},
      {{"--script", "s.txt"}, "--headless"},
      {{"--headless", "--script"}, "--script needs a value"},
      {{"--com1="}, "--com1 needs a value"},
      {{"--headless", "--script", "s", "--shots"}, "--shots needs a value"},
  };
  for (const Case& c : cases) {
    auto parsed = Parse(c.args);
    ASSERT_FALSE(parsed) << c.says;
    EXPECT_NE(parsed.message().find(c.says), std::string::npos) << parsed.message();
  }
}

}  // namespace
}  // namespace platform
