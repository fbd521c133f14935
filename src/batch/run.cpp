#include "batch/run.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>

#include "batch/csv.h"
#include "batch/curve_lines.h"
#include "batch/history_command.h"
#include "batch/inputs.h"
#include "batch/job_report.h"
#include "batch/json_writer.h"
#include "batch/method_table.h"
#include "batch/nic_command.h"
#include "batch/output_folder.h"
#include "batch/page_render.h"
#include "batch/picture_names.h"
#include "batch/progress.h"
#include "batch/table_writer.h"
#include "batch/work_pool.h"
#include "batch/workbook.h"
#include "batch/workbook_export.h"
#include "encode/page_image.h"
#include "encode/screen_pdf.h"
#include "platform/image_files.h"
#include "platform/output_file.h"
#include "ui/font.h"
#include "ui/text.h"

namespace batch {
namespace {

// A run of more files than this may show a progress bar.
constexpr size_t kFewFiles = 4;
// Picture pixels an inch in a PDF page: 3200 pixels make a page 10.7 x 8 inches.
constexpr double kPdfPixelsPerInch = 300;

// Where the items and refusal lines of a streamed input go as they are made.
using LineOut = std::function<void(std::string&&)>;

// What the work on one named input gives: the items it adds to the output, in order,
// the lines that say why something was refused, and lines that tell of what was done
// otherwise than asked; or, for an input best read where its items are written (a
// large CSV), the work that writes them as it reads.
struct FileResult {
  std::vector<std::string> items;
  std::vector<std::string> refusals;
  std::vector<std::string> notes;
  std::function<void(const LineOut& item, const LineOut& refusal)> stream;
};

std::string RefusalLine(const Refusal& refusal) {
  return "rk77-batch: " + ui::Printable(refusal.name) + ": " + refusal.reason;
}

void AddRefusals(FileResult& result, const std::vector<Refusal>& refusals) {
  for (const Refusal& refusal : refusals) result.refusals.push_back(RefusalLine(refusal));
}

// The output's text around and between the items.
struct ItemLayout {
  std::string before, between, after;
};

// Writes the items in order to one stream, standard output or a file replaced whole. A
// failed write to standard output is said once, when the run ends (FinishOutput); one to
// the file is said again when it is committed.
class Output {
 public:
  Output(std::FILE* out, platform::ReplacingFile* file) : out_(out), file_(file) {}

  core::Status write(std::string_view text) {
    if (file_) return file_->write(text);
    if (std::fwrite(text.data(), 1, text.size(), out_) != text.size())
      return core::Failure{"cannot write the standard output"};
    return core::Succeeded();
  }

 private:
  std::FILE* out_;
  platform::ReplacingFile* file_;
};

// The part of an output's name that comes from the file.
std::string FileStem(const std::string& path) {
  std::filesystem::path name = std::filesystem::path(path).filename();
  std::string stem = name.stem().string();
  if (stem.empty() || stem == ".") stem = name.string();
  return stem;
}

std::string OutputStem(const Curve& curve) {
  std::string stem = FileStem(curve.path);
  if (curve.frames) {
    stem += "-" + history::RangeText(*curve.frames);
  } else if (curve.indexed) {
    stem += "-" + std::to_string(curve.index);
  }
  return stem;
}

// --- the work on one input, for each command ---

// Turns each curve of an input into its item as it is read, so no curve is kept.
class ItemSink final : public input::CurveSink {
 public:
  ItemSink(const std::function<std::string(const Curve&)>& itemOf, const LineOut& item,
           const LineOut& refusal)
      : itemOf_(itemOf), item_(item), refusal_(refusal) {}
  bool curve(Curve&& curve) override {
    item_(itemOf_(curve));
    return true;
  }
  void refusal(Refusal&& refusal) override { refusal_(RefusalLine(refusal)); }

