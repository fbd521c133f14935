#include "batch/progress.h"

#include <algorithm>
#include <cmath>

#include "platform/terminal.h"

namespace batch {
namespace {

// A run shorter than this shows no bar at all.
constexpr std::chrono::milliseconds kQuietStart{700};
constexpr std::chrono::milliseconds kRedraw{150};

std::string Clock(double seconds) {
  long total = std::lround(std::max(0.0, seconds));
  char text[32];
  if (total >= 3600)
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
  else
    std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
  return text;
}

}  // namespace

bool StderrIsTerminal() {
  return platform::IsTerminal(stderr);
}

Progress::Progress(std::FILE* err, size_t total, bool enabled)
    : err_(err), total_(total), enabled_(enabled), start_(std::chrono::steady_clock::now()) {}

std::string Progress::BarText(size_t done, size_t total, double seconds, size_t columns) {
  char figures[96];
  double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
  std::string left = done > 0 && rate > 0 && done < total
                         ? Clock(static_cast<double>(total - done) / rate) + " left"
                         : "";
  std::snprintf(figures, sizeof figures, " %zu/%zu  %.1f/s  %s", done, total, rate, left.c_str());
  std::string tail = figures;
  size_t barWidth =
      columns > tail.size() + 12 ? std::min<size_t>(40, columns - tail.size() - 4) : 10;
  size_t filled = total > 0 ? barWidth * done / total : barWidth;
  return "[" + std::string(filled, '#') + std::string(barWidth - filled, '.') + "]" + tail;
}

void Progress::draw() {
  auto now = std::chrono::steady_clock::now();
  double seconds = std::chrono::duration<double>(now - start_).count();
  std::string bar = BarText(done_, total_, seconds, platform::TerminalColumns(err_));
  std::fprintf(err_, "\r%s\033[K", bar.c_str());
  std::fflush(err_);
  shown_ = true;
  lastDraw_ = now;
}

void Progress::erase() {
  if (!shown_) return;
  std::fputs("\r\033[K", err_);
  shown_ = false;
}

void Progress::tick() {
  if (!enabled_) return;
  auto now = std::chrono::steady_clock::now();
  if (now - start_ < kQuietStart || now - lastDraw_ < kRedraw) return;
  draw();
}

void Progress::message(const std::string& line) {
  bool wasShown = shown_;
  erase();
  std::fprintf(err_, "%s\n", line.c_str());
  if (wasShown) draw();
  std::fflush(err_);
}

void Progress::finish() {
  erase();
  std::fflush(err_);
}

}  // namespace batch
