#include "history/time_history_page.h"

#include <algorithm>
#include <cmath>

#include "core/format_number.h"
#include "core/screen_plot.h"

namespace history {
namespace {

// The graph page's plot rectangle, grid and scale places.
using core::kPlotBottom;
using core::kPlotLeft;
using core::kPlotRight;
using core::kPlotTop;
constexpr int kDivisions = 8;  // of 10 dB
constexpr int kDbPerDivision = 10;
constexpr int kDbLabelLastColumn = 17;
constexpr int kFrameScaleRow = 22;

constexpr uint16_t kSolid = 0xFFFF;
constexpr uint16_t kFine = 0x8888;           // one pixel in four
constexpr uint16_t kFineVertical = 0xAAAA;   // every other pixel
constexpr uint16_t kCursorPattern = 0xF0F0;  // dashes of four pixels

// The inner pixels of the plot, between its frame lines.
constexpr int kFirstX = kPlotLeft + 1;
constexpr int kLastX = kPlotRight - 1;
constexpr int kInnerWidth = kLastX - kFirstX + 1;

int PixelY(const TimeHistoryLayout& page, int32_t tenths) {
  const double bottom = page.scaleTop - kDivisions * kDbPerDivision;
  const double fraction = (tenths / 10.0 - bottom) / (kDivisions * kDbPerDivision);
  const double y = kPlotBottom - fraction * (kPlotBottom - kPlotTop);
  return static_cast<int>(std::lround(std::clamp(y, -1000.0, 1000.0)));
}

// A frame step of 1, 2 or 5 times a power of ten that gives at most `most` steps.
int TickStep(int frames, int most) {
  for (int power = 1;; power *= 10) {
    for (int m : {1, 2, 5}) {
      if (frames / (m * power) <= most) return m * power;
    }
  }
}

void DrawGrid(ui::Screen& screen, const TimeHistoryLayout& page) {
  screen.fillBox({kPlotLeft, kPlotTop}, {kPlotRight, kPlotBottom}, 0);
  screen.drawBox({kPlotLeft, kPlotTop}, {kPlotRight, kPlotBottom}, 1);
  // A fine line every 2 dB, solid every 10 dB, as the graph page's grid.
  for (int step = 1; step < kDivisions * 5; ++step) {
    int y = kPlotBottom - step * (kPlotBottom - kPlotTop) / (kDivisions * 5);
    screen.drawLine({kPlotLeft, static_cast<double>(y)}, {kPlotRight, static_cast<double>(y)}, 1,
                    step % 5 == 0 ? kSolid : kFine);
  }
  for (int frame : page.frameTicks) {
    double x = page.pixelOf(frame);
    screen.drawLine({x, kPlotTop}, {x, kPlotBottom}, 1, kFineVertical);
  }
}

void DrawScales(ui::Screen& screen, const TimeHistoryLayout& page) {
  for (int k = 0; k <= kDivisions / 2; ++k) {
    std::string text = std::to_string(page.scaleTop - 2 * k * kDbPerDivision);
    int width = std::max(3, static_cast<int>(text.size()));
    text.insert(0, static_cast<size_t>(width) - text.size(), ' ');
    screen.drawText(kDbLabelLastColumn - width + 1, 5 * k + 1, text);
  }
  int freeFrom = 19;  // labels never overlap: each starts after the last one ended
  for (int frame : page.frameTicks) {
    std::string text = std::to_string(frame);
    int column = page.pixelOf(frame) / ui::kCellSize + 1 - static_cast<int>(text.size()) / 2;
    column = std::min(column, ui::kScreenColumns + 1 - static_cast<int>(text.size()));
    if (column < freeFrom) continue;
    screen.drawText(column, kFrameScaleRow, text);
    freeFrom = column + static_cast<int>(text.size()) + 1;
  }
  screen.drawText(36, 23, "Frame Number");
}

void DrawTrace(ui::Screen& screen, const TimeHistoryLayout& page) {
  if (!page.columns.empty()) {
    for (const TimeHistoryLayout::Column& c : page.columns) {
      if (c.low == kNoLevel) continue;
      double x = c.x;
      screen.drawLine({x, static_cast<double>(PixelY(page, c.low))},
                      {x, static_cast<double>(PixelY(page, c.high))}, 1);
    }
    return;
  }
  // Few frames: a line from each active frame to the next; a lone active frame
  // between inactive ones is a point.
  for (int frame = page.range.first; frame <= page.range.last; ++frame) {
    int32_t level = page.levelOf(frame);
    if (level == kNoLevel) continue;
    ui::Point here{static_cast<double>(page.pixelOf(frame)),
                   static_cast<double>(PixelY(page, level))};
    bool joined = false;
    if (frame > page.range.first && page.levelOf(frame - 1) != kNoLevel) {
      screen.drawLine({static_cast<double>(page.pixelOf(frame - 1)),
                       static_cast<double>(PixelY(page, page.levelOf(frame - 1)))},
                      here, 1);
      joined = true;
    }
    bool nextActive = frame < page.range.last && page.levelOf(frame + 1) != kNoLevel;
    if (!joined && !nextActive) screen.setPixel(here, 1);
  }
}

std::string Line(const char* name, double value) {
  return std::string(name) + core::FormatNumber("###.#", static_cast<float>(value)) + " dB";
}

std::string Count(const char* name, int value) {
  std::string number = std::to_string(value);
  std::string text = name;
  text.resize(std::max<size_t>(text.size() + 1, 14 - number.size()), ' ');
  return text + number;
}

void DrawStatistics(ui::Screen& screen, const TimeHistoryLayout& page, int cursor) {
  const LevelStatistics& s = page.statistics;
  screen.drawText(1, 1, "Tesk RK77");
  screen.drawText(1, 3, "Time History");
  screen.drawText(1, 4, page.fileName.substr(0, 14));
  screen.drawText(1, 5, "Frames " + RangeText(page.range));
  screen.drawText(
      1, 6,
      page.band == 0
          ? std::string("Overall Level")
          : std::string(core::bandFrequencies[static_cast<size_t>(page.band)]) + " Hz Band");
  screen.drawText(1, 8, Line("Leq  ", s.leq));
  screen.drawText(1, 9, Line("Lmax ", s.lmax));
  screen.drawText(1, 10, Line("Lmin ", s.lmin));
  screen.drawText(1, 11, Line("L10  ", s.l10));
  screen.drawText(1, 12, Line("L50  ", s.l50));
  screen.drawText(1, 13, Line("L90  ", s.l90));
  screen.drawText(1, 15, Count("Counted", s.frames));
  screen.drawText(1, 16, Count("Inactive", s.inactive));
  if (page.band != 0) screen.drawText(1, 17, Count("Empty", s.empty));
  screen.drawText(1, 18, "Cursor:");
  screen.drawText(1, 19, CursorFrameText(cursor));
  screen.drawText(1, 20, CursorLevelText(page, cursor));
  screen.drawText(1, 24, "Left/Right Home End PgUp/PgDn: move   Enter: show the frame   Esc: back");
}

}  // namespace

int TimeHistoryLayout::pixelOf(int frame) const {
  if (range.last == range.first) return (kFirstX + kLastX) / 2;
  const double t = static_cast<double>(frame - range.first) / (range.last - range.first);
  return kFirstX + static_cast<int>(std::lround(t * (kInnerWidth - 1)));
}

int TimeHistoryLayout::frameAt(int x) const {
  if (range.last == range.first) return range.first;
  const double t = static_cast<double>(x - kFirstX) / (kInnerWidth - 1);
  int frame = range.first + static_cast<int>(std::lround(t * (range.last - range.first)));
  return std::clamp(frame, range.first, range.last);
}

TimeHistoryLayout LayOutTimeHistory(const RecordSeries& series, FrameRange range, int band,
                                    const LevelStatistics& statistics, std::string fileName) {
  TimeHistoryLayout page;
  page.fileName = std::move(fileName);
  page.range = range;
  page.band = band;
  page.statistics = statistics;
  page.levels.reserve(static_cast<size_t>(page.frameCount()));
  for (int frame = range.first; frame <= range.last; ++frame) {
    const SeriesFrame& f = series.frames[static_cast<size_t>(frame - 1)];
    const int32_t level = f.active ? TenthsOfLevel(f.level(band)) : kNoLevel;
    page.levels.push_back(level);
    page.active.push_back(f.active);
  }
  // The scale of the graph page: 80 dB at the top, raised in steps of 10 dB so that the
  // loudest frame stays at least 5 dB below the top.
  page.scaleTop = std::max(80, static_cast<int>(std::ceil((statistics.lmax + 5.0) / 10.0)) * 10);
  page.scaleTop = std::min(page.scaleTop, 100000);

  if (page.frameCount() > kInnerWidth) {
    page.columns.resize(kInnerWidth);
    for (int k = 0; k < kInnerWidth; ++k) page.columns[static_cast<size_t>(k)].x = kFirstX + k;
    for (int frame = range.first; frame <= range.last; ++frame) {
      int32_t level = page.levelOf(frame);
      if (level == kNoLevel) continue;
      auto& c = page.columns[static_cast<size_t>(page.pixelOf(frame) - kFirstX)];
      c.low = c.low == kNoLevel ? level : std::min(c.low, level);
      c.high = c.high == kNoLevel ? level : std::max(c.high, level);
    }
    // Join each column to the one before it.
    int32_t before = kNoLevel;
    for (auto& c : page.columns) {
      if (c.low == kNoLevel) {
        before = kNoLevel;
        continue;
      }
      int32_t low = c.low, high = c.high;
      if (before != kNoLevel) {
        c.low = std::min(c.low, before);
        c.high = std::max(c.high, before);
      }
      before = (low + high) / 2;
    }
  }
  const int step = TickStep(page.frameCount(), 10);
  for (int frame = (range.first + step - 1) / step * step; frame <= range.last; frame += step) {
    if (frame >= range.first) page.frameTicks.push_back(frame);
  }
  if (page.frameTicks.empty() || page.frameTicks.front() != range.first)
    page.frameTicks.insert(page.frameTicks.begin(), range.first);
  return page;
}

bool OnTimeHistoryPlot(int x, int y) {
  return x >= kPlotLeft && x <= kPlotRight && y >= kPlotTop && y <= kPlotBottom;
}

void PaintTimeHistory(const TimeHistoryLayout& page, int cursor, ui::Screen& screen) {
  screen.clear();
  screen.setClip({kPlotLeft, kPlotTop, kPlotRight, kPlotBottom});
  DrawGrid(screen, page);
  DrawTrace(screen, page);
  // The cursor: a dashed line through the frame and a box round its level.
  double x = page.pixelOf(cursor);
  screen.drawLine({x, kPlotTop}, {x, kPlotBottom}, 1, kCursorPattern);
  if (int32_t level = page.levelOf(cursor); level != kNoLevel) {
    double y = PixelY(page, level);
    screen.drawBox({x - 3, y - 2}, {x + 3, y + 2}, 1);
  }
  screen.resetClip();
  DrawScales(screen, page);
  DrawStatistics(screen, page, cursor);
}

std::string CursorFrameText(int cursor) {
  return "Frame " + std::to_string(cursor);
}

std::string CursorLevelText(const TimeHistoryLayout& page, int cursor) {
  int32_t level = page.levelOf(cursor);
  if (!page.active[static_cast<size_t>(cursor - page.range.first)]) return "Level inactive";
  if (level == kNoLevel) return "Level none";
  return "Level" + core::FormatNumber("####.#", static_cast<float>(level / 10.0)) + " dB";
}

}  // namespace history
