#include "plot/screen_readout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/screen_plot.h"
#include "ui/text.h"

namespace plot {
namespace {

constexpr int kBandColumns = 9;  // "12500 Hz" and a blank
constexpr size_t kRowWidth = ui::kScreenColumns;
// Each band position is 16 pixels wide, band position 0 at the plot's left edge.
constexpr int kBandPixels = 16;

std::string Format(const char* format, double value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string LevelText(const std::optional<double>& level) {
  return level ? Format("%.1f dB", *level) : "no level";
}

std::string RightAligned(const std::string& text, size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

int PlotBottom(const PageLayout& page) {
  return page.mode == core::kModeNic ? core::kPlotBottomNic : core::kPlotBottom;
}

}  // namespace

std::optional<int> BandAtScreenPixel(const PageLayout& page, int x, int y) {
  if (x < core::kPlotLeft || x > core::kPlotRight || y < core::kPlotTop || y > PlotBottom(page))
    return std::nullopt;
  int band = static_cast<int>(std::lround(static_cast<double>(x - core::kPlotLeft) / kBandPixels));
  band = std::clamp(band, 1, core::kBandCount);
  // Octave data: the nearest octave centre (2, 5, ... 29).
  if (CursorOnOctaves(page)) band = StepBand(page, band + 1, 0);
  return band;
}

std::vector<std::string> ScreenReadoutRows(const BandReadout& readout) {
  size_t nameWidth = 0;
  for (const CurveReading& curve : readout.curves)
    nameWidth = std::max(nameWidth, curve.name.size());
  std::vector<std::string> rows;
  for (size_t i = 0; i < readout.curves.size(); ++i) {
    const CurveReading& curve = readout.curves[i];
    std::string row = ui::PadRight(i == 0 ? readout.bandName : "", kBandColumns);
    row += ui::PadRight(curve.name, nameWidth) + " " + RightAligned(LevelText(curve.level), 8);
    if (curve.lz && curve.la)
      row += "   LZ " + Format("%.1f", *curve.lz) + " LA " + Format("%.1f", *curve.la);
    rows.push_back(row);
  }
  if (!readout.criteriaName.empty()) {
    std::string criteria = readout.criteriaName + " " + LevelText(readout.criteriaLevel);
    if (readout.excess) criteria += ", excess " + Format("%+.1f dB", *readout.excess);
    if (rows.empty()) {
      rows.push_back(ui::PadRight(readout.bandName, kBandColumns) + criteria);
    } else if (rows.front().size() + 3 + criteria.size() <= kRowWidth) {
      rows.front() += "   " + criteria;
    } else {
      rows.insert(rows.begin(), ui::PadRight(readout.bandName, kBandColumns) + criteria);
      rows[1].replace(0, kBandColumns, std::string(kBandColumns, ' '));
    }
  }
  for (std::string& row : rows) row = ui::FitToWidth(row, kRowWidth);
  return rows;
}

void ScreenCursor::show(const PageLayout& page, int band) {
  hide();
  under_ = screen_.saveArea(ui::CellRect{});
  band_ = std::clamp(band, 1, core::kBandCount);
  // The mark: the pixel columns either side of the band's grid line are inverted across
  // the plot, so the grid line, the curves' markers and the points between them stay
  // readable inside it.
  const int x = core::kPlotLeft + kBandPixels * band_;
  for (int column : {x - 1, x + 1}) {
    if (column <= core::kPlotLeft || column >= core::kPlotRight) continue;
    for (int y = core::kPlotTop + 1; y < PlotBottom(page); ++y)
      screen_.setPixel({static_cast<double>(column), static_cast<double>(y)},
                       1 - screen_.pixel(column, y));
  }
  // The read-out on the bottom rows, a row a curve: on most pages the rows of the second
  // and third note lines, blank unless the user wrote them.
  std::vector<std::string> rows = ScreenReadoutRows(ReadBand(page, band_));
  int row = ui::kScreenRows - static_cast<int>(rows.size()) + 1;
  for (const std::string& text : rows) screen_.drawText(1, row++, text);
}

void ScreenCursor::hide() {
  if (!under_) return;
  screen_.restoreArea(*under_);
  under_.reset();
}

}  // namespace plot
