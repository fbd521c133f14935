// The report figure as values: where the plot lies, the grid, the band names, the
// rating box, the curves' points and markers, the legend and the labels, checked
// against numbers worked by hand from the figure's design (a 1600 x 1200 figure with
// the plot 120 units in from the left, 110 from the right and 190 from top and
// bottom) rather than against the figure's own mapping.

#include "plot/figure_layout.h"

#include <gtest/gtest.h>

#include "support/room_page.h"

namespace plot {
namespace {

// A fixed width a character: `em` of the font's size.
TextMeasure FixedWidth(double em) {
  return [em](std::string_view utf8, encode::Font font) {
    return static_cast<double>(utf8.size()) * font.size * em;
  };
}

PageInput NcPage() {
  return testing_support::TwoRoomCurvesNcPage();
}

TEST(FigureLayout, PlotFrameAndGridInBandsAndDecibels) {
  const PageLayout page = LayOutPage(NcPage());
  ASSERT_EQ(page.dbBottom, 10);  // the NC page's window, 10 .. 90 dB
  ASSERT_EQ(page.dbTop, 90);
  const BandGraphFigure figure = LayOutBandGraph(page, {1600, 1200}, FixedWidth(0.5));
  const FigureFrame& f = figure.frame;
  EXPECT_EQ(f.left, 120);
  EXPECT_EQ(f.right, 1490);
  EXPECT_EQ(f.top, 190);
  EXPECT_EQ(f.bottom, 1010);
  // 1370 units across 30 band positions, 820 units over 80 dB.
  EXPECT_NEAR(f.map({14, 50}).x, 120 + 13.5 * 1370 / 30.0, 1e-9);
  EXPECT_NEAR(f.map({14, 50}).y, 1010 - 40 * 820 / 80.0, 1e-9);
  EXPECT_EQ(f.mapHeld({1, 1e30}).y, -1e6);

  // Thirds: a vertical at each of the 30 bands, the octave centres darker and wider.
  ASSERT_EQ(figure.bandLines.size(), 30u);
  const PlotLine& octave = figure.bandLines[13];  // 500 Hz, band 14
  EXPECT_EQ(octave.points, (std::vector<ui::Point>{{14, 90}, {14, 10}}));
  EXPECT_EQ(octave.width, 1.2);
  EXPECT_EQ(figure.bandLines[12].width, 0.8);  // 400 Hz
  // A line and a name every 10 dB, the name right-aligned 10 units left of the plot.
  ASSERT_EQ(figure.dbLines.size(), 9u);
  ASSERT_EQ(figure.dbNames.size(), 9u);
  EXPECT_EQ(figure.dbLines[4].points, (std::vector<ui::Point>{{0.5, 50}, {30.5, 50}}));
  EXPECT_EQ(figure.dbNames[4].text, "50");
  EXPECT_NEAR(figure.dbNames[4].at.x, 110, 1e-9);
  EXPECT_NEAR(figure.dbNames[4].at.y, 600 + 5, 1e-9);
  EXPECT_EQ(figure.dbNames[4].align, encode::Align::kRight);
}

// The band names: every third where "12.5k" fits nine tenths of a band's width
// (45.67 units at 1600 wide), else the octave centres alone in a larger font.
TEST(FigureLayout, BandNamesWhereTheyFit) {
  const PageLayout page = LayOutPage(NcPage());
  struct Case {
    double em;  // 5 characters at 12 units: 30 em units against 41.1
    size_t names;
    const char* first;
    double size;
  };
  const Case cases[] = {{0.6, 30, "25", 12}, {0.7, 10, "31.5", 15}};
  for (const Case& c : cases) {
    const BandGraphFigure figure = LayOutBandGraph(page, {1600, 1200}, FixedWidth(c.em));
    ASSERT_EQ(figure.bandNames.size(), c.names) << c.em;
    EXPECT_EQ(figure.bandNames.front().text, c.first) << c.em;
    EXPECT_EQ(figure.bandNames.front().font.size, c.size) << c.em;
    EXPECT_EQ(figure.bandNames.back().text, c.names == 30 ? "20k" : "16k") << c.em;
    // Centred under its band, 22 units below the plot.
    EXPECT_NEAR(figure.bandNames.back().at.y, 1032, 1e-9);
  }
}

TEST(FigureLayout, RatingBoxCurvesLegendAndLabels) {
  const PageLayout page = LayOutPage(NcPage());
  ASSERT_TRUE(page.rating);
  const BandGraphFigure figure = LayOutBandGraph(page, {1600, 1200}, FixedWidth(0.5));

  // RoomCurve(45) has 69 dB at 2 kHz, over NC-65's 64 + 3: the page rates it NC-70.
  // The rating without "This Data is", in a box 40 units in from the right whose width
  // is the text's (5 characters of 20 units at 40 units a character) and 40 more.
  ASSERT_TRUE(figure.rating);
  EXPECT_EQ(figure.rating->text.text, "NC-70");
  EXPECT_EQ(figure.rating->box, (encode::Box{1520 - 5 * 20, 24, 1560, 92}));
  EXPECT_EQ(figure.rating->text.at, (ui::Point{(1420 + 1560) / 2.0, 72}));
  EXPECT_TRUE(figure.rating->text.font.bold);

  // Two curves: the first solid with squares, the second dashed with circles, each
  // through the layout's own points in bands and dB.
  ASSERT_EQ(figure.curves.size(), 2u);
  EXPECT_FALSE(figure.curves[0].circles);
  EXPECT_TRUE(figure.curves[1].circles);
  EXPECT_EQ(figure.curves[0].runs.front().dash, encode::kSolid);
  EXPECT_EQ(figure.curves[1].runs.front().dash, (encode::Dash{12, 6}));
  EXPECT_TRUE(figure.curves[0].runs.front().roundJoins);
  // RoomCurve(45): band b at 45 + 4 (b mod 7). The screen's NC page starts the curve
  // where the NC curves start, at 63 Hz (band 5, 65 dB); the figure leaves no level
  // off, from 25 Hz (band 1, 49 dB) to 20 kHz (band 30, 53 dB).
  EXPECT_EQ(page.curves[0].layout.runs.front().front(), (ui::Point{5, 65}));
  EXPECT_EQ(figure.curves[0].markers.front(), (ui::Point{1, 49}));
  EXPECT_EQ(figure.curves[0].markers.back(), (ui::Point{30, 53}));
  // Reference curves stay thin and grey under the measured ones, each named.
  ASSERT_FALSE(figure.criteria.empty());
  EXPECT_EQ(figure.criteria.front().width, 1.2);

  // The two curves, then the reference curve the first is rated at, drawn heavier.
  ASSERT_EQ(figure.legend.size(), 3u);
  ASSERT_TRUE(page.rating);
  EXPECT_EQ(figure.legend[2].name.text, *page.rating + ", the criterion curve of the rating");
  EXPECT_EQ(figure.criteria.back().width, 3);
  EXPECT_EQ(
      figure.legend[0].name.text,
      "ROOM1.MEM   " + std::string(ui::Trim(page.info.graphId.shown())) + "   1993-12-31 23:59");
  EXPECT_EQ(figure.legend[0].from, (ui::Point{120, 1093}));
  EXPECT_EQ(figure.legend[1].name.at.y, 1098 + 26);
  ASSERT_TRUE(figure.notes);
  EXPECT_EQ(figure.notes->text, "Notes: Office, north wall");

  // The label at cell 40, 8: pixel 312, 64 of the screen's plot 143 .. 639 by
  // 4 .. 164, carried into the figure's 120 .. 1490 by 190 .. 1010.
  ASSERT_EQ(figure.labels.size(), 1u);
  EXPECT_EQ(figure.labels[0].text, "Fan noise");
  EXPECT_NEAR(figure.labels[0].at.x, 120 + 169 * 1370 / 496.0, 1e-9);
  EXPECT_NEAR(figure.labels[0].at.y, 190 + 60 * 820 / 160.0, 1e-9);
}

// A figure of another size scales its units; texts scale again by the text scale.
TEST(FigureLayout, SizeAndTextScale) {
  const PageLayout page = LayOutPage(NcPage());
  const BandGraphFigure figure = LayOutBandGraph(page, {800, 400, 1.6}, FixedWidth(0.5));
  // The smaller ratio, 400 / 1200, sets the scale.
  EXPECT_NEAR(figure.frame.left, 40, 1e-9);
  EXPECT_NEAR(figure.frame.right, 800 - 110 / 3.0, 1e-9);
  EXPECT_NEAR(figure.frame.bottom, 400 - 190 / 3.0, 1e-9);
  EXPECT_NEAR(figure.dbNames.front().font.size, 15 / 3.0 * 1.6, 1e-9);
  EXPECT_NEAR(figure.bandLines[13].width, 1.2 / 3.0, 1e-9);
}

}  // namespace
}  // namespace plot

