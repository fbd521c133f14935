// The report figure of real pages: its curves through the layout's points (read back
// from the SVG's path coordinates), its text searchable in the PDF, and render's
// report style writing each format.

#include <gtest/gtest.h>

#include <cmath>
#include <regex>

#include "batch/page_render.h"
#include "input/curve_input.h"
#include "plot/report_painter.h"
#include "support/batch_support.h"

namespace batch {
namespace {

using namespace batch::testing;

GraphPage SamplePage(const std::string& name) {
  input::LoadedInput loaded =
      input::LoadInput(input::ParseInputName((kSamples / name).string()), false);
  return loaded.curves.empty() ? GraphPage{} : loaded.curves.front().page;
}

// The point lists of the stroked, round-joined paths drawn in `colour` (the curves'
// lines; markers are filled, the grid and criteria lines are mitred).
std::vector<std::vector<ui::Point>> CurvePaths(const std::string& svg, const std::string& colour) {
  std::vector<std::vector<ui::Point>> paths;
  const std::string escaped = std::regex_replace(colour, std::regex(R"([()])"), R"(\$&)");
  const std::regex path("<path style=\"fill:none;[^\"]*stroke-linejoin:round;stroke:" + escaped +
                        ";[^\"]*\" d=\"([^\"]*)\"");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), path); it != std::sregex_iterator();
       ++it) {
    std::istringstream d((*it)[1].str());
    std::vector<ui::Point> points;
    std::string verb;
    ui::Point p;
    while (d >> verb >> p.x >> p.y) points.push_back(p);
    paths.push_back(points);
  }
  return paths;
}

TEST(ReportFigure, CurvesPassThroughTheLayoutsPoints) {
  struct Case {
    const char* name;
    std::string first, second;
    int16_t mode;
  };
  const Case cases[] = {
      {"normal, two curves", "OFFICE.MEM", "ROAD.MEM", core::kModeNormal},
      {"NC graph as saved", "OFFICENC.GRF", "", core::kModeNc},
      {"NIC", "SEND.MEM", "RECV.MEM", core::kModeNic},
  };
  const std::string colours[] = {"rgb(5%,25%,65%)", "rgb(80%,30%,5%)"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GraphPage page = SamplePage(c.first);
    if (!c.second.empty()) page.second = SamplePage(c.second).first;
    page.info.graphMode = c.mode;
    plot::PageLayout layout = plot::LayOutPage(PageInputOf(page, {}));
    core::Outcome<std::string> figure =
        plot::MakeReportFigure(layout, core::FigureFormat::kSvg, 1600);
    ASSERT_TRUE(figure) << figure.message();
    const std::string& svg = figure.value();
    // The figure of 1600 units is an 800 x 600 point SVG, half the design size: the plot
    // spans x 60 .. 745 (120 and 110 units in) for band positions 0.5 .. 30.5, and
    // y 95 .. 505 (190 units in) for the page's dB window.
    auto expectedAt = [&](ui::Point p) {
      return ui::Point{60 + (p.x - 0.5) * 685 / 30,
                       505 - (p.y - layout.dbBottom) * 410 / (layout.dbTop - layout.dbBottom)};
    };
    ASSERT_FALSE(layout.curves.empty());
    // Every reference curve of the page is drawn, thin and grey (55 %), mitred; the one
    // the curve is rated at in orange.
    size_t criteriaLines = 0;
    for (const criteria::CriteriaLine& line : layout.criteriaLines)
      criteriaLines += line.points.size() >= 2 ? 1 : 0;
    auto count = [&](const std::string& colour) {
      const std::regex stroke(R"re(<path style="fill:none;[^"]*stroke:)re" + colour + ";");
      return static_cast<size_t>(std::distance(std::sregex_iterator(svg.begin(), svg.end(), stroke),
                                               std::sregex_iterator()));
    };
    size_t rated = 0;
    for (const criteria::CriteriaLine& line : layout.criteriaLines)
      rated += layout.rating && line.points.size() >= 2 && ui::Trim(line.name) == *layout.rating;
    EXPECT_EQ(count(R"re(rgb\(55%,55%,55%\))re"), criteriaLines - rated);
    // The rated curve and its sample in the legend.
    EXPECT_EQ(count(R"re(rgb\(85%,35%,0%\))re"), 2 * rated);
    for (size_t k = 0; k < layout.curves.size(); ++k) {
      std::vector<std::vector<ui::Point>> drawn = CurvePaths(svg, colours[k]);
      const auto& runs = layout.curves[k].figure.runs;
      ASSERT_EQ(drawn.size(), runs.size()) << "curve " << k;
      for (size_t r = 0; r < runs.size(); ++r) {
        ASSERT_EQ(drawn[r].size(), runs[r].size());
        for (size_t i = 0; i < runs[r].size(); ++i) {
          ui::Point expected = expectedAt(runs[r][i]);
          EXPECT_NEAR(drawn[r][i].x, expected.x, 0.01) << "curve " << k << " point " << i;
          EXPECT_NEAR(drawn[r][i].y, expected.y, 0.01) << "curve " << k << " point " << i;
        }
      }
    }
  }
}

// render --style report in each format: a PDF whose words can be found, an SVG, and an
// antialiased PNG of 1600 x 1200 whose figure fills the frame.
TEST(ReportFigure, RenderWritesEachFormat) {
  TempFolder folder("report-figure");
  const std::string graph = (kSamples / "OFFICENC.GRF").string();
  for (const char* format : {"pdf", "svg", "png"}) {
    Ran ran = Batch(folder.path(),
                    {"render", graph, "-o", "out", "--style", "report", "--format", format});
    ASSERT_EQ(ran.status, 0) << format << ": " << ran.err;
  }
  Ran text = RunIn(folder.path(), "pdftotext", {"out/OFFICENC.pdf", "-"});
  ASSERT_EQ(text.status, 0) << text.err;
  for (const char* word : {"NC-40", "Graph ID: OFFICENC", "Frequency (Hz)", "Level (dB re 20 µPa)",
                           "NC-70", "OFFICE.MEM", "AHU rumble", "Noise Criteria Graph"}) {
    EXPECT_NE(text.out.find(word), std::string::npos) << word << " in\n" << text.out;
  }
  Ran info = RunIn(folder.path(), "pdfinfo", {"out/OFFICENC.pdf"});
  EXPECT_NE(info.out.find("800 x 600 pts"), std::string::npos) << info.out;
  EXPECT_NE(ReadWhole(folder / "out" / "OFFICENC.svg").find("<svg"), std::string::npos);

  Picture png = ReadPng(folder / "out" / "OFFICENC.png");
  ASSERT_EQ(png.width, 1600);
  ASSERT_EQ(png.height, 1200);
  // White ground, dark ink in each quarter of the plot, and grey levels between (the
  // edges are smoothed).
  int dark = 0, mid = 0;
  for (uint8_t g : png.grey) {
    dark += g < 0x40;
    mid += g > 0x40 && g < 0xC0;
  }
  EXPECT_GT(png.grey[0], 0xF0);
  EXPECT_GT(dark, 2000);
  EXPECT_GT(mid, 2000);
}

}  // namespace
}  // namespace batch
