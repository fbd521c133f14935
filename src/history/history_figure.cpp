#include "history/history_figure.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/format_number.h"

namespace history {
namespace {

using encode::Align;
using encode::Rgb;

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kGrid{0.82, 0.82, 0.82};
constexpr Rgb kTrace{0.05, 0.25, 0.65};

// One statistic drawn as a horizontal line.
struct LevelLine {
  const char* name;
  double level;
  Rgb colour;
  double dash;  // 0: solid
};

double Scale(HistoryFigureSize size) {
  return std::min(size.width / 1600, size.height / 1200);
}

std::string Decibels(double value) {
  return core::DecimalText(value, 1);
}

class Figure {
 public:
  Figure(encode::Pen& pen, HistoryFigureSize size, const TimeHistoryLayout& page)
      : pen_(pen), s_(Scale(size)), page_(page) {
    left_ = 130 * s_;
    right_ = size.width - 190 * s_;
    top_ = 170 * s_;
    bottom_ = size.height - 150 * s_;
    dbTop_ = page.scaleTop;
    dbBottom_ = page.scaleTop - 80.0;
  }

  double x(double frame) const {
    const double first = page_.range.first, last = page_.range.last;
    if (last == first) return (left_ + right_) / 2;
    return left_ + (frame - first) / (last - first) * (right_ - left_);
  }
  double y(double db) const {
    double clamped = std::clamp(db, dbBottom_ - 1000, dbTop_ + 1000);
    return bottom_ - (clamped - dbBottom_) / (dbTop_ - dbBottom_) * (bottom_ - top_);
  }

  void colour(Rgb c) { pen_.colour(c); }
  void font(double size, bool bold = false) { pen_.font({size * s_, bold}); }
  void text(double px, double py, const std::string& utf8, Align align = Align::kLeft) {
    pen_.text({px, py}, utf8, align);
  }
  void line(double x0, double y0, double x1, double y1, double width, double dash = 0) {
    pen_.line({x0, y0}, {x1, y1}, width * s_,
              dash > 0 ? encode::Dash{dash * s_, dash * s_ / 2} : encode::kSolid);
  }

  void header(const std::string& fileName) {
    const LevelStatistics& st = page_.statistics;
    colour(kBlack);
    font(26, true);
    std::string what =
        page_.band == 0 ? "overall level" : std::string(core::BandHertz(page_.band)) + " Hz band";
    text(40 * s_, 55 * s_, "Time History  " + fileName + "  (" + what + ")");
    font(17);
    text(40 * s_, 92 * s_,
         "Frames " + RangeText(page_.range) + "     Leq " + Decibels(st.leq) + " dB     Lmax " +
             Decibels(st.lmax) + "     Lmin " + Decibels(st.lmin) + "     L10 " + Decibels(st.l10) +
             "     L50 " + Decibels(st.l50) + "     L90 " + Decibels(st.l90));
    text(40 * s_, 120 * s_,
         std::to_string(st.frames) + " frames counted, " + std::to_string(st.inactive) +
             " inactive skipped" +
             (page_.band != 0 ? ", " + std::to_string(st.empty) + " without a level" : ""));
  }

  void grid(std::optional<double> interval) {
    font(15);
    for (int db = static_cast<int>(dbBottom_); db <= static_cast<int>(dbTop_); db += 10) {
      colour(kGrid);
      line(left_, y(db), right_, y(db), 1);
      colour(kBlack);
      text(left_ - 12 * s_, y(db) + 5 * s_, std::to_string(db), Align::kRight);
    }
    for (int frame : page_.frameTicks) {
      colour(kGrid);
      line(x(frame), top_, x(frame), bottom_, 1);
      colour(kBlack);
      std::string label =
          interval ? core::ShortDecimalText((frame - 1) * *interval) : std::to_string(frame);
      text(x(frame), bottom_ + 26 * s_, label, Align::kCentre);
    }
    font(16);
    text((left_ + right_) / 2, bottom_ + 62 * s_, interval ? "Time from the start (s)" : "Frame",
         Align::kCentre);
    pen_.uprightText({55 * s_, (top_ + bottom_) / 2}, "Level (dB)", Align::kCentre);
    colour(kBlack);
    pen_.frame(plot(), 1.5 * s_);
  }

  // The level trace: a stroke a run of frames with levels.
  void trace() {
    pen_.clip(plot());
    colour(kTrace);
    std::vector<ui::Point> run;
    auto stroke = [&] {
      if (!run.empty()) pen_.polyline(run, 1.6 * s_, encode::kSolid, true);
      run.clear();
    };
    for (int frame = page_.range.first; frame <= page_.range.last; ++frame) {
      int32_t level = page_.levelOf(frame);
      if (level == kNoLevel) {
        stroke();
        continue;
      }
      const double px = x(frame), py = y(level / 10.0);
      run.push_back({px, py});
      // A lone frame between gaps still shows as a dot.
      if (run.size() == 1) run.push_back({px + 0.01, py});
    }
    stroke();
    pen_.unclip();
  }

  void levelLines() {
    const LevelStatistics& st = page_.statistics;
    std::vector<LevelLine> lines = {{"L10", st.l10, {0.85, 0.45, 0.05}, 10},
                                    {"Leq", st.leq, {0.75, 0.05, 0.10}, 0},
                                    {"L90", st.l90, {0.10, 0.55, 0.20}, 10}};
    // Labels at the right ends, pushed apart where the levels lie close together.
    const double gap = 22 * s_;
    std::vector<double> at;
    for (const LevelLine& l : lines) at.push_back(std::clamp(y(l.level), top_, bottom_));
    for (size_t k = 1; k < at.size(); ++k) at[k] = std::max(at[k], at[k - 1] + gap);
    font(16, true);
    for (size_t k = 0; k < lines.size(); ++k) {
      const LevelLine& l = lines[k];
      colour(l.colour);
      pen_.clip(plot());
      line(left_, y(l.level), right_, y(l.level), 2.2, l.dash);
      pen_.unclip();
      text(right_ + 12 * s_, at[k] + 6 * s_, std::string(l.name) + " " + Decibels(l.level));
    }
  }

 private:
  encode::Box plot() const { return {left_, top_, right_, bottom_}; }

  encode::Pen& pen_;
  double s_;
  const TimeHistoryLayout& page_;
  double left_, right_, top_, bottom_;
  double dbTop_, dbBottom_;
};

}  // namespace

void PaintHistoryFigure(const TimeHistoryLayout& page, std::optional<double> interval,
                        encode::Pen& pen, HistoryFigureSize size) {
  pen.save();
  pen.colour({1, 1, 1});
  pen.fill({0, 0, size.width, size.height});
  Figure figure(pen, size, page);
  figure.header(page.fileName);
  figure.grid(interval);
  figure.trace();
  figure.levelLines();
  pen.restore();
}

core::Outcome<std::string> MakeHistoryFigure(const TimeHistoryLayout& page,
                                             std::optional<double> interval,
                                             core::FigureFormat format, int width) {
  return core::WriteFigure(format, width, [&](encode::Pen& pen, double w, double h) {
    PaintHistoryFigure(page, interval, pen, {w, h});
  });
}

}  // namespace history