namespace plot {
namespace {

// The figure heads the page with the company names whole (the parameters hold more
// than the title block's 14 characters), left of the rating box: at 26 units where they
// fit its 1360 units (1420 - 20 - 40), smaller down to 17 where they do not, then over
// up to three lines of 17, the last cut. Half a font size a character here: 13 units at
// 26, 8.5 at 17.
TEST(FigureLayout, CompanyNamesWholeWithinTheirRoom) {
  auto words = [](size_t count) {
    std::string text;
    for (size_t k = 0; k < count; ++k) text += (k ? " " : "") + std::string("Acoustics");
    return text;
  };
  struct Case {
    std::string first, second;
    bool ownTitle;      // the title block's lines are the user's ("Own title")
    std::string whole;  // the lines joined; empty: the last line is cut
    size_t lines;
    double size;  // of the first line
  };
  const Case cases[] = {
      {"Acme", "", false, "Acme", 1, 26},
      {"Harbour Acoustic Consultants Ltd", "Lab 2", false,
       "Harbour Acoustic Consultants Ltd  -  Lab 2", 1, 26},
      // 119 characters: 1547 units at 26, so 26 x 1360 / 1547.
      {words(12), "", false, words(12), 1, 26 * 1360 / (119 * 13.0)},
      // 299 characters: 2541.5 units at 17, two lines.
      {words(30), "", false, words(30), 2, 17},
      {words(100), "", false, "", 3, 17},
      {"Harbour Acoustic Consultants Ltd", "", true, "Own title", 1, 26},
  };
  for (const Case& c : cases) {
    PageInput input = NcPage();
    input.companyName1 = c.first;
    input.companyName2 = c.second;
    if (c.ownTitle) {
      input.info.titleLinesSet = core::kTrue;
      input.info.companyTitle1 = "Own title";
      input.info.companyTitle2 = "";
    }
    const BandGraphFigure figure =
        LayOutBandGraph(LayOutPage(input), {1600, 1200}, FixedWidth(0.5));
    std::vector<const FigureText*> company;
    for (const FigureText& text : figure.header) {
      if (text.text.starts_with("Graph ID:")) break;
      company.push_back(&text);
    }
    ASSERT_EQ(company.size(), c.lines) << c.whole;
    EXPECT_NEAR(company.front()->font.size, c.size, 1e-9) << c.whole;
    std::string joined;
    for (const FigureText* line : company) {
      joined += (joined.empty() ? "" : " ") + line->text;
      EXPECT_EQ(line->at.x, 40);
      EXPECT_LE(FixedWidth(0.5)(line->text, line->font), 1360 + 1e-9) << line->text;
    }
    if (!c.whole.empty())
      EXPECT_EQ(joined, c.whole);
    else
      EXPECT_TRUE(company.back()->text.ends_with("\u2026")) << company.back()->text;
    // The graph id's line lies under the last of them.
    const FigureText& id = figure.header[company.size()];
    EXPECT_GE(id.at.y - company.back()->at.y, 22) << c.whole;
  }
}

}  // namespace
}  // namespace plot
