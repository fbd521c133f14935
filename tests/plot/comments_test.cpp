#include <gtest/gtest.h>

#include <functional>

#include "plot/plot_test_support.h"
#include "plot/title_block.h"
#include "support/room_curve.h"
#include "ui/keys.h"

namespace plot {
namespace {

using testing::RowText;
using testing::StepBackend;
using testing::TestPage;

// The form window's interior starts at screen column 3, row 2.
constexpr int kInteriorColumn = 3;
constexpr int kInteriorRow = 2;

using testing_support::RoomHeader;

struct CommentsFixture : ::testing::Test {
  TestPage page;
  core::GraphInfo& info = page.state.graphInfo;
  core::MemoryHeader header = RoomHeader();

  void SetUp() override {
    page.state.parameters.companyName1 = "Acme";
    page.state.parameters.companyName2 = "Lab 2";
  }
  void run() {
    EditComments(page.state, info, header);
    EXPECT_TRUE(page.backend.usedUp()) << "every scripted step was used";
  }
};

TEST_F(CommentsFixture, EscSavesUnchangedButMakesTheTextsTheUsers) {
  std::string row2, row7, row20;
  page.backend.add([&](ui::Console& c) {
    row2 = RowText(page.screen, kInteriorRow);
    row7 = RowText(page.screen, kInteriorRow + 5);
    row20 = RowText(page.screen, kInteriorRow + 18);
    c.pushKey(ui::kKeyEsc);
  });
  run();
  EXPECT_EQ(row2.substr(kInteriorColumn + 1, 30), "Company Title 1:Acme          ");
  EXPECT_EQ(row7.substr(kInteriorColumn + 1, 21), "Date :12/31/93 23:59 ");
  EXPECT_EQ(row20.substr(kInteriorColumn - 1, 21), "    F1 for help  To e");
  EXPECT_EQ(info.titleLinesSet, core::kTrue);
  EXPECT_EQ(info.notesSet, core::kTrue);
  EXPECT_EQ(info.graphId.view(), "ROOM13  ");
  EXPECT_EQ(info.companyTitle1.trimmed(), "Acme");
  EXPECT_EQ(info.notes[0].trimmed(), "Office, north wall");

  // Later redraws keep them even when the curve changes.
  header.fileName = "OTHER.MEM";
  header.note = "changed";
  RefreshAnnotations(header, info, page.state.parameters);
  EXPECT_EQ(info.graphId.view(), "ROOM13  ");
  EXPECT_EQ(info.notes[0].trimmed(), "Office, north wall");
}

TEST_F(CommentsFixture, FieldLoop) {
  using Script = std::function<void(StepBackend&)>;
  using Check = std::function<void(const core::GraphInfo&)>;
  struct Case {
    const char* name;
    Script script;
    Check check;
  };
  auto deleteAll = [](StepBackend& b, int n) {
    for (int i = 0; i < n; ++i) b.key(ui::kKeyDel);
  };
  const Case cases[] = {
      {"Enter moves to the next field",
       [](StepBackend& b) {
         b.key(ui::kKeyEnter);
         b.key(ui::kKeyDel);
         b.key(ui::kKeyEsc);
       },
       [](const core::GraphInfo& i) { EXPECT_EQ(i.companyTitle2.trimmed(), "ab 2"); }},
      {"Up from the first field wraps to the last note line",
       [](StepBackend& b) {
         b.key(ui::kKeyUp);
         b.type("x");
         b.key(ui::kKeyEsc);
       },
       [](const core::GraphInfo& i) { EXPECT_EQ(i.notes[2].trimmed(), "x"); }},
      {"graph id takes capitals and refuses other characters",
       [&](StepBackend& b) {
         b.key(ui::kKeyDown);
         b.key(ui::kKeyDown);
         deleteAll(b, 8);
         b.type("ab*c.d");
         b.key(ui::kKeyEsc);
       },
       [](const core::GraphInfo& i) { EXPECT_EQ(i.graphId.view(), "ABCD    "); }},
      {"a click on the fourth character of the date puts the cursor there",
       [](StepBackend& b) {
         b.click(kInteriorColumn + 8 + 3, kInteriorRow + 5);
         b.key(ui::kKeyDel);
         b.key(ui::kKeyEsc);
       },
       [](const core::GraphInfo& i) { EXPECT_EQ(i.graphDate.view(), "12/1/93 23:59 "); }},
      {"a click beside the fields keeps the field",
       [](StepBackend& b) {
         b.click(kInteriorColumn + 60, kInteriorRow + 3);
         b.key(ui::kKeyDel);
         b.key(ui::kKeyEsc);
       },
       [](const core::GraphInfo& i) { EXPECT_EQ(i.companyTitle1.trimmed(), "cme"); }},
      {"a click outside the window saves",
       [](StepBackend& b) {
         b.key(ui::kKeyDel);
         b.click(40, 24);
       },
       [](const core::GraphInfo& i) { EXPECT_EQ(i.companyTitle1.trimmed(), "cme"); }},
      {"another ending key starts again and loses the edits",
       [](StepBackend& b) {
         b.key(ui::kKeyDel);
         b.key(ui::kKeyPgDn);
         b.key(ui::kKeyEsc);
       },
       [](const core::GraphInfo& i) { EXPECT_EQ(i.companyTitle1.trimmed(), "Acme"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestPage fresh;
    fresh.state.parameters.companyName1 = "Acme";
    fresh.state.parameters.companyName2 = "Lab 2";
    c.script(fresh.backend);
    EditComments(fresh.state, fresh.state.graphInfo, header);
    EXPECT_TRUE(fresh.backend.usedUp());
    c.check(fresh.state.graphInfo);
  }
}

TEST_F(CommentsFixture, F1ShowsTwoHelpPagesThenTheSameField) {
  std::string page1, page2;
  page.backend.key(ui::kKeyDown);
  page.backend.key(ui::FunctionKey(1));
  page.backend.add([&](ui::Console& c) {
    page1 = RowText(page.screen, 5);
    c.pushKey('a');
  });
  page.backend.add([&](ui::Console& c) {
    page2 = RowText(page.screen, 5);
    c.pushKey(ui::kKeyEnter);
  });
  page.backend.key(ui::kKeyDel);
  page.backend.key(ui::kKeyEsc);
  run();
  EXPECT_NE(page1.find("General Help for WINPUT processing"), std::string::npos) << page1;
  EXPECT_NE(page2.find("For a quick placement of the cursor anywhere"), std::string::npos) << page2;
  EXPECT_EQ(info.companyTitle2.trimmed(), "ab 2") << "back in the second field";
  EXPECT_FALSE(page.kit.WindowOpen(ui::Window::CommentsHelp));
}

}  // namespace
}  // namespace plot
