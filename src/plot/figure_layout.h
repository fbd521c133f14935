#pragma once
// The report figure of a graph page decided as values: where the plot lies, every
// line in band positions and dB, every text as its final UTF-8 string with its font,
// colour and place. The band graph, the RC page and the NIC page are all this one
// figure of their page's layout. A painter maps the plot's units to drawing units and
// draws; it measures, decides and parses nothing.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "encode/pen.h"
#include "plot/page_layout.h"
#include "plot/text_wrap.h"

namespace plot {

// The figure's size in its drawing units: pixels of a PNG, points of a PDF or SVG.
struct FigureSize {
  double width = 1600, height = 1200;
  double textScale = 1;  // texts this much larger than the figure's size gives
  // On a report page whose own header names the company: the figure leaves out its
  // company line.
  bool pageHeader = false;
};

// Where the plot lies in the figure and how a plot point (band position, dB) maps
// into it: band positions run linearly, which is a logarithmic frequency axis, since
// the bands are a third of an octave apart.
struct FigureFrame {
  double left = 0, top = 0, right = 0, bottom = 0;
  double firstBand = 0.5, lastBand = 30.5;  // band positions at the left and right edges
  double dbBottom = 0, dbTop = 80;
  ui::Point map(ui::Point p) const;
  // map(), held within a million units of the figure so that an absurd level from a
  // damaged file still draws a line towards the edge it lies beyond.
  ui::Point mapHeld(ui::Point p) const;
  encode::Box box() const { return {left, top, right, bottom}; }
};

// A text at a point of the figure in drawing units.
struct FigureText {
  ui::Point at;  // the baseline point the alignment refers to
  std::string text;
  encode::Font font;
  encode::Rgb colour;
  encode::Align align = encode::Align::kLeft;
  bool operator==(const FigureText&) const = default;
};

// A line of the plot through points in band positions and dB; widths and dashes in
// drawing units.
struct PlotLine {
  std::vector<ui::Point> points;
  encode::Rgb colour;
  double width = 1;
  encode::Dash dash = encode::kSolid;
  bool roundJoins = false;  // a measured curve's
};

// A measured curve: its runs of joined points, then its markers at every point.
struct FigureCurve {
  std::vector<PlotLine> runs;
  std::vector<ui::Point> markers;  // band positions and dB
  bool circles = false;            // squares otherwise
  double markerHalf = 5;           // drawing units
};

// A legend entry: a sample of the curve's line in drawing units, and its name.
struct LegendEntry {
  ui::Point from, to;
  encode::Rgb colour;
  double width = 1;
  encode::Dash dash = encode::kSolid;
  FigureText name;
};

struct RatingBox {
  encode::Box box;
  double lineWidth = 3;
  FigureText text;  // "NC-40", "RC-35(R)", "NIC 44"
};

struct BandGraphFigure {
  FigureSize size;
  FigureFrame frame;
  std::vector<FigureText> header;  // company, graph id and date, job title
  std::optional<RatingBox> rating;
  std::vector<FigureText> titles;   // the criteria title
  std::vector<PlotLine> bandLines;  // the verticals, darker at the octave centres
  std::vector<PlotLine> dbLines;    // a line every 10 dB
  std::vector<FigureText> dbNames;  // beside each
  std::vector<FigureText> bandNames;
  std::vector<FigureText> axisNames;  // the frequency axis's, then the level axis's (upright)
  double frameWidth = 1.5;
  std::vector<PlotLine> criteria;  // clipped to the plot, under the curves
  std::vector<FigureCurve> curves;
  std::vector<FigureText> criteriaNames;
  std::vector<LegendEntry> legend;
  std::optional<FigureText> notes;
  std::vector<FigureText> labels;  // the user's labels, carried from their screen cells
};

// The pen's own measure, its font set as the text's.
TextMeasure MeasureWith(encode::Pen& pen);

// The figure's level axis: the page's top, raised to hold every level drawn (at most
// kMostFigureSpan dB over the bottom); `highest` is the highest level drawn, above the
// top only when even that span cannot hold it (the figure then says so).
inline constexpr double kMostFigureSpan = 200;
struct FigureScale {
  double dbTop;
  double highest;
};
FigureScale FigureScaleOf(const PageLayout& page);

BandGraphFigure LayOutBandGraph(const PageLayout& page, FigureSize size,
                                const TextMeasure& measure);

// Draws the figure with the pen: a white ground over 0 .. size, then every item in
// the order the layout lists them.
void PaintBandGraph(const BandGraphFigure& figure, encode::Pen& pen);

}  // namespace plot
