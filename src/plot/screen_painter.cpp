#include "plot/screen_painter.h"

#include <cmath>

namespace plot {
namespace {

constexpr int kColour = 1;
constexpr uint16_t kSolid = 0xFFFF;
constexpr uint16_t kFineThirdOctave = 0x8888;  // one pixel in four
constexpr uint16_t kFineOctave = 0x8080;       // one pixel in eight
constexpr uint16_t kFineVertical = 0xAAAA;     // every other pixel

void DrawGrid(ui::Screen& screen, double bandPositions, int divisions, bool octave) {
  // The fine lines are every 2 dB. The single-precision sum is what decides the
  // count (39 lines for 8 divisions, 29 for 6) and which lines are whole divisions.
  const float last = static_cast<float>(divisions) - 0.2f;
  for (float y = 0.2f; y <= last; y += 0.2f) {
    bool whole = std::fabs(y - std::round(y)) < 0.001f;
    uint16_t pattern = whole ? kSolid : (octave ? kFineOctave : kFineThirdOctave);
    screen.drawLine({0, y}, {bandPositions, y}, kColour, pattern);
  }
  const int step = octave ? 3 : 1;
  for (int x = octave ? 2 : 1; x <= core::kBandCount; x += step) {
    // Solid at the octave centres 31.5 Hz .. 16 kHz.
    uint16_t pattern = (x + 1) % 3 == 0 ? kSolid : kFineVertical;
    screen.drawLine({static_cast<double>(x), 0},
                    {static_cast<double>(x), static_cast<double>(divisions)}, kColour, pattern);
  }
}

void DrawTexts(ui::Screen& screen, const std::vector<PageText>& texts) {
  for (const PageText& text : texts) screen.drawText(text.column, text.row, text.text);
}

// Frame, grid, criteria curves and the texts under the measured curves, on a cleared
// screen.
void PaintFrame(const PageLayout& page, ui::Screen& screen) {
  const double right = page.bandPositions;
  const double top = page.divisions;
  screen.setWindow(0, 0, right, top);
  screen.drawBox({0, 0}, {right, top}, kColour);
  DrawGrid(screen, right, page.divisions, page.octaveData);

  screen.setWindow(0, page.dbBottom, right, page.dbTop);
  for (const criteria::CriteriaLine& line : page.criteriaLines) {
    if (line.points.empty()) continue;
    screen.setPixel(line.points.front(), kColour);
    for (size_t i = 1; i < line.points.size(); ++i) {
      screen.drawLine(line.points[i - 1], line.points[i], kColour, line.pattern);
    }
  }
  // Each text blanks its cells, so a name stays readable where a curve passes under it.
  DrawTexts(screen, page.underTexts);
}

}  // namespace

void PaintScreen(const PageLayout& page, ui::Screen& screen) {
  screen.clear();
  const bool nic = page.mode == core::kModeNic;
  screen.setClip({kPlotLeft, kPlotTop, kPlotRight, nic ? kPlotBottomNic : kPlotBottom});
  PaintFrame(page, screen);
  for (const PageCurve& curve : page.curves) PaintCurve(screen, curve.layout);
  DrawTexts(screen, page.texts);
  screen.resetClip();
}

}  // namespace plot
