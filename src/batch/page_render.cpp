#include "batch/page_render.h"

#include <memory>

#include "curves/weighting.h"
#include "plot/plot_page.h"
#include "ui/console.h"
#include "ui/toolkit.h"

namespace batch {
namespace {

// A screen with a console and toolkit but no backend: the page drawing runs as in the
// window, and anything that waited for input would end the drawing instead of hanging.
struct PageRig {
  ui::Screen screen;
  ui::Console console{screen};
  ui::Toolkit kit{console};
};

void Weigh(core::CurveSlot& slot, Weighting weighting) {
  if (!slot.isActive()) return;
  switch (weighting) {
    case Weighting::kFlat:
      curves::RemoveWeighting(slot);
      break;
    case Weighting::kA:
      curves::ApplyAWeighting(slot);
      break;
    case Weighting::kC:
      curves::ApplyCWeighting(slot);
      break;
  }
}

}  // namespace

GraphPage ChosenPage(const GraphPage& page, const PageChoice& choice) {
  GraphPage chosen = page;
  if (choice.mode) chosen.info.graphMode = *choice.mode;
  if (choice.weighting) {
    Weigh(chosen.first, *choice.weighting);
    Weigh(chosen.second, *choice.weighting);
    chosen.info.titleLinesSet = core::kFalse;
  }
  return chosen;
}

const ui::Screen& DrawPage(const GraphPage& page, const core::Parameters& parameters,
                           const ui::Font& font, std::string* error) {
  thread_local std::unique_ptr<PageRig> rig;
  if (!rig) rig = std::make_unique<PageRig>();
  rig->screen.setFont(&font);
  core::ProgramState state(rig->kit);
  state.parameters = parameters;
  state.firstCurve = page.first;
  state.secondCurve = page.second;
  state.graphInfo = page.info;
  state.labels = page.labels;
  if (error) error->clear();
  try {
    plot::RedrawGraph(state);
  } catch (const ui::EndOfRun&) {
    if (error) *error = "the page asked for input while it was drawn";
  }
  return rig->screen;
}

}  // namespace batch
