/*
 * Carries out the render command, which writes curves as pictures either to one named file or into
 * a folder. RunRender picks the way: RenderOneFile checks that there is exactly one page and
 * writes it, while a folder run plans the picture names first and then has RunOverInputs call
 * RenderOf for each input. Both ways end in WritePicture, which chooses the painter by style and
 * format. In a folder run the shared state is the name plan and the count of pictures written,
 * both reached through RenderSetup.
 */
#include "batch/render_command.h"

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "batch/history_command.h"
#include "batch/input_pass.h"
#include "batch/method_table.h"
#include "batch/output_folder.h"
#include "batch/page_render.h"
#include "batch/picture_names.h"
#include "encode/page_image.h"
#include "encode/screen_pdf.h"
#include "platform/image_files.h"
#include "platform/output_file.h"
#include "ui/font.h"
#include "ui/text.h"

namespace batch {
namespace {

// Picture pixels an inch in a PDF page: 3200 pixels make a page 10.7 x 8 inches.
constexpr double kPdfPixelsPerInch = 300;

// The part of an output's name that comes from the file.
std::string FileStem(const std::string& path) {
  // Only the last ending goes: "a/SITE.MEM" gives "SITE". A name such as "..rec" would leave just
  // ".", so it is kept whole.
  std::filesystem::path name = std::filesystem::path(path).filename();
  std::string stem = name.stem().string();
  if (stem.empty() || stem == ".") stem = name.string();
  return stem;
}

// Frames are looked at first, so a stretch is named by its range and the index is used only
// without one. Index 3 of SITE.MEM gives "SITE-3", and a curve with neither gives the plain
// "SITE". PlanPictureNames and RenderOf both use this, since a planned name is found again only
// under the same stem.
std::string OutputStem(const Curve& curve) {
  std::string stem = FileStem(curve.path);
  if (curve.frames) {
    stem += "-" + history::RangeText(*curve.frames);
  } else if (curve.indexed) {
    stem += "-" + std::to_string(curve.index);
  }
  return stem;
}

// Holds borrowed pointers, so what they point to must outlive the run. RenderOf needs names to be
// set but takes a null written as "do not count"; WritePicture uses neither, nor the folder.
struct RenderSetup {
  const BatchOptions* options;
  const ui::Font* font;
  const core::Parameters* parameters;
  std::filesystem::path folder;
  PictureNames* names = nullptr;
  std::atomic<size_t>* written = nullptr;  // pictures written, counted for the closing line
};

// A graph file is one page; its second curve is drawn on it.
bool IsPage(const Curve& curve) {
  return !(curve.kind == FileKind::kGraph && curve.index != 0);
}

// The page of the curve as a picture at `path`, in `format`.
core::Status WritePicture(const Curve& curve, const std::string& path, core::FigureFormat format,
                          const RenderSetup& setup) {
  const BatchOptions& options = *setup.options;
  GraphPage page = ChosenPage(curve.page, options.page);
  // The report style covers PNG, PDF and SVG by itself; what follows is the screen style, which
  // has only PDF and PNG.
  if (options.style == PageStyle::kReport)
    return WriteReportFigure(page, *setup.parameters, format, options.width, path,
                             OwnBandsOf(curve));
  const ui::Screen& screen = DrawPage(page, *setup.parameters, *setup.font, OwnBandsOf(curve));
  if (format == core::FigureFormat::kPdf) {
    // The picture at its size, with a white margin of 10 mm around it.
    constexpr double kMargin = encode::kPaperMarginPt;
    // There are 72 points to an inch, so a width of 3200 pixels gives 3200 * 72 / 300 = 768
    // points, and the margin is added on both sides.
    double widthPt = options.width * 72.0 / kPdfPixelsPerInch + 2 * kMargin;
    double heightPt = encode::PageHeight(options.width) * 72.0 / kPdfPixelsPerInch + 2 * kMargin;
    thread_local std::string bytes;  // a worker's buffer, kept from page to page
    base::Status made =
        encode::MakeScreenPdf(screen, widthPt, heightPt, options.paper, bytes, kMargin);
    // The file is replaced only once the whole PDF has been made, so a failure in making it leaves
    // an older file in place.
    if (made) made = platform::ReplaceFileContents(path, bytes);
    return made;
  }
  return platform::WritePagePng(screen, path, options.width, {options.paper});
}

// Writes the pictures of one input. A page that fails becomes a refusal and the loop goes on, so
// the input's other pages are still written.
FileResult RenderOf(const InputName& input, const RenderSetup& setup) {
  FileResult result;
  LoadedInput loaded = LoadInput(input, false, setup.options->csv);
  AddRefusals(result, loaded.refusals);
  const core::FigureFormat format = setup.options->format;
  for (const Curve& curve : loaded.curves) {
    if (!IsPage(curve)) continue;
    const char* extension = FigureSuffix(format);
    const std::string stem = OutputStem(curve);
    // The name is taken before the writing, so it stays taken even if the picture then fails.
    PictureName name = setup.names->take(input.argument, stem);
    std::string path = (setup.folder / (name.stem + extension)).string();
    const core::Status written = WritePicture(curve, path, format, setup);
    if (written && setup.written) ++*setup.written;
    if (!written) {
      // The note about a changed name is given only for a picture that was written; a failed one
      // gives just its refusal.
      result.refusals.push_back(RefusalLine({curve.name, written.message()}));
    } else if (name.keptBy) {
      result.notes.push_back(
          RefusalLine({curve.name, "written as " + ui::Printable(name.stem) + extension +
                                       ", since " + ui::Printable(*name.keptBy) + " has " +
                                       ui::Printable(stem) + extension}));
    }
  }
  return result;
}

// The pictures' names of a render run into a folder.
PictureNames PlanPictureNames(const std::vector<std::string>& arguments) {
  // The second function loads an input in full, but PictureNames calls it only for inputs whose
  // names may clash. Refusals met there are dropped, because RenderOf loads the input again and
  // reports them.
  return PictureNames(
      arguments,
      [](const std::string& argument) { return FileStem(ParseInputName(argument).path); },
      [](const std::string& argument) {
        std::vector<std::string> stems;
        for (const Curve& curve : LoadInput(ParseInputName(argument), false).curves)
          if (IsPage(curve)) stems.push_back(OutputStem(curve));
        return stems;
      });
}

// render -o PAGE.pdf: the one page of the one input as that file.
int RenderOneFile(const BatchOptions& options, const RunContext& context, core::FigureFormat format,
                  const ui::Font& font) {
  const std::string shown = ui::Printable(options.output);
  const std::string several = "render -o " + shown +
                              " writes one page: name one curve (FILE@N), or put several into one "
                              "PDF with rk77-batch report";
  // The format comes from the file's ending, so a --format given as well may only repeat it.
  if (options.formatGiven && options.format != format)
    return Misused(context, "--format does not match the file " + shown);
  if (format == core::FigureFormat::kSvg && options.style != PageStyle::kReport)
    return Misused(context, "an SVG is the report figure: " + shown + " needs --style report");
  if (options.files.size() != 1) return Misused(context, several);
  LoadedInput loaded = LoadInput(ParseInputName(options.files.front()), false, options.csv);
  for (const Refusal& refusal : loaded.refusals)
    std::fprintf(context.err, "%s\n", RefusalLine(refusal).c_str());
  // A single refusal ends the command before anything is written, even if other curves of the
  // input were read.
  if (!loaded.refusals.empty()) return kExitSomeRefused;
  // These point into loaded.curves, which must stay unchanged until the picture is written.
  std::vector<const Curve*> pages;
  for (const Curve& curve : loaded.curves)
    if (IsPage(curve)) pages.push_back(&curve);
  // Pages are counted, not curves: a graph file with two curves passes as one page.
  if (pages.size() != 1)
    return Misused(context, options.files.front() + " holds " + std::to_string(pages.size()) +
                                " curves; " + several);
  RenderSetup setup{&options, &font, &context.parameters, {}};
  const core::Status written = WritePicture(*pages.front(), options.output, format, setup);
  if (!written) return Complain(context, shown + ": " + written.message());
  if (!options.quiet) std::fprintf(context.err, "1 picture to %s\n", shown.c_str());
  return kExitDone;
}

// An -o that names a picture of a kind render does not write ("x.jpg"): refused, not
// taken for the name of a folder to make.
bool NamesOtherPicture(const std::string& output) {
  std::error_code error;
  // An existing folder is accepted whatever its name, even "x.jpg".
  if (std::filesystem::is_directory(output, error)) return false;
  std::string extension = ui::UpperCase(std::filesystem::path(output).extension().string());
  for (const char* other : {".JPG", ".JPEG", ".GIF", ".BMP", ".TIF", ".TIFF", ".WEBP", ".EPS",
                            ".PS", ".PPM", ".PGM", ".XPM", ".ICO", ".HEIC", ".AVIF"})
    if (extension == other) return true;
  return false;
}

}  // namespace

// Settles all that can be refused from the options before the folder is made. From then on both
// the font failure and the normal end call takeBackIfEmpty(), so a run that wrote nothing leaves
// no new folder.
int RunRender(const BatchOptions& options, const RunContext& context) {
  if (options.history.figure) return RunHistoryFigures(options, context);
  std::optional<core::FigureFormat> oneFile = OneFileFormat(options.output);
  if (!oneFile && NamesOtherPicture(options.output))
    return Misused(context,
                   "render writes .png, .pdf and .svg pictures (or a folder of them), "
                   "not " +
                       ui::Printable(options.output));
  if (oneFile) {
    auto loaded = ui::LoadPsfFont(context.fontPath);
    if (!loaded) return Complain(context, loaded.message());
    return RenderOneFile(options, context, *oneFile, loaded.value());
  }
  OutputFolder folder;
  if (core::Status made = folder.make(options.output); !made)
    return Complain(context, made.message());
  auto loaded = ui::LoadPsfFont(context.fontPath);
  if (!loaded) {
    folder.takeBackIfEmpty();
    return Complain(context, loaded.message());
  }
  const ui::Font& font = loaded.value();
  // The plan must be complete before the first input is rendered, since it gives names out in the
  // order of the arguments and not in the order of finishing.
  PictureNames names = PlanPictureNames(options.files);
  std::atomic<size_t> written{0};
  RenderSetup setup{&options, &font, &context.parameters, options.output, &names, &written};
  Output output(context.out, nullptr);
  int status = RunOverInputs(options, context, output, {},
                             [&](const InputName& input) { return RenderOf(input, setup); });
  // This has to wait until RunOverInputs returns, because it also gives up the hold on the folder.
  folder.takeBackIfEmpty();
  if (!options.quiet) {
    std::string where = options.output;
    // The slash marks the place as a folder in the closing line: "out" is shown as "out/".
    if (!where.ends_with('/')) where += '/';
    std::fprintf(
        context.err, "%s\n",
        Counted(written.load(), "picture", "pictures", "in " + ui::Printable(where)).c_str());
  }
  return status;
}

}  // namespace batch
