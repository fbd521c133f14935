#include "batch/page_render.h"

#include <filesystem>

#include "curves/weighting.h"
#include "platform/output_file.h"
#include "plot/report_painter.h"
#include "plot/screen_painter.h"
#include "ui/text.h"

namespace batch {
namespace {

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

plot::PageInput PageInputOf(const GraphPage& page, const core::Parameters& parameters,
                            const FirstBands& firstBands) {
  plot::PageInput input;
  input.firstBands = firstBands;
  input.mode = page.info.graphMode;
  input.first = page.first;
  input.second = page.second;
  input.info = page.info;
  input.labels = page.labels;
  input.companyName1 = parameters.companyName1;
  input.companyName2 = parameters.companyName2;
  return input;
}

const ui::Screen& DrawPage(const GraphPage& page, const core::Parameters& parameters,
                           const ui::Font& font, const FirstBands& firstBands) {
  thread_local ui::Screen screen;
  screen.setFont(&font);
  plot::PaintScreen(plot::LayOutPage(PageInputOf(page, parameters, firstBands)), screen);
  return screen;
}

core::Status WriteReportFigure(const GraphPage& page, const core::Parameters& parameters,
                               core::FigureFormat format, int width, const std::string& path,
                               const FirstBands& firstBands) {
  core::Outcome<std::string> figure = plot::MakeReportFigure(
      plot::LayOutPage(PageInputOf(page, parameters, firstBands)), format, width);
  if (!figure) return core::Failure{figure.message()};
  return platform::ReplaceFileContents(path, figure.value());
}

std::optional<core::FigureFormat> OneFileFormat(const std::string& output) {
  std::error_code error;
  if (std::filesystem::is_directory(output, error)) return std::nullopt;
  std::string extension = ui::UpperCase(std::filesystem::path(output).extension().string());
  if (extension == ".PDF") return core::FigureFormat::kPdf;
  if (extension == ".PNG") return core::FigureFormat::kPng;
  if (extension == ".SVG") return core::FigureFormat::kSvg;
  return std::nullopt;
}

const char* FigureSuffix(core::FigureFormat format) {
  return format == core::FigureFormat::kPdf   ? ".pdf"
         : format == core::FigureFormat::kSvg ? ".svg"
                                              : ".png";
}

}  // namespace batch
