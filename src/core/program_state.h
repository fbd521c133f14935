#pragma once
// The state the program keeps for its whole run; every command reads and writes it.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/curve_model.h"
#include "core/labels.h"
#include "core/parameters.h"
#include "platform/options.h"
#include "ui/screen.h"

namespace ui {
class Toolkit;
}

namespace core {

inline constexpr int kNameListSize = 301;

struct ProgramState {
  explicit ProgramState(ui::Toolkit& toolkit) : kit(toolkit) {}

  ui::Toolkit& kit;
  platform::Settings settings;  // serial devices and printer chosen outside the program

  core::CurveSlot firstCurve;
  core::CurveSlot secondCurve;
  core::CurveSlot resultCurve;
  core::GraphInfo graphInfo;
  LabelTable labels;
  Parameters parameters;

  std::string commandLine;  // the command tail in capitals
  std::string openAtStart;  // --open FILE[@N]: shown once start-up is done
  // What the window title names: a file opened whole (--open, Get Plot) while the
  // first curve is still the one it brought (openedCurveFile); else the curve's file.
  std::string openedName;
  std::string openedCurveFile;
  std::string analyzerFileSpec = "A:*.m??";
  std::string analyzerDrive;
  std::string selectedFileName;
  int16_t selectedIndex = 0;
  int16_t selectionOk = 0;
  std::string lastKey;  // one character, or a zero byte and the scan code; empty after a click
  // A key that ended a graph page and is meant for the menu bar (Alt+letter, F10, F1):
  // the command loop hands it to the bar. 0 for none.
  int menuKeyFromPage = 0;
  // The last file chooser's pick was refused before it was read (not a file of the
  // kind asked for, or of a size no such file has); the graph was left as it was.
  bool pickRefused = false;
  // A hand-entered or edited curve, comments or labels are not yet in a graph file:
  // closing the window asks first.
  bool unsavedGraph = false;
  // The program waits at the menu bar or on a graph page, with no window of a command
  // open: a question can be asked there. A close asked for elsewhere waits for it.
  bool atRest = false;
  bool closePending = false;
  // Graph pages are shown as the report figure (Figure View, F5) until switched back.
  bool figureView = false;
  // Curves the figure view shows after the first and second (Add Curve to View); a
  // graph file keeps only the two. A new first curve starts without them.
  std::vector<core::CurveSlot> viewCurves;
  int cursorBand = 17;  // the band cursor's band: 1 (25 Hz) to 30; 17 is 1 kHz
  std::array<std::string, kNameListSize> nameList;
  ui::ScreenArea menuBarSaveArea;
  // The graph page as it was last painted, before anything was written over it: what
  // Print Plot prints. Empty until a page is painted.
  ui::ScreenArea pagePicture;

  // Plot state shared by the graph page, the curve arithmetic, the ratings and the tables.
  int16_t negativeDifference = 0;
  int scaleTop = 80;
  int scaleStep = 20;
  // The notes hold the Send and Receive lines the NIC page wrote, not the user's text:
  // a page of another kind fills them from its own curve again.
  bool nicNotes = false;
  // The page on screen is Curve minus Curve's difference, not the curve slots' graph.
  bool differenceShown = false;
  int16_t nicContourShift = 90;      // dB the NIC contour was lowered from 90: 90 - NIC
  std::array<float, 17> nicDelta{};  // 1 to 16: difference minus lowered contour
};

}  // namespace core
