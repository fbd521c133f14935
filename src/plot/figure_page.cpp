#include "plot/figure_page.h"

#include "plot/plot_page.h"
#include "plot/screen_readout.h"
#include "ui/keys.h"
#include "ui/toolkit.h"

namespace plot {
namespace {

// The proportions of the figure matter here, not its size: the pointer's place is
// carried over from the screen's 640 pixels across.
constexpr FigureSize kPointerFigure{1280, 960};

}  // namespace

PageLayout ViewLayout(const core::ProgramState& state) {
  PageLayout page = LayOutPage(ShownPageInput(state));
  for (const core::CurveSlot& slot : state.viewCurves) AddViewCurve(page, slot);
  return page;
}

int WaitOnGraphPage(core::ProgramState& state) {
  ui::Console& console = state.kit.console();
  std::shared_ptr<FigureView> figure;
  auto show = [&] {
    if (!state.figureView) {
      figure.reset();
      console.showFigure(nullptr);
      return;
    }
    if (!figure) figure = std::make_shared<FigureView>(ViewLayout(state), state.cursorBand);
    state.cursorBand = StepBand(figure->page(), state.cursorBand, 0);
    if (figure->band() != state.cursorBand) figure = figure->withBand(state.cursorBand);
    console.showFigure(figure);
  };
  // The screen look's cursor follows the pointer over the plot; its page is laid out
  // when the pointer first moves.
  ScreenCursor onScreen(console.screen());
  std::optional<PageLayout> screenPage;
  show();
  console.pressInfo(0);
  console.releaseInfo(0);
  ui::MouseStatus pointer = console.mouseState();
  int key = 0;
  for (;;) {
    if ((key = console.takeKey()) != 0) {
      if (key == ui::FunctionKey(5)) {
        onScreen.hide();
        state.figureView = !state.figureView;
        show();
        continue;
      }
      if (figure && (key == ui::kKeyLeft || key == ui::kKeyRight)) {
        state.cursorBand = StepBand(figure->page(), state.cursorBand, key == ui::kKeyLeft ? -1 : 1);
        show();
        continue;
      }
      // On the screen look the arrows move the cursor only while it is shown; otherwise
      // they end the page as every other key does.
      if (!figure && onScreen.shown() && (key == ui::kKeyLeft || key == ui::kKeyRight)) {
        state.cursorBand = StepBand(*screenPage, onScreen.band(), key == ui::kKeyLeft ? -1 : 1);
        onScreen.show(*screenPage, state.cursorBand);
        continue;
      }
      break;
    }
    if (console.pressInfo(0).count != 0) {
      while (console.releaseInfo(0).count == 0) console.idle();
      break;
    }
    ui::MouseStatus now = console.mouseState();
    if (figure && (now.x != pointer.x || now.y != pointer.y)) {
      double fraction = (now.x + 0.5) / ui::kScreenWidth;
      if (std::optional<int> band = BandAtFraction(figure->page(), kPointerFigure, fraction);
          band && *band != state.cursorBand) {
        state.cursorBand = *band;
        show();
      }
    }
    if (!figure && (now.x != pointer.x || now.y != pointer.y)) {
      if (!screenPage) screenPage = LayOutPage(ShownPageInput(state));
      std::optional<int> band = BandAtScreenPixel(*screenPage, now.x, now.y);
      if (!band) {
        onScreen.hide();
      } else if (!onScreen.shown() || *band != onScreen.band()) {
        state.cursorBand = *band;
        onScreen.show(*screenPage, *band);
      }
    }
    pointer = now;
    console.idle();
  }
  // The page is left: the menu bar and what comes next are drawn on the page as it was
  // painted, on the screen.
  onScreen.hide();
  if (figure) console.showFigure(nullptr);
  return key;
}

}  // namespace plot
