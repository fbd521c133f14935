#include "reports/export_figure.h"

#include "core/confirm_new_file.h"
#include "core/outcome.h"
#include "core/shared_screens.h"
#include "platform/dos_files.h"
#include "plot/plot_page.h"
#include "plot/report_painter.h"
#include "ui/text.h"
#include "ui/toolkit.h"

namespace reports {
namespace {

constexpr ui::Window kWorkWindow = ui::Window::Work;
constexpr size_t kNameFieldWidth = 12;  // eight, the dot and three
constexpr int kFigureWidth = 1600;      // PNG pixels; a PDF or SVG is half as many points

}  // namespace

std::string FigureFileName(std::string_view typed) {
  std::string name = ui::UpperCase(ui::Trim(typed));
  if (!name.empty() && core::ExtensionOf(name).empty()) name += ".PDF";
  return name;
}

void ExportFigure(core::ProgramState& state) {
  ui::Toolkit& kit = state.kit;
  core::OpenWorkWindow(state);
  kit.WriteWindow(kWorkWindow, "~~Enter IBM File Name for Figure (.PDF, .SVG or .PNG) :");
  std::string field = ui::FitToWidth(state.graphInfo.graphId.trimmed() + ".PDF", kNameFieldWidth);
  kit.WINPUT(kWorkWindow, field, 0, ui::kFieldOptions);

  std::string name = FigureFileName(field);
  std::optional<core::FigureFormat> format = core::FigureFormatOfName(name);
  if (!name.empty() && !platform::IsPlainDosName(name)) {
    // Folder parts or characters DOS does not allow: the figure goes to the data
    // directory only.
    core::ShowOkMessage(state, " Not a plain IBM File Name - " + name + ".  ");
  } else if (!name.empty() && !format) {
    core::ShowOkMessage(state, " A Figure File Name ends in .PDF, .SVG or .PNG - " + name + ".  ");
  } else if (!name.empty() && core::ConfirmNewFile(state, name, "Figure")) {
    // The page as it is on screen: mode, curves (or Curve minus Curve's difference),
    // weighting and labels.
    plot::PageLayout page = plot::LayOutPage(plot::ShownPageInput(state));
    core::Outcome<std::string> figure = plot::MakeReportFigure(page, *format, kFigureWidth);
    const std::string path = state.parameters.dataPrefix() + name;
    core::Status saved = figure ? platform::WriteFileAtomically(path, figure.value())
                                : core::Status(core::Failure{figure.message()});
    if (!saved) {
      core::ShowOkMessage(state, " Figure File NOT saved.~ " + saved.message() + ".~");
    } else {
      core::FileOnDisk onDisk = core::WhereOnDisk(path);
      core::ShowOkMessage(state,
                          " Figure File " + onDisk.name + " saved in " + onDisk.folder + ".");
    }
  }
  kit.CloseWindow(kWorkWindow);
}

}  // namespace reports
