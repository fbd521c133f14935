#pragma once
// The headless backend: no window; the input comes from a script, and the screen
// goes into shot files.
//
// Script lines (blank lines and lines starting with "#" are skipped):
//   key NAME          one key: a single character, enter esc tab backspace up down left
//                     right home end pgup pgdn ins del f1..f10 ctrl-end shift-tab alt-LETTER
//   type TEXT         every character after the one blank, one key each
//   click COL ROW     left button pressed and released at the centre of a 1-based cell
//   clickpx X Y       the same at a pixel
//   move X Y          the pointer moves to a pixel
//   press [left|right|both], release
//   wheel N           the mouse wheel turns N notches (negative: towards the user)
//   close             the window's close button
//   wait SECONDS      real time passes before the next line is handed over; the
//                     program keeps running, and when it is busy and only polls the
//                     input (a link wait looking for Esc), the lines after the wait
//                     are handed over at its first poll after the time is up
//   shot NAME         DIR/NAME.png and DIR/NAME.txt at the next wait for input; while
//                     a figure is shown instead of the screen, NAME.png is the figure
//                     at the window's default size (1280 x 960, colour) and NAME.txt
//                     what it says in words (the band cursor's read-out)

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ui/console.h"

namespace platform {

class ScreenTrace;

struct ScriptLine {
  enum class Kind { kKeys, kClick, kMove, kPress, kRelease, kWheel, kClose, kWait, kShot };
  Kind kind = Kind::kKeys;
  int lineNumber = 0;
  std::vector<int> keys;  // kKeys: the codes handed over together
  int x = 0, y = 0;       // kClick, kMove: pixel
  int buttons = 0;        // kPress: bit 0 left, bit 1 right
  int wheel = 0;          // kWheel: notches
  double seconds = 0;     // kWait
  std::string name;       // kShot
};

struct ScriptError {
  int lineNumber = 0;
  std::string message;
};

// Reads a whole script; the first line that cannot be read is the error.
std::variant<std::vector<ScriptLine>, ScriptError> ParseScript(std::string_view text);

class HeadlessBackend : public ui::Backend {
 public:
  // The size a figure is shot at: the window's size when it opens on a usual desktop.
  static constexpr int kFigureShotWidth = 1280, kFigureShotHeight = 960;
  // Shots and the final screen go into `shotsDir`; `trace` may be null.
  HeadlessBackend(std::vector<ScriptLine> script, std::string shotsDir,
                  ScreenTrace* trace = nullptr);

  // Hands over the next input line. Shot lines before it are written first; a wait
  // line sleeps until its time has passed, or returns without input when `limit`
  // ends first (the next call goes on with the same wait). When the script is used
  // up: DIR/final.png and DIR/final.txt, "script ended" on standard error, and
  // EndOfRun with status 3.
  void waitForInput(ui::Console& console, std::optional<std::chrono::milliseconds> limit) override;
  // The program is busy and looks at the input. A wait line that is running goes on
  // (without sleeping: the program sleeps on what it watches), and when its time is
  // up the lines after it are handed over as at a wait. Other lines stay for the
  // next wait for input; a script used up here ends the run only there, or where the
  // program asks whether input can still come (Console::endIfInputEnded).
  void pollInput(ui::Console& console) override;
  // No line but shots is left.
  bool inputEnded() const override;
  // How many shots (the final one included) could not be written.
  int failedShots() const { return failedShots_; }
  void setPointerVisible(bool) override {}
  void warpPointer(int, int) override {}

 private:
  // Shots, waits and the next input line; false when the script is used up.
  bool handOver(ui::Console& console, std::optional<std::chrono::milliseconds> limit);
  void writeShot(const ui::Console& console, const std::string& name);

  std::vector<ScriptLine> script_;
  size_t next_ = 0;
  std::string shotsDir_;
  ScreenTrace* trace_;
  int failedShots_ = 0;
  bool waiting_ = false;
  std::chrono::steady_clock::time_point waitEnd_;
};

}  // namespace platform
