#include "core/confirm_new_file.h"

#include <gtest/gtest.h>

#include "support/data_folder.h"
#include "ui/keys.h"

namespace core {
namespace {

using ConfirmNewFile = testing::DataFolderTest;

TEST(FileNameWithExtension, TypedNamesBecomeFileNames) {
  struct Case {
    const char* typed;
    const char* expected;
  } cases[] = {
      {"AB.XYZ  ", "AB.GRF"}, {"room13  ", "ROOM13.GRF"},
      {"  b  ", "B.GRF"},     {"        ", ""},
      {".GRF", ""},           {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FileNameWithExtension(c.typed, ".GRF"), c.expected) << '"' << c.typed << '"';
  }
}

TEST_F(ConfirmNewFile, FreeNameAsksNothing) {
  std::string name = "NEW.GRF";
  EXPECT_TRUE(core::ConfirmNewFile(p_.state, name, "Graph"));
  EXPECT_EQ(name, "NEW.GRF");
  EXPECT_EQ(p_.backend.waits(), 0);
}

TEST_F(ConfirmNewFile, AnswersAbortOverwriteAndOthers) {
  Write("OLD.GRF", "x");
  struct Case {
    const char* keys;  // typed over the offered "A"
    bool expected;
  } cases[] = {{"", false}, {"a", false}, {"O", true}, {"o", true}, {"x", true}};
  for (const Case& c : cases) {
    p_.backend.type(c.keys);
    p_.backend.key(ui::kKeyEnter);
    std::string name = "OLD.GRF";
    EXPECT_EQ(core::ConfirmNewFile(p_.state, name, "Graph"), c.expected) << c.keys;
    EXPECT_EQ(name, "OLD.GRF");
  }
  std::string screen = testing::ScreenText(p_.screen);
  EXPECT_NE(screen.find("Graph File ALREADY exists on IBM system."), std::string::npos);
  EXPECT_NE(screen.find("'R' to Rename File,"), std::string::npos);
}

TEST_F(ConfirmNewFile, RenameAsksAgainUntilTheNameIsFree) {
  Write("OLD.PRN", "x");
  Write("TAKEN.PRN", "x");
  p_.backend.type("r");
  p_.backend.key(ui::kKeyEnter);
  p_.backend.type("taken.xls");
  p_.backend.key(ui::kKeyEnter);
  bool askedAgain = false;
  p_.backend.add([this, &askedAgain](ui::Console& c) {
    askedAgain = testing::ScreenText(p_.screen).find("IBM File ALREADY exists - Try again.") !=
                 std::string::npos;
    for (char ch : std::string(" site2 ")) c.pushKey(ch);
    c.pushKey(ui::kKeyEnter);
  });
  std::string name = "OLD.PRN";
  EXPECT_TRUE(core::ConfirmNewFile(p_.state, name, "Lotus"));
  EXPECT_TRUE(askedAgain);
  EXPECT_EQ(name, "SITE2.PRN");  // the extension of the name passed in
  EXPECT_NE(testing::ScreenText(p_.screen).find("Enter new IBM File Name for Lotus File :"),
            std::string::npos);
}

TEST_F(ConfirmNewFile, RenameToNothingOrToAPathWritesNothing) {
  Write("OLD.GRF", "x");
  p_.backend.type("R");
  p_.backend.key(ui::kKeyEnter);
  p_.backend.type("sub\\x");  // folder parts are refused and asked again
  p_.backend.key(ui::kKeyEnter);
  p_.backend.key(ui::kKeyEnter);  // then an empty name
  std::string name = "OLD.GRF";
  EXPECT_FALSE(core::ConfirmNewFile(p_.state, name, "Graph"));
  EXPECT_EQ(name, "OLD.GRF");
  EXPECT_NE(testing::ScreenText(p_.screen).find("Not a plain IBM File Name"), std::string::npos);
}

}  // namespace
}  // namespace core
