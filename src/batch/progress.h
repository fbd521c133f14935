#pragma once
// The progress bar of a long run on standard error: count, rate and time left. It
// shows only on a terminal and only once the run has taken a moment; messages about
// refused inputs are written above it.

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <string>

namespace batch {

class Progress {
 public:
  // `enabled` false: messages only, never a bar.
  Progress(std::FILE* err, size_t total, bool enabled);

  void advance() { ++done_; }
  // A run that finds a folder among its names as it goes counts the folder's files.
  void setTotal(size_t total) { total_ = total; }
  // Redraws the bar when it is due (a few times a second).
  void tick();
  // One line on standard error, above the bar.
  void message(const std::string& line);
  // Takes the bar off the terminal.
  void finish();

  // The bar's text for `done` of `total` after `seconds` (tests).
  static std::string BarText(size_t done, size_t total, double seconds, size_t columns);

 private:
  void draw();
  void erase();

  std::FILE* err_;
  size_t total_, done_ = 0;
  bool enabled_;
  bool shown_ = false;
  std::chrono::steady_clock::time_point start_, lastDraw_;
};

// True when standard error is a terminal.
bool StderrIsTerminal();

}  // namespace batch
