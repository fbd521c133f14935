#pragma once
// The time history page: the level of every frame of a record file against frame
// number, on the graph page's plot rectangle and grid, with the statistics where the
// title block stands and a cursor on one frame.
//
// The layout is decided once for a series (scale, the pixel column of each frame, the
// span of levels each column shows); painting it again for another cursor position
// only draws what was decided, so moving the cursor over 32767 frames stays quick.

#include <cstdint>
#include <string>
#include <vector>

#include "history/record_series.h"
#include "ui/screen.h"

namespace history {

struct TimeHistoryLayout {
  std::string fileName;
  FrameRange range;
  int band = 0;                 // 0: the overall level
  std::vector<int32_t> levels;  // a frame of the range each, tenths of a dB or kNoLevel
  std::vector<bool> active;     // a frame of the range each
  LevelStatistics statistics;
  int scaleTop = 80;  // dB at the top; the plot shows 80 dB below it

  // One pixel column of the plot: the frames drawn in it and the level span they draw
  // (joined to the column before so that the trace has no gaps between columns).
  struct Column {
    int x = 0;
    int32_t low = kNoLevel, high = kNoLevel;
  };
  std::vector<Column> columns;  // when there are more frames than columns
  std::vector<int> frameTicks;  // frames labelled under the plot

  int frameCount() const { return range.last - range.first + 1; }
  int32_t levelOf(int frame) const { return levels[static_cast<size_t>(frame - range.first)]; }
  int pixelOf(int frame) const;  // the pixel column of a frame
  int frameAt(int x) const;      // the frame nearest to a pixel column
};

// Lays out frames `range` of `series` (a range UsableRange accepts, with statistics
// `statistics` of the same quantity) for band `band` (0: overall level).
TimeHistoryLayout LayOutTimeHistory(const RecordSeries& series, FrameRange range, int band,
                                    const LevelStatistics& statistics, std::string fileName);

// True for a pixel of the screen inside the plot, where a click picks a frame.
bool OnTimeHistoryPlot(int x, int y);

// The whole page with the cursor on frame `cursor` of the layout's range.
void PaintTimeHistory(const TimeHistoryLayout& page, int cursor, ui::Screen& screen);

// The cursor read-out as the page shows it: "Frame 15", and "Level  69.8 dB",
// "Level inactive" or, for a band without a level in that frame, "Level none".
std::string CursorFrameText(int cursor);
std::string CursorLevelText(const TimeHistoryLayout& page, int cursor);

}  // namespace history