 private:
  const std::function<std::string(const Curve&)>& itemOf_;
  const LineOut& item_;
  const LineOut& refusal_;
};

// The items of an input, one a curve. A large CSV is read where the items are written,
// in input order, so that its rows go out as they are read and memory stays the same
// for a file of any length; other inputs are read by the workers.
FileResult ItemsOf(const InputName& input, bool withInactive, const input::CsvReading& csv,
                   std::function<std::string(const Curve&)> itemOf) {
  FileResult result;
  auto read = [input, withInactive, &csv, itemOf = std::move(itemOf)](const LineOut& item,
                                                                      const LineOut& refusal) {
    ItemSink sink(itemOf, item, refusal);
    input::StreamInput(input, withInactive, csv, sink);
  };
  if (input::IsLargeCsvInput(input)) {
    result.stream = std::move(read);
    return result;
  }
  read([&](std::string&& item) { result.items.push_back(std::move(item)); },
       [&](std::string&& line) { result.refusals.push_back(std::move(line)); });
  return result;
}

FileResult InfoOf(const InputName& input, const BatchOptions& options) {
  return ItemsOf(input, true, options.csv, InfoLine);
}

// A row of `rate` in its form: on a terminal every field is made printable.
std::string RowItem(std::vector<std::string> fields, TableForm form) {
  std::string item;
  if (form == TableForm::kCsv) {
    TableWriter::Csv().record(item, fields);
  } else {
    for (std::string& field : fields) field = ui::Printable(field);
    TableWriter::Text().record(item, fields);
  }
  return item;
}

// The capture time as ISO 8601, or null when the curve has none.
std::string CapturedJson(const Curve& curve) {
  std::string iso = CapturedIso(curve.page.first.header.captured.view());
  return iso.empty() ? "null" : JsonString(iso);
}

std::string RatingItem(const Curve& curve, TableForm form) {
  Ratings ratings = RateCurve(curve);
  std::string index = std::to_string(curve.index);
  if (form != TableForm::kJson)
    return RowItem({curve.path, index, ratings.nc, ratings.pnc, ratings.nr}, form);
  return JsonObject(
      {JsonName("file", curve.path), JsonMember("index", index),
       JsonMember("nc", JsonString(ratings.nc)), JsonMember("pnc", JsonString(ratings.pnc)),
       JsonMember("nr", JsonString(ratings.nr)), JsonMember("captured", CapturedJson(curve))});
}

// Whether `levels` is among the methods: then the overall figures a meter wrote beside
// a CSV row's bands are shown beside those computed from the bands.
bool WithMeterOverall(const MethodList& methods) {
  return std::any_of(methods.begin(), methods.end(),
                     [](const criteria::MethodInfo* m) { return m->name == "levels"; });
}

// The meter's overall figures of a curve, by name and level to 0.1 dB.
std::vector<std::pair<std::string, std::string>> MeterOverall(const Curve& curve) {
  std::vector<std::pair<std::string, std::string>> figures;
  if (curve.csv)
    for (const input::CsvOverall& overall : curve.csv->overall) {
      char level[32];
      std::snprintf(level, sizeof level, "%.1f", static_cast<double>(overall.level));
      figures.emplace_back(overall.name, level);
    }
  return figures;
}

// "LAeq=55.5 LAFmax=70.2" for a table; empty when the curve has none.
std::string MeterOverallField(const Curve& curve) {
  std::string text;
  for (const auto& [name, level] : MeterOverall(curve))
    text += (text.empty() ? "" : " ") + name + "=" + level;
  return text;
}

// The same as a JSON object, or null.
std::string MeterOverallJson(const Curve& curve) {
  std::vector<std::string> members;
  for (const auto& [name, level] : MeterOverall(curve)) members.push_back(JsonMember(name, level));
  return members.empty() ? "null" : JsonObject(members);
}

// A curve's line of `rate --method`: the file and index, then the methods' figures.
std::string MethodRatingItem(const Curve& curve, const MethodChoiceOfRun& choice, TableForm form) {
  const MethodList& methods = choice.methods;
  std::vector<criteria::Rating> figures = RateCurveWith(choice, curve, curve.page.first);
  std::string index = std::to_string(curve.index);
  const bool overall = WithMeterOverall(methods);
  if (form != TableForm::kJson) {
    std::vector<std::string> fields = {curve.path, index};
    for (std::string& field : MethodFields(methods, figures)) fields.push_back(std::move(field));
    if (overall) fields.push_back(MeterOverallField(curve));
    return RowItem(std::move(fields), form);
  }
  std::vector<std::string> members = {JsonName("file", curve.path), JsonMember("index", index)};
  for (std::string& member : MethodJsonMembers(methods, figures))
    members.push_back(std::move(member));
  if (overall) members.push_back(JsonMember("meter_overall_db", MeterOverallJson(curve)));
  members.push_back(JsonMember("captured", CapturedJson(curve)));
  return JsonObject(members);
}

FileResult RatingsOf(const InputName& input, const BatchOptions& options) {
  return ItemsOf(input, false, options.csv, [&options](const Curve& curve) {
    return options.methods.empty()
               ? RatingItem(curve, options.form)
               : MethodRatingItem(curve,
                                  {options.methods, options.methodsByKind, options.insulation},
                                  options.form);
  });
}

// The header of `rate`'s text and CSV tables, or the brackets of its JSON array.
ItemLayout RateLayout(const BatchOptions& options) {
  if (options.form == TableForm::kJson)
    return {std::string(JsonStreamedArray::kBefore), std::string(JsonStreamedArray::kBetween),
            std::string(JsonStreamedArray::kAfter)};
  std::vector<std::string> columns = {"file", "index"};
  if (options.methods.empty()) {
    columns.insert(columns.end(), {"nc", "pnc", "nr"});
  } else {
    for (std::string& column : MethodColumns(options.methods)) columns.push_back(std::move(column));
    if (WithMeterOverall(options.methods)) columns.push_back("meter_overall_db");
  }
  return {RowItem(std::move(columns), options.form), "", ""};
}

FileResult ExportOf(const InputName& input, const BatchOptions& options) {
  return ItemsOf(input, false, options.csv, [&options](const Curve& curve) {
    // Room for a row a band (or the one wide row) at once, so the text is not grown
    // and copied half a dozen times.
    std::string text;
    text.reserve(static_cast<size_t>(core::kBandCount) * (curve.path.size() + 64));
    AppendExportCsv(text, curve, options.wide, options.decimalComma,
                    CsvWriter(options.decimalComma ? ';' : ','));
    return text;
  });
}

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
  if (options.style == PageStyle::kReport)
    return WriteReportFigure(page, *setup.parameters, format, options.width, path,
                             OwnBandsOf(curve));
  const ui::Screen& screen = DrawPage(page, *setup.parameters, *setup.font, OwnBandsOf(curve));
  if (format == core::FigureFormat::kPdf) {
    // The picture at its size, with a white margin of 10 mm around it.
    constexpr double kMargin = encode::kPaperMarginPt;
    double widthPt = options.width * 72.0 / kPdfPixelsPerInch + 2 * kMargin;
    double heightPt = encode::PageHeight(options.width) * 72.0 / kPdfPixelsPerInch + 2 * kMargin;
    thread_local std::string bytes;  // a worker's buffer, kept from page to page
    base::Status made =
        encode::MakeScreenPdf(screen, widthPt, heightPt, options.paper, bytes, kMargin);
    if (made) made = platform::ReplaceFileContents(path, bytes);
    return made;
  }
  return platform::WritePagePng(screen, path, options.width, {options.paper});
}

FileResult RenderOf(const InputName& input, const RenderSetup& setup) {
  FileResult result;
  LoadedInput loaded = LoadInput(input, false, setup.options->csv);
  AddRefusals(result, loaded.refusals);
  const core::FigureFormat format = setup.options->format;
  for (const Curve& curve : loaded.curves) {
    if (!IsPage(curve)) continue;
    const char* extension = format == core::FigureFormat::kPdf   ? ".pdf"
                            : format == core::FigureFormat::kSvg ? ".svg"
                                                                 : ".png";
    const std::string stem = OutputStem(curve);
    PictureName name = setup.names->take(input.argument, stem);
    std::string path = (setup.folder / (name.stem + extension)).string();
    const core::Status written = WritePicture(curve, path, format, setup);
    if (written && setup.written) ++*setup.written;
    if (!written) {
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

// Whether the command's names may still hold folders when it runs (RunOverInputs
// tells them as it goes), or RunBatch puts their files in their place first.
bool FoldersAsTheyGo(Command command) {
  return command == Command::kInfo || command == Command::kRate || command == Command::kExport;
}

// Runs `work` over the inputs on every core and writes their items in input order;
// *items (when given) counts them. A folder among the names means its files. Few names
// are told apart first (ExpandFolders); many, as a shell's wildcard gives thousands of
// files, are taken as files at once, so the run does not first list their folder: a
// name that turns out to be a folder (it is refused, and stat says so) ends that pass
// there, before anything from it on is written, and the names from it on go through
// ExpandFolders and a second pass.
int RunOverInputs(const BatchOptions& options, const RunContext& context, Output& output,
                  const ItemLayout& layout, const std::function<FileResult(const InputName&)>& work,
                  size_t* items = nullptr) {
  // Each name is parsed when its input is worked on, so a long run keeps no more
  // than the names it was given.
  std::vector<std::string> expanded;
  std::span<const std::string> inputs(options.files);
  bool foldersLeft = false;
  if (FoldersAsTheyGo(options.command)) {
    foldersLeft = inputs.size() > kFewFiles;
    if (!foldersLeft) {
      expanded = input::ExpandFolders(options.files);
      inputs = expanded;
    }
  }
  Progress progress(context.err, inputs.size(), context.progressBar && inputs.size() > kFewFiles);
  bool refused = false, writeFailed = false, firstItem = true;
  if (!output.write(layout.before)) writeFailed = true;
  for (;;) {
    constexpr size_t kNone = std::numeric_limits<size_t>::max();
    std::atomic<size_t> firstFolder{kNone};
    RunInOrder<FileResult>(
        inputs.size(), WorkerCount(options.jobs, inputs.size()),
        [&](size_t i) {
          if (i > firstFolder.load(std::memory_order_relaxed)) return FileResult{};
          FileResult result = work(ParseInputName(inputs[i]));
          std::error_code error;
          if (foldersLeft && !result.refusals.empty() &&
              std::filesystem::is_directory(inputs[i], error)) {
            size_t seen = firstFolder.load();
            while (i < seen && !firstFolder.compare_exchange_weak(seen, i)) {
            }
          }
          return result;
        },
        [&](size_t i, FileResult& result) {
          if (i >= firstFolder.load()) return;
          auto writeItem = [&](std::string_view item) {
            if (!firstItem && !output.write(layout.between)) writeFailed = true;
            if (!output.write(item)) writeFailed = true;
            firstItem = false;
            if (items) ++*items;
          };
          for (const std::string& item : result.items) writeItem(item);
          if (result.stream)
            result.stream([&](std::string&& item) { writeItem(item); },
                          [&](std::string&& line) {
                            progress.message(line);
                            refused = true;
                          });
          for (const std::string& line : result.notes) progress.message(line);
          for (const std::string& line : result.refusals) progress.message(line);
          if (!result.refusals.empty()) refused = true;
          progress.advance();
        },
        [&] { progress.tick(); });
    const size_t folder = firstFolder.load();
    if (folder == kNone) break;
    std::vector<std::string> rest(inputs.begin() + static_cast<ptrdiff_t>(folder), inputs.end());
    expanded = input::ExpandFolders(std::move(rest));
    inputs = expanded;
    foldersLeft = false;
    progress.setTotal(folder + inputs.size());
  }
  progress.finish();
  if (!output.write(layout.after)) writeFailed = true;
  if (writeFailed) return kExitSomeRefused;
  return refused ? kExitSomeRefused : kExitDone;
}

// The closing line of a run that wrote files: "20 pages to JOB.pdf".
std::string Counted(size_t count, const char* one, const char* many, const std::string& where) {
  return std::to_string(count) + " " + (count == 1 ? one : many) + " " + where;
}

int Complain(const RunContext& context, const std::string& message) {
  std::fprintf(context.err, "rk77-batch: %s\n", message.c_str());
  return kExitSomeRefused;
}

int RunExport(const BatchOptions& options, const RunContext& context) {
  if (!options.output.empty() && IsWorkbookName(options.output))
    return RunExportWorkbook(options, context);
  platform::ReplacingFile file;
  if (!options.output.empty()) {
    if (base::Status opened = file.open(options.output, platform::Durability::kSynced); !opened)
      return Complain(context, opened.message());
  }
  Output output(context.out, options.output.empty() ? nullptr : &file);
  std::string header;
  CsvWriter(options.decimalComma ? ';' : ',')
      .writeRecord(header, ExportHeader(options.wide, options.decimalComma));
  size_t items = 0;
  int status = RunOverInputs(
      options, context, output, {header, "", ""},
      [&](const InputName& input) { return ExportOf(input, options); }, &items);
  // With no curve to export, a file that is there keeps what it holds (the temporary
  // is removed) and none is made.
  if (!options.output.empty() && items == 0) {
    std::fprintf(context.err, "rk77-batch: no curve exported; %s was not written\n",
                 ui::Printable(options.output).c_str());
    return status;
  }
  if (!options.output.empty()) {
    if (base::Status committed = file.commit(); !committed)
      return Complain(context, committed.message());
  }
  if (!options.output.empty() && !options.quiet)
    std::fprintf(context.err, "%s\n",
                 Counted(items, "curve", "curves", "to " + ui::Printable(options.output)).c_str());
  return status;
}

// The picture format `-o` names as one file ("PAGE.pdf", "page.PNG"); nullopt for a
// folder, which is also what an existing folder of such a name stays.
std::optional<core::FigureFormat> OneFileFormat(const std::string& output) {
  std::error_code error;
  if (std::filesystem::is_directory(output, error)) return std::nullopt;
  std::string extension = ui::UpperCase(std::filesystem::path(output).extension().string());
  if (extension == ".PDF") return core::FigureFormat::kPdf;
  if (extension == ".PNG") return core::FigureFormat::kPng;
  if (extension == ".SVG") return core::FigureFormat::kSvg;
  return std::nullopt;
}

int Misused(const RunContext& context, const std::string& message) {
  std::fprintf(context.err, "rk77-batch: %s (rk77-batch --help shows the usage)\n",
               message.c_str());
  return kExitUsage;
}

// render -o PAGE.pdf: the one page of the one input as that file.
int RenderOneFile(const BatchOptions& options, const RunContext& context, core::FigureFormat format,
                  const ui::Font& font) {
  const std::string shown = ui::Printable(options.output);
  const std::string several = "render -o " + shown +
                              " writes one page: name one curve (FILE@N), or put several into one "
                              "PDF with rk77-batch report";
  if (options.formatGiven && options.format != format)
    return Misused(context, "--format does not match the file " + shown);
  if (format == core::FigureFormat::kSvg && options.style != PageStyle::kReport)
    return Misused(context, "an SVG is the report figure: " + shown + " needs --style report");
  if (options.files.size() != 1) return Misused(context, several);
  LoadedInput loaded = LoadInput(ParseInputName(options.files.front()), false, options.csv);
  for (const Refusal& refusal : loaded.refusals)
    std::fprintf(context.err, "%s\n", RefusalLine(refusal).c_str());
  if (!loaded.refusals.empty()) return kExitSomeRefused;
  std::vector<const Curve*> pages;
  for (const Curve& curve : loaded.curves)
    if (IsPage(curve)) pages.push_back(&curve);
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
  if (std::filesystem::is_directory(output, error)) return false;
  std::string extension = ui::UpperCase(std::filesystem::path(output).extension().string());
  for (const char* other : {".JPG", ".JPEG", ".GIF", ".BMP", ".TIF", ".TIFF", ".WEBP", ".EPS",
                            ".PS", ".PPM", ".PGM", ".XPM", ".ICO", ".HEIC", ".AVIF"})
    if (extension == other) return true;
  return false;
}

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
  PictureNames names = PlanPictureNames(options.files);
  std::atomic<size_t> written{0};
  RenderSetup setup{&options, &font, &context.parameters, options.output, &names, &written};
  Output output(context.out, nullptr);
  int status = RunOverInputs(options, context, output, {},
                             [&](const InputName& input) { return RenderOf(input, setup); });
  folder.takeBackIfEmpty();
  if (!options.quiet) {
    std::string where = options.output;
    if (!where.ends_with('/')) where += '/';
    std::fprintf(
        context.err, "%s\n",
        Counted(written.load(), "picture", "pictures", "in " + ui::Printable(where)).c_str());
  }
  return status;
}

// Each page's PDF makes cairo set up zlib streams of some 260 kB and free them again;
// glibc would give that memory back to the system after every page and fault it in
// again for the next (millions of page faults over a large folder). The run keeps
// what it freed instead, and large blocks come from the heap so they are reused.
void KeepFreedMemory() {
#if defined(__GLIBC__)
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
#endif
}

int RunCommand(BatchOptions options, const RunContext& context) {
  // A folder means the files in it; nic takes two curves, never a folder's files.
  if (options.command != Command::kNic && !FoldersAsTheyGo(options.command))
    options.files = input::ExpandFolders(std::move(options.files));
  Output out(context.out, nullptr);
  switch (options.command) {
    case Command::kInfo:
      return RunOverInputs(options, context, out, {InfoHeader(), "", ""},
                           [&](const InputName& input) { return InfoOf(input, options); });
    case Command::kRate:
      return RunOverInputs(options, context, out, RateLayout(options),
                           [&](const InputName& input) { return RatingsOf(input, options); });
    case Command::kNic:
      return RunNic(options, context);
    case Command::kExport:
      return RunExport(options, context);
    case Command::kRender:
      return RunRender(options, context);
    case Command::kReport:
      return RunReport(options, context);
    case Command::kHistory:
      return RunHistory(options, context);
  }
  return kExitUsage;
}

}  // namespace

int RunBatch(BatchOptions options, const RunContext& context) {
  KeepFreedMemory();
  return FinishOutput(context.out, context.err, RunCommand(std::move(options), context));
}

int FinishOutput(std::FILE* out, std::FILE* err, int status) {
  errno = 0;
  if (std::fflush(out) == 0 && !std::ferror(out)) return status;
  // A write that failed earlier may have left nothing for the flush to fail on, and
  // then no reason to give.
  std::string reason = errno != 0 ? std::string(" (") + std::strerror(errno) + ")" : "";
  std::fprintf(err, "rk77-batch: cannot write the standard output%s\n", reason.c_str());
  return status == kExitDone ? kExitSomeRefused : status;
}

}  // namespace batch
