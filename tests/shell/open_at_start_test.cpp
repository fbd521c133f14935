#include <gtest/gtest.h>

#include "shell/commands.h"
#include "support/program_rig.h"
#include "ui/keys.h"

namespace shell {
namespace {

using core::testing::RowText;
using core::testing::TestProgram;

const std::string kSamples = std::string(RK77_SOURCE_DIR) + "/samples/";

// --open shows the memory, bank memory, record frame or graph file as the graph, and
// the window title names it; what cannot be opened is said in a message and nothing is loaded.
TEST(OpenAtStart, ShowsTheGraphAndNamesItInTheTitle) {
  struct Case {
    std::string argument;
    std::string title;    // empty: refused
    std::string graphId;  // on row 7 of the graph page
    std::string message;  // part of the message row when refused
  };
  const Case cases[] = {
      {"OFFICE.MEM", "RK77-PC - OFFICE.MEM", "OFFICE0", ""},
      {"SITE.MBK@3", "RK77-PC - SITE.MBK@3", "SITE3", ""},
      {"TRAFFIC.REC@2", "RK77-PC - TRAFFIC.REC@2", "TRAFFI2", ""},
      {"OFFICENC.GRF", "RK77-PC - OFFICENC.GRF", "OFFICENC", ""},
      {"SITE.MBK@6", "", "", "memory 6 is not active"},
      {"MISSING.MEM", "", "", "Cannot open MISSING.MEM: cannot read"},
  };
  for (const Case& c : cases) {
    TestProgram p;
    p.state.openAtStart = kSamples + c.argument;
    std::string shown;  // the screen at the first wait
    p.backend.add([&](ui::Console&) {
      for (int row = 1; row <= 25; ++row) shown += RowText(p.screen, row) + "\n";
    });
    p.backend.key(ui::kKeyEnter);
    OpenAtStart(p.state);
    if (c.title.empty()) {
      EXPECT_FALSE(p.state.firstCurve.isActive()) << c.argument;
      EXPECT_EQ(p.console.title(), "RK77-PC") << c.argument;
      EXPECT_NE(shown.find(c.message), std::string::npos) << c.argument << "\n" << shown;
    } else {
      EXPECT_TRUE(p.state.firstCurve.isActive()) << c.argument;
      EXPECT_EQ(p.console.title(), c.title) << c.argument;
      EXPECT_EQ(RowText(p.screen, 7).substr(0, c.graphId.size()), c.graphId) << c.argument;
    }
  }
}

}  // namespace
}  // namespace shell
