#include <gtest/gtest.h>

#include "shell/commands.h"
#include "support/program_rig.h"
#include "ui/keys.h"

namespace shell {
namespace {

using core::testing::RowText;
using core::testing::TestProgram;

void LoadFirstCurve(core::ProgramState& state) {
  state.firstCurve.header.active = core::kTrue;
  state.firstCurve.header.fileName = "ROOM1.MEM";
  state.firstCurve.levels.fill(50.0f);
}

// Commands that are not allowed in the present state do nothing but say why in a
// message box, which gives the screen back; a code that is no command does nothing.
TEST(DispatchCommand, CommandsNotAllowedSayWhyAndDoNothing) {
  struct Case {
    const char* state;
    bool firstLoaded;
    std::vector<int> codes;
    const char* message;
  };
  const Case cases[] = {
      {"no curve",
       false,
       {13, 15, 21, 22, 23, 24, 35, 41, 42, 43, 44, 46, 51, 52},
       " No curve is loaded. Press Enter or Return to Continue!"},
      {"first curve only", true, {35, 46}, " No second curve is loaded."},
      {"first curve only", true, {52}, " No label is on the graph."},
  };
  for (const Case& c : cases) {
    for (int code : c.codes) {
      TestProgram p;
      if (c.firstLoaded) LoadFirstCurve(p.state);
      const auto before = p.screen.pixels();
      std::string shown;
      p.backend.add([&](ui::Console& console) {
        for (int row = 1; row <= ui::kScreenRows; ++row) shown += RowText(p.screen, row);
        console.pushKey(ui::kKeyEnter);
      });
      EXPECT_NO_THROW(DispatchCommand(p.state, code)) << c.state << ", code " << code;
      EXPECT_TRUE(p.backend.usedUp()) << c.state << ", code " << code;
      EXPECT_NE(shown.find(c.message), std::string::npos) << c.state << ", code " << code;
      EXPECT_EQ(p.screen.pixels(), before) << c.state << ", code " << code;
      EXPECT_EQ(p.state.graphInfo.graphMode, 0) << c.state << ", code " << code;
    }
  }
  TestProgram p;  // no scripted input: any wait ends the run
  uint64_t before = p.screen.version();
  EXPECT_NO_THROW(DispatchCommand(p.state, 99));
  EXPECT_EQ(p.screen.version(), before);
}

TEST(DispatchCommand, DeleteSecondCurveWithNothingLoadedOnlyClearsTheFlag) {
  TestProgram p;
  p.state.secondCurve.header.active = core::kTrue;
  uint64_t before = p.screen.version();
  DispatchCommand(p.state, 45);
  EXPECT_FALSE(p.state.secondCurve.isActive());
  EXPECT_EQ(p.screen.version(), before);
}

TEST(DispatchCommand, NicNeedsBothCurvesThenShowsTheGraph) {
  TestProgram p;
  LoadFirstCurve(p.state);
  p.state.secondCurve = p.state.firstCurve;
  p.backend.key('x');  // dismisses the graph
  DispatchCommand(p.state, 35);
  EXPECT_EQ(p.state.graphInfo.graphMode, core::kModeNic);
  EXPECT_EQ(p.state.lastKey, "x");
}

TEST(DispatchCommand, GraphCommandWithoutCurveAndChooserLeftDrawsNothing) {
  for (int code : {31, 32, 33, 34}) {
    TestProgram p;
    p.state.graphInfo.graphMode = core::kModeNr;
    p.state.parameters.dataDirectory = "/nonexistent-rk77-folder\\";
    p.backend.key(ui::kKeyEnter);  // dismisses " NO Files Found in ..."
    DispatchCommand(p.state, code);
    EXPECT_EQ(p.state.graphInfo.graphMode, core::kModeNr) << code;
    EXPECT_EQ(RowText(p.screen, 1).find("Tesk RK77"), std::string::npos) << "no page drawn";
  }
}

TEST(DispatchCommand, NormalBlanksTheRatingSoTheRatingLineGoes) {
  TestProgram p;
  LoadFirstCurve(p.state);
  p.state.firstCurve.header.dataTag = "NC-35";
  p.state.graphInfo.graphMode = core::kModeNc;
  p.backend.key('x');
  DispatchCommand(p.state, 31);
  EXPECT_EQ(p.state.graphInfo.graphMode, core::kModeNormal);
  EXPECT_EQ(p.state.firstCurve.header.dataTag.trimmed(), "");
  EXPECT_EQ(RowText(p.screen, 20).find("This Data is"), std::string::npos);
}

// Show Tabular: one table a key, the second curve's after the first, then the screen
// under the work window comes back; in NIC mode only the NIC table.
TEST(DispatchCommand, ShowTabularShowsEachTableUntilAKey) {
  TestProgram p;
  LoadFirstCurve(p.state);
  p.state.secondCurve = p.state.firstCurve;
  p.state.secondCurve.header.fileName = "ROOM2.MEM";
  p.screen.drawText(1, 3, "under the window");
  std::vector<std::string> shown;
  auto see = [&](ui::Console&) { shown.push_back(RowText(p.screen, 3)); };
  for (int table = 0; table < 2; ++table) {
    p.backend.add(see);
    p.backend.key('x');
  }
  DispatchCommand(p.state, 22);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].substr(1, 28), "Tabular Data for - ROOM1.MEM");
  EXPECT_EQ(shown[1].substr(1, 28), "Tabular Data for - ROOM2.MEM");
  EXPECT_EQ(RowText(p.screen, 3).substr(0, 16), "under the window");

