#include "core/shared_screens.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/program_rig.h"
#include "ui/keys.h"

namespace core {
namespace {

using core::testing::TestProgram;

TEST(WaitKeyOrClick, ReturnsKeysAsTheProgramKeepsThem) {
  struct Case {
    int code;
    std::string expected;
  };
  const Case cases[] = {{'a', "a"}, {27, "\x1b"}, {ui::kKeyUp, std::string("\0H", 2)}};
  for (const Case& c : cases) {
    TestProgram p;
    p.backend.key(c.code);
    EXPECT_EQ(WaitKeyOrClick(p.state), c.expected) << c.code;
  }
}

TEST(WaitKeyOrClick, ClickCountsOnlyWhenMadeDuringTheWaitAndReleased) {
  TestProgram p;
  // A click made before the call is dropped.
  p.console.mouseButton(0, true);
  p.console.mouseButton(0, false);
  p.backend.nothing();
  p.backend.pressAt(100, 50);
  p.backend.nothing();
  p.backend.releaseButton();
  EXPECT_EQ(WaitKeyOrClick(p.state), "");
  // One wait before the press, one after it, one for the release.
  EXPECT_EQ(p.backend.waits(), 4);
  EXPECT_EQ(p.backend.lastLimit(), std::nullopt) << "a page on screen sleeps until input comes";
}

TEST(WaitKeyOrClick, ButtonHeldBeforeTheCallNeedsANewPress) {
  TestProgram p;
  p.console.mouseButton(0, true);  // held down when the wait starts
  p.backend.releaseButton();       // letting it go is not a click
  p.backend.key('k');
  EXPECT_EQ(WaitKeyOrClick(p.state), "k");
}

TEST(ChooseFile, ReportsAnEmptyOrMissingFolderByItsWholePath) {
  const std::string here = std::filesystem::current_path().string();
  const std::string empty = ::testing::TempDir() + "rk77-empty-data";
  std::filesystem::create_directories(empty);
  struct Case {
    std::string dataDirectory;
    std::string message;
  };
  const Case cases[] = {
      {"/nonexistent-rk77-folder\\",
       " NO Files Found in /nonexistent-rk77-folder (there is no such folder)!"},
      {empty + "\\", " NO Files Found in " + empty + "!"},
      {"", " NO Files Found in " + here + "!"},
      {".\\", " NO Files Found in " + here + "!"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NoFilesMessage(c.dataDirectory + "*.ZZ9"), c.message) << c.dataDirectory;
  }

  TestProgram p;
  p.state.parameters.dataDirectory = "/nonexistent-rk77-folder\\";
  std::string shown;
  p.backend.add([&](ui::Console&) {
    for (int row = 1; row <= ui::kScreenRows; ++row) shown += core::testing::RowText(p.screen, row);
  });
  p.backend.key(ui::kKeyEnter);  // dismisses the message box
  EXPECT_EQ(ChooseFile(p.state, "Select File", "*.m*"), "");
  EXPECT_NE(shown.find("NO Files Found in /nonexistent-rk77-folder"), std::string::npos) << shown;
}

TEST(PickFromList, LeavingWithoutChoiceGivesMinusOne) {
  TestProgram p;
  p.state.nameList[0] = " Memory 0 - Note: a";
  p.state.nameList[1] = " Memory 1 - Note: b ";
  p.backend.key(ui::kKeyEsc);
  int index = 7;
  EXPECT_EQ(PickFromList(p.state, 2, 60, "Pick", index), "");
  EXPECT_EQ(index, -1);

  p.backend.key(ui::kKeyDown);
  p.backend.key(ui::kKeyEnter);
  EXPECT_EQ(PickFromList(p.state, 2, 60, "Pick", index), "Memory 1 - Note: b");
  EXPECT_EQ(index, 1);
}

}  // namespace
}  // namespace core
