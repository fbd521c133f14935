#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/program_state.h"
#include "encode/screen_image.h"
#include "platform/image_files.h"
#include "platform/platform_test_support.h"
#include "reports/reports.h"
#include "support/fake_backend.h"
#include "ui/toolkit.h"

namespace reports {
namespace {

// The fake backend, also recording each change of the pointer's visibility.
class PointerBackend : public ui::testing::FakeBackend {
 public:
  void setPointerVisible(bool visible) override { pointer.push_back(visible); }
  std::vector<bool> pointer;
};

class PrintPlotTest : public platform::testing::TempFolder {
 protected:
  void SetUp() override {
    TempFolder::SetUp();
    console.setBackend(&backend);
    kit.DefineBorder(10, {7, 187, 205, 200, 188, 205, 186, 186, 181, 198});
    // Something on the screen to print: a frame, a line and text.
    screen.drawBox({0, 8}, {639, 199}, 1);
    screen.drawLine({10, 190}, {630, 20}, 1);
    screen.drawText(3, 2, "RK77 plot");
    state.firstCurve.header.fileName = "ROOM1.MEM";
  }

  ui::Screen screen;
  ui::Console console{screen};
  PointerBackend backend;
  ui::Toolkit kit{console};
  core::ProgramState state{kit};
};

TEST_F(PrintPlotTest, NoFirstCurvePrintsNothing) {
  state.settings.printer = "file:" + path("plot.png");
  auto before = screen.pixels();
  PrintPlot(state);
  EXPECT_TRUE(files().empty());
  EXPECT_TRUE(backend.pointer.empty());
  EXPECT_EQ(screen.pixels(), before);
}

TEST_F(PrintPlotTest, PrintsTheScreenAsItStandsWithThePointerHiddenMeanwhile) {
  state.firstCurve.header.active = core::kTrue;
  state.settings.printer = "file:" + path("plot.png");
  // A text cursor on the screen is not part of the picture.
  screen.setCursor({true, 5, 5, false});
  auto before = screen.pixels();
  ASSERT_EQ(platform::WriteScreenPng(screen, path("expected.png"), true).message(), "");
  std::string shown;
  backend.add([&shown, this](ui::Console& c) {
    for (int row = 1; row <= ui::kScreenRows; ++row)
      for (int column = 1; column <= ui::kScreenColumns; ++column)
        shown += static_cast<char>(screen.code(column, row));
    c.pushKey(13);
  });

  PrintPlot(state);

  EXPECT_EQ(read("plot.png"), read("expected.png"));
  EXPECT_EQ(backend.pointer, (std::vector<bool>{false, true}));
  EXPECT_EQ(screen.pixels(), before);  // not redrawn; the message box gave back the screen
  EXPECT_EQ(backend.waits(), 1);       // the message saying where the print went
  EXPECT_NE(shown.find(" Printed to file "), std::string::npos) << shown;
  EXPECT_NE(shown.find("/plot.png."), std::string::npos) << shown;
}

TEST_F(PrintPlotTest, AFailedPrintSaysWhyAndGivesTheScreenBack) {
  state.firstCurve.header.active = core::kTrue;
  state.settings.printer = "file:" + path("no-such-folder/plot.pdf");
  auto before = screen.pixels();
  std::string shown;
  backend.add([&shown, this](ui::Console& c) {
    for (int row = 1; row <= ui::kScreenRows; ++row)
      for (int column = 1; column <= ui::kScreenColumns; ++column)
        shown += static_cast<char>(screen.code(column, row));
    c.pushKey(13);
  });

  PrintPlot(state);

  EXPECT_NE(shown.find("Unable to print to file"), std::string::npos) << shown;
  EXPECT_NE(shown.find("plot.pdf"), std::string::npos) << shown;
  EXPECT_EQ(screen.pixels(), before);
  EXPECT_EQ(backend.pointer, (std::vector<bool>{false, true}));
  EXPECT_TRUE(files().empty());
}

// Text written over a painted page since (a key the menu bar did not know) is not part
// of the page: the print is the page as it was painted.
TEST_F(PrintPlotTest, PrintsThePageAsPaintedWithoutTextWrittenOverItSince) {
  state.firstCurve.header.active = core::kTrue;
  state.settings.printer = "file:" + path("plot.png");
  ASSERT_EQ(platform::WriteScreenPng(screen, path("expected.png"), true).message(), "");
  state.pagePicture = screen.saveArea(ui::CellRect{});
  screen.drawText(2, 4, "Unrecognized Menu Key -  27      ");
  backend.key(13);

  PrintPlot(state);

  EXPECT_EQ(read("plot.png"), read("expected.png"));
}

}  // namespace
}  // namespace reports