  p.state.graphInfo.graphMode = core::kModeNic;
  shown.clear();
  p.backend.add(see);
  p.backend.key('x');
  DispatchCommand(p.state, 22);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].substr(1, 27), "NIC Tabular Data for Job - ");
}

TEST(CommandLoop, KeysTheBarDoesNotUseAreReportedAtRowFour) {
  TestProgram p;
  p.backend.key(ui::kKeyEsc);
  p.backend.key(ui::FunctionKey(9));
  p.backend.key('z');
  try {
    RunMainProgram(p.state);
  } catch (const ui::EndOfRun& end) {
    EXPECT_EQ(end.status, 3);
  }
  EXPECT_EQ(RowText(p.screen, 4).substr(1, 30), "Unrecognized Menu Key -  122  ");
}

// The message stays while the bar is polled and is gone when the next command starts:
// what lay under it is back (here, the menu bar's help is chosen with F1 and closed,
// giving back the screen as the command found it).
TEST(CommandLoop, TheKeyMessageGoesWhenTheNextCommandStarts) {
  TestProgram p;
  p.backend.key(ui::kKeyEsc);
  std::string during;
  p.backend.add([&](ui::Console& console) {
    during = RowText(p.screen, 4);
    console.pushKey(ui::kKeyF1);
  });
  std::string help;
  p.backend.add([&](ui::Console& console) {
    help = RowText(p.screen, 3);
    console.pushKey(ui::kKeyEnter);  // leaves the help screen
  });
  std::string after;
  p.backend.add([&](ui::Console&) { after = RowText(p.screen, 4); });
  try {
    RunMainProgram(p.state);
  } catch (const ui::EndOfRun&) {
  }
  EXPECT_EQ(during.substr(1, 33), "Unrecognized Menu Key -  27      ");
  EXPECT_NE(help.find("RK77 Main Menu Help"), std::string::npos);
  EXPECT_EQ(after, std::string(80, ' '));
}

// A menu key that ends a graph page goes on to the bar: Alt+G opens the Graph menu at
// once, F10 the first menu.
TEST(CommandLoop, AMenuKeyOnAGraphPageGoesOnToTheBar) {
  for (int key : {ui::AltKeyCode('G'), ui::kKeyF10}) {
    TestProgram p;
    p.backend.add([&](ui::Console& console) {
      LoadFirstCurve(p.state);
      console.pushKey(ui::AltKeyCode('G'));
      console.pushKey(ui::kKeyEnter);  // Graph > Normal: the page
    });
    p.backend.key(key);  // leaves the page
    std::string menu;
    p.backend.add([&](ui::Console&) { menu = RowText(p.screen, 3); });
    try {
      RunMainProgram(p.state);
    } catch (const ui::EndOfRun&) {
    }
    EXPECT_NE(menu.find(key == ui::kKeyF10 ? "Select Memory File" : "Normal"), std::string::npos)
        << key << ": " << menu;
  }
}

// With no curve loaded, the items whose commands may not run are shown dim; the others
// as usual.
TEST(CommandLoop, ItemsThatMayNotRunAreDim) {
  TestProgram p;
  std::vector<ui::TextStyle> styles;
  p.backend.key(ui::AltKeyCode('F'));
  p.backend.add([&](ui::Console&) {
    for (int row = 4; row <= 10; ++row) styles.push_back(p.screen.style(3, row));
  });
  try {
    RunMainProgram(p.state);
  } catch (const ui::EndOfRun& end) {
    EXPECT_EQ(end.status, 3);
  }
  using enum ui::TextStyle;
  // Select Record File, Save Plot, Get Plot, Print Plot, Transfer, LOTUS, Parameters.
  EXPECT_EQ(styles,
            (std::vector<ui::TextStyle>{kNormal, kDim, kNormal, kDim, kNormal, kNormal, kNormal}));
}

}  // namespace
}  // namespace shell
