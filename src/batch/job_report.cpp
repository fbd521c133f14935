#include "batch/job_report.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "batch/method_table.h"
#include "batch/page_render.h"
#include "batch/progress.h"
#include "batch/report_document.h"
#include "criteria/nic.h"
#include "criteria/noise_criteria.h"
#include "platform/output_file.h"
#include "platform/terminal.h"
#include "plot/report_painter.h"
#include "ui/cp437.h"
#include "ui/text.h"

namespace batch {
namespace {

constexpr double kRowHeight = 11;  // summary rows
constexpr size_t kFewFiles = 4;

// --- what the report says about a curve ---

// The methods the report rates with, and those only a requirement asks for.
struct MethodChoice {
  MethodList shown;  // the --method list (the classic three by default)
  MethodList all;    // shown, then what LA and the requirements need
};

const criteria::MethodInfo* CurveMethod(std::string_view name) {
  return criteria::FindMethod(criteria::CurveMethods(), name);
}

// The method whose figures include `key` among `methods`.
const criteria::MethodInfo* MethodWithKey(std::span<const criteria::MethodInfo> methods,
                                          std::string_view key) {
  for (const criteria::MethodInfo& method : methods)
    for (std::string_view k : method.keys)
      if (k == key) return &method;
  return nullptr;
}

struct CurveFacts {
  std::vector<criteria::Rating> figures;  // one for each of MethodChoice::all
};

const criteria::Figure* FindFigure(const MethodChoice& rating, const CurveFacts& facts,
                                   std::string_view key) {
  for (size_t m = 0; m < rating.all.size(); ++m)
    if (const criteria::Figure* figure = facts.figures[m].find(key)) return figure;
  return nullptr;
}

std::string Verdict(const Requirement& requirement, std::optional<double> value) {
  if (!value) return "FAIL";
  bool pass = requirement.atMost ? *value <= requirement.limit : *value >= requirement.limit;
  return pass ? "PASS" : "FAIL";
}

std::string CurveVerdict(const Requirement& requirement, const MethodChoice& rating,
                         const CurveFacts& facts) {
  if (requirement.key == "nic") return "";  // a pair's, not a curve's
  const criteria::Figure* figure = FindFigure(rating, facts, requirement.key);
  return Verdict(requirement, figure ? figure->number : std::nullopt);
}

// The figures of a curve as its page shows it (`shown`, weighted as chosen); a CSV
// row's own bands are rated.
CurveFacts FactsOf(const MethodChoice& rating, const Curve& curve, const core::CurveSlot& shown) {
  return {RateWith(rating.all, shown, SpectrumFor(curve, shown))};
}

std::string IndexText(const Curve& curve) {
  return curve.indexed ? std::to_string(curve.index) : "";
}

// A summary row: file, memory or frame, graph id, date and time, note, LA, ratings,
// verdicts.
std::vector<std::string> SummaryCells(const Curve& curve, const plot::PageLayout& page,
                                      const MethodChoice& rating, const CurveFacts& facts,
                                      const std::vector<Requirement>& requirements) {
  const core::MemoryHeader& header = curve.page.first.header;
  std::vector<std::string> cells = {
      NameText(std::filesystem::path(curve.path).filename().string()),
      IndexText(curve),
      Utf8(Trimmed(page.info.graphId.shown())),
      Utf8(Trimmed(header.captured.view())),
      Utf8(Trimmed(header.note.view())),
      FindFigure(rating, facts, "la_db") ? FindFigure(rating, facts, "la_db")->value : "",
  };
  for (size_t m = 0; m < rating.shown.size(); ++m) {
    const auto& figures = facts.figures[m].figures;
    cells.push_back(figures.empty() || figures.front().value.empty() ? "-" : figures.front().value);
  }
  for (const Requirement& requirement : requirements)
    cells.push_back(CurveVerdict(requirement, rating, facts));
  return cells;
}

// The summary's columns for a page `room` wide, or `landscapeRoom` wide when they are
// too many to read upright (*landscape is then set).
std::vector<Column> SummaryColumns(const MethodChoice& rating,
                                   const std::vector<Requirement>& requirements, double room,
                                   double landscapeRoom, bool* landscape, double* textSize) {
  std::vector<Column> columns = {{"File", 70},     {"@N", 22},   {"Graph ID", 42},
                                 {"Captured", 70}, {"Note", 70}, {"LA dB", 30, Align::kRight}};
  for (const criteria::MethodInfo* method : rating.shown)
    columns.push_back({std::string(method->keys.front()), 48});
  for (const Requirement& requirement : requirements) columns.push_back({requirement.text, 44});
  double total = 0;
  for (const Column& column : columns) total += column.width;
  // Upright, the text may shrink a little; below 6 points the page is turned.
  constexpr double kSmallestUprightText = 6;
  *landscape = 7 * room / total < kSmallestUprightText;
  if (*landscape) room = landscapeRoom;
  // Many columns share the page: each gives up its part, and the text with them.
  *textSize = 7;
  if (total > room) {
    for (Column& column : columns) column.width *= room / total;
    *textSize = std::max(4.5, 7 * room / total);
  }
  return columns;
}

// --- the page of a curve ---

// The family of the page's mode and the reference curve of its rating (the curve the
// measured one was rated against); none without one.
struct RatedCurve {
  criteria::CriteriaFamily family;
  const criteria::ReferenceCurve* curve;
};

std::optional<RatedCurve> RatedCurveOf(const plot::PageLayout& page) {
  std::optional<criteria::CriteriaFamily> family = criteria::FamilyOf(page.mode);
  if (!family || !page.rating) return std::nullopt;
  for (const criteria::ReferenceCurve& curve : family->curves)
    if (curve.name == *page.rating) return RatedCurve{*family, &curve};
  return std::nullopt;
}

void DrawFigure(Document& doc, const plot::PageLayout& page, double top, double height) {
  const double width = doc.width() - 2 * kMargin;
  encode::Pen pen(doc.cr());
  pen.save();
  pen.shift(kMargin, top);
  plot::PaintReport(page, pen, {width, height, 1.6});
  pen.restore();
}

void DrawBandTable(Document& doc, const plot::PageLayout& page, const core::CurveSlot& slot,
                   double top) {
  const std::optional<RatedCurve> ratedCurve = RatedCurveOf(page);
  const criteria::CriteriaFamily* family = ratedCurve ? &ratedCurve->family : nullptr;
  const criteria::ReferenceCurve* rated = ratedCurve ? ratedCurve->curve : nullptr;
  std::vector<Column> columns = {{"Band Hz", 40, Align::kRight}, {"Level dB", 40, Align::kRight}};
  if (rated) {
    columns.push_back({std::string(rated->name) + " dB", 44, Align::kRight});
    columns.push_back({"Excess dB", 46, Align::kRight});
  }
  std::vector<std::vector<std::string>> rows;
  for (int band = 1; band <= core::kBandCount; ++band) {
    if (slot.header.octaveData && !core::IsOctaveBand(band)) continue;
    float level = slot.levels[band];
    if (plot::IsEmptyBand(level, false) || !std::isfinite(level)) continue;
    std::vector<std::string> row = {std::string(core::BandHertz(band)),
                                    criteria::DecibelText(level)};
    if (rated) {
      int j = (band - family->firstBand) / 3;
      bool on = (band - family->firstBand) % 3 == 0 && j >= 0 && j < family->columns;
      row.push_back(on ? criteria::DecibelText(rated->levels[static_cast<size_t>(j)]) : "");
      row.push_back(on ? criteria::DecibelText(level - rated->levels[static_cast<size_t>(j)]) : "");
    }
    rows.push_back(std::move(row));
  }
  // Two tables side by side; the rows run down the left one first.
  double tableWidth = 0;
  for (const Column& column : columns) tableWidth += column.width;
  const size_t half = (rows.size() + 1) / 2;
  for (int side = 0; side < 2; ++side) {
    double y = top;
    cairo_save(doc.cr());
    cairo_translate(doc.cr(), side * (tableWidth + 16), 0);
    DrawRow(doc, y, columns, {}, true);
    for (size_t r = side * half; r < rows.size() && r < (side + 1) * half; ++r) {
      y += 9.5;
      DrawRow(doc, y, columns, rows[r], false);
    }
    cairo_restore(doc.cr());
  }
}

// The ratings of the curve with the figures behind each, then the requirements, from
// `y` down; returns the last line's y. When one column would run past `bottom` (many
// methods and requirements), the lines fill two columns side by side.
double DrawRatings(Document& doc, const MethodChoice& rating, const CurveFacts& facts,
                   const std::vector<Requirement>& requirements, double x, double y,
                   double bottom) {
  constexpr double kLineStep = 11;
  struct Line {
    std::string text;
    bool bold;
  };
  std::vector<Line> lines;
  for (size_t m = 0; m < rating.shown.size(); ++m) {
    std::string line;
    for (const criteria::Figure& figure : facts.figures[m].figures)
      line += std::string(figure.key) + " " + (figure.value.empty() ? "-" : figure.value) + "   ";
    if (!facts.figures[m].missing.empty())
      line += "(missing bands: " + MissingText(facts.figures[m].missing, ", ") + " Hz)";
    lines.push_back({line, false});
  }
  for (const Requirement& requirement : requirements) {
    std::string verdict = CurveVerdict(requirement, rating, facts);
    if (!verdict.empty()) lines.push_back({requirement.text + ": " + verdict, true});
  }
  doc.font(8, true);
  doc.text(x, y, "Ratings");
  const bool twoColumns = y + kLineStep * static_cast<double>(lines.size()) > bottom;
  const size_t perColumn = twoColumns ? (lines.size() + 1) / 2 : lines.size();
  const double columnWidth = (doc.width() - kMargin - x) / (twoColumns ? 2 : 1);
  double last = y;
  for (size_t k = 0; k < lines.size(); ++k) {
    const size_t column = perColumn == 0 ? 0 : k / perColumn;
    const double lineY = y + kLineStep * static_cast<double>(k - column * perColumn + 1);
    doc.font(7.5, lines[k].bold);
    doc.text(x + columnWidth * static_cast<double>(column), lineY, lines[k].text, Align::kLeft,
             columnWidth - 8);
    last = std::max(last, lineY);
  }
  return last;
}

void DrawCurvePage(Document& doc, const Curve& curve, const plot::PageLayout& page,
                   const MethodChoice& rating, const CurveFacts& facts,
                   const std::vector<Requirement>& requirements) {
  doc.beginPage();
  double y = doc.contentTop();
  doc.font(11, true);
  std::string name = std::filesystem::path(curve.path).filename().string();
  if (curve.indexed) name += "@" + std::to_string(curve.index);
  doc.text(kMargin, y, NameText(name));
  doc.font(9);
  doc.text(doc.width() - kMargin, y,
           Utf8(Trimmed(page.info.graphId.shown()) + "   " +
                Trimmed(curve.page.first.header.captured.view())),
           Align::kRight);
  const double figureHeight = (doc.width() - 2 * kMargin) * 0.7;
  DrawFigure(doc, page, y + 6, figureHeight);
  y += figureHeight + 22;
  DrawBandTable(doc, page, page.curves.front().slot, y);
  // The ratings and the notes under the band table, the notes kept above the footer.
  size_t noteLines = 0;
  for (const auto& note : page.info.notes) noteLines += Trimmed(note.shown()).empty() ? 0 : 1;
  const double notesRoom = 18 + 10 * static_cast<double>(noteLines);
  double notesY = DrawRatings(doc, rating, facts, requirements, kMargin, y + 9.5 * 16 + 16,
                              doc.contentBottom() - notesRoom) +
                  18;
  doc.font(8, true);
  doc.text(kMargin, notesY, "Notes");
  doc.font(7.5);
  for (const auto& note : page.info.notes) {
    std::string text = Trimmed(note.shown());
    if (text.empty()) continue;
    notesY += 10;
    doc.text(kMargin, notesY, Utf8(text), Align::kLeft, doc.width() - 2 * kMargin);
  }
  doc.endPage();
}

// --- NIC pairs ---

struct NicPair {
  std::string sendName, receiveName;
  std::optional<Curve> send, receive;
  std::string refusal;  // why the pair was left out
  criteria::NicResult nic;
  std::vector<criteria::Rating> figures;  // of the difference methods
};

std::optional<Curve> OnePairCurve(const std::string& argument, std::string* why) {
  LoadedInput loaded = LoadInput(ParseInputName(argument), false);
  if (!loaded.refusals.empty()) {
    *why = NameText(loaded.refusals.front().name) + ": " + loaded.refusals.front().reason;
    return std::nullopt;
  }
  if (loaded.curves.size() != 1) {
    *why = NameText(argument) + ": holds " + std::to_string(loaded.curves.size()) +
           " curves: name one as FILE@N";
    return std::nullopt;
  }
  return std::move(loaded.curves.front());
}

std::vector<const criteria::MethodInfo*> DifferenceList() {
  std::vector<const criteria::MethodInfo*> list;
  for (const criteria::MethodInfo& method : criteria::DifferenceMethods()) list.push_back(&method);
  return list;
}

void DrawNicPage(Document& doc, const NicPair& pair, const core::Parameters& parameters,
                 const std::vector<Requirement>& requirements) {
  doc.beginPage();
  double y = doc.contentTop();
  doc.font(11, true);
  doc.text(kMargin, y, "NIC  " + NameText(pair.sendName) + "  /  " + NameText(pair.receiveName));
  GraphPage graph;
  graph.first = pair.send->page.first;
  graph.second = pair.receive->page.first;
  graph.info.graphMode = core::kModeNic;
  plot::PageLayout page = plot::LayOutPage(PageInputOf(graph, parameters));
  const double figureHeight = (doc.width() - 2 * kMargin) * 0.6;
  DrawFigure(doc, page, y + 6, figureHeight);
  y += figureHeight + 22;
  std::vector<Column> columns = {{"Band Hz", 44, Align::kRight},
                                 {"Difference dB", 60, Align::kRight},
                                 {"Contour dB", 54, Align::kRight},
                                 {"Deficiency dB", 60, Align::kRight}};
  DrawRow(doc, y, columns, {}, true);
  double rowY = y;
  for (int k = 1; k <= criteria::kNicBands; ++k) {
    int band = criteria::kNicFirstBand + k - 1;
    rowY += 9.5;
    DrawRow(doc, rowY, columns,
            {std::string(core::BandHertz(band)),
             criteria::DecibelText(pair.nic.resultCurve.levels[band]),
             std::to_string(criteria::nicContour[k] - pair.nic.nicContourShift),
             criteria::DecibelText(std::max(0.0f, -pair.nic.nicDelta[k]))},
            false);
  }
  double x = doc.width() / 2 + 40;
  doc.font(14, true);
  doc.text(x, y + 4, "NIC " + std::to_string(pair.nic.nic));
  double lineY = y + 22;
  doc.font(7.5);
  if (pair.nic.octaveWarning) {
    doc.text(x, lineY, "Warning - Data is NOT 1/3 Octave!");
    lineY += 11;
  }
  std::vector<const criteria::MethodInfo*> methods = DifferenceList();
  for (size_t m = 0; m < methods.size(); ++m) {
    std::string line;
    for (const criteria::Figure& figure : pair.figures[m].figures)
      line += std::string(figure.key) + " " + (figure.value.empty() ? "-" : figure.value) + "   ";
    doc.text(x, lineY, line, Align::kLeft, doc.width() - kMargin - x);
    lineY += 11;
  }
  for (const Requirement& requirement : requirements) {
    if (requirement.key != "nic") continue;
    doc.font(7.5, true);
    doc.text(x, lineY, requirement.text + ": " + Verdict(requirement, pair.nic.nic));
    lineY += 11;
  }
  doc.endPage();
}

// --- the run ---

struct SummaryLine {
  std::vector<std::string> cells;  // a curve's row
  std::string text;                // or a line across the table (a left-out input)
};

std::string MadeNow() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return text;
}

cairo_status_t WriteToFile(void* closure, const unsigned char* data, unsigned int length) {
  auto* file = static_cast<platform::ReplacingFile*>(closure);
  return file->write({reinterpret_cast<const char*>(data), length}) ? CAIRO_STATUS_SUCCESS
                                                                    : CAIRO_STATUS_WRITE_ERROR;
}

int Fail(const RunContext& context, const std::string& message, int status) {
  std::fprintf(context.err, "rk77-batch: %s\n", message.c_str());
  return status;
}

}  // namespace

PaperSize LocalePaper() {
  return platform::LocalePaperIsLetter() ? PaperSize::kLetter : PaperSize::kA4;
}

int RunReport(const BatchOptions& options, const RunContext& context) {
  // The methods: the --method list or the classic three, and what LA and the
  // requirements need besides.
  MethodChoice rating;
  rating.shown = options.methods;
  if (rating.shown.empty())
    for (const char* name : {"nc", "pnc", "nr"}) rating.shown.push_back(CurveMethod(name));
  rating.all = rating.shown;
  auto need = [&](const criteria::MethodInfo* method) {
    if (std::find(rating.all.begin(), rating.all.end(), method) == rating.all.end())
      rating.all.push_back(method);
  };
  need(CurveMethod("levels"));
  for (const Requirement& requirement : options.requirements) {
    if (requirement.key == "nic") continue;
    const criteria::MethodInfo* method = MethodWithKey(criteria::CurveMethods(), requirement.key);
    if (!method)
      return Fail(context,
                  "--require " + requirement.text + ": no rating gives " + requirement.key +
                      " (rk77-batch --help shows the usage)",
                  kExitUsage);
    need(method);
  }

  const Paper paper = PaperOf(options.paperSize.value_or(LocalePaper()));
  const std::vector<std::string>& inputs = options.files;
  Progress progress(context.err, 2 * inputs.size() + options.nicPairs.size(),
                    context.progressBar && inputs.size() > kFewFiles);
  bool refused = false;

  // First pass: the summary's rows and the page count. Only the rows are kept.
  std::vector<SummaryLine> summary;
  size_t curvePages = 0;
  for (const std::string& argument : inputs) {
    LoadedInput loaded = LoadInput(ParseInputName(argument), false);
    for (const Refusal& refusal : loaded.refusals) {
      const std::string line = NameText(refusal.name) + ": " + refusal.reason;
      progress.message("rk77-batch: " + line);
      summary.push_back({{}, "Left out: " + line});
      refused = true;
    }
    for (const Curve& curve : loaded.curves) {
      if (curve.kind == FileKind::kGraph && curve.index != 0) continue;
      GraphPage graph = ChosenPage(curve.page, options.page);
      plot::PageLayout page =
          plot::LayOutPage(PageInputOf(graph, context.parameters, OwnBandsOf(curve)));
      summary.push_back({SummaryCells(curve, page, rating, FactsOf(rating, curve, graph.first),
                                      options.requirements),
                         ""});
      ++curvePages;
    }
    progress.advance();
    progress.tick();
  }
  std::vector<NicPair> pairs;
  for (const auto& [sendName, receiveName] : options.nicPairs) {
    NicPair pair{sendName, receiveName, {}, {}, {}, {}, {}};
    std::string why;
    pair.send = OnePairCurve(sendName, &why);
    if (pair.send) pair.receive = OnePairCurve(receiveName, &why);
    if (!pair.send || !pair.receive) {
      pair.refusal = why;
      progress.message("rk77-batch: NIC pair left out: " + why);
      summary.push_back({{}, "NIC pair left out: " + why});
      refused = true;
    } else {
      pair.nic =
          criteria::ComputeNic(pair.send->page.first, pair.receive->page.first, core::kFalse);
      pair.figures =
          RateWith(DifferenceList(), pair.send->page.first,
                   criteria::DifferenceOf(SpectrumFor(*pair.send), SpectrumFor(*pair.receive)));
      std::string line = "NIC pair " + NameText(pair.send->name) + " / " +
                         NameText(pair.receive->name) + ": NIC " + std::to_string(pair.nic.nic);
      for (const Requirement& requirement : options.requirements)
        if (requirement.key == "nic")
          line += "   " + requirement.text + " " + Verdict(requirement, pair.nic.nic);
      summary.push_back({{}, line});
    }
    pairs.push_back(std::move(pair));
    progress.advance();
  }

  // The summary's columns; a table too wide for the paper upright is on landscape pages.
  double textSize = 7;
  bool landscape = false;
  const std::vector<Column> columns =
      SummaryColumns(rating, options.requirements, paper.width - 2 * kMargin,
                     paper.height - 2 * kMargin, &landscape, &textSize);
  const double summaryHeight = landscape ? paper.width : paper.height;
  const double tableTop = 84 + 30;
  const size_t rowsPerPage =
      static_cast<size_t>((summaryHeight - kFooterTop - 14 - tableTop) / kRowHeight);
  const size_t summaryPages = std::max<size_t>(1, (summary.size() + rowsPerPage - 1) / rowsPerPage);
  size_t nicPages = 0;
  for (const NicPair& pair : pairs) nicPages += pair.refusal.empty() ? 1 : 0;
  const int pageCount = static_cast<int>(summaryPages + curvePages + nicPages);

  // With every input refused there is nothing to report: a file of that name keeps
  // what it holds, and none is made.
  if (curvePages == 0 && nicPages == 0)
    return Fail(
        context,
        "no curve or NIC pair to report; " + ui::Printable(options.output) + " was not written",
        kExitSomeRefused);

  platform::ReplacingFile file;
  if (!file.open(options.output)) return Fail(context, file.error(), kExitSomeRefused);
  cairo_surface_t* surface =
      cairo_pdf_surface_create_for_stream(WriteToFile, &file, paper.width, paper.height);
  cairo_t* cr = cairo_create(surface);
  std::string company = Utf8(Trimmed(context.parameters.companyName1));
  std::string company2 = Utf8(Trimmed(context.parameters.companyName2));
  if (!company2.empty()) company += (company.empty() ? "" : "  -  ") + company2;
  Document doc(cr, paper, pageCount, company,
               options.title.empty() ? "Job report" : NameText(options.title), MadeNow());

  // The summary, its heading on every page.
  for (size_t p = 0; p < summaryPages; ++p) {
    doc.beginPage(landscape);
    doc.font(12, true);
    doc.text(kMargin, doc.contentTop(), p == 0 ? "Summary" : "Summary (continued)");
    double y = tableTop;
    DrawRow(doc, y, columns, {}, true, textSize);
    for (size_t r = p * rowsPerPage; r < summary.size() && r < (p + 1) * rowsPerPage; ++r) {
      y += kRowHeight;
      if (summary[r].cells.empty()) {
        doc.font(7, true);
        doc.text(kMargin, y, summary[r].text, Align::kLeft, doc.width() - 2 * kMargin);
      } else {
        DrawRow(doc, y, columns, summary[r].cells, false, textSize);
      }
    }
    doc.endPage();
  }
  summary.clear();
  summary.shrink_to_fit();

  // Second pass: a page a curve, made and written one at a time. A file that cannot be
  // read again still gets its pages, saying so, so that the count stays right.
  size_t drawn = 0;
  for (const std::string& argument : inputs) {
    LoadedInput loaded = LoadInput(ParseInputName(argument), false);
    for (const Curve& curve : loaded.curves) {
      if (curve.kind == FileKind::kGraph && curve.index != 0) continue;
      if (drawn == curvePages) break;
      GraphPage graph = ChosenPage(curve.page, options.page);
      plot::PageLayout page =
          plot::LayOutPage(PageInputOf(graph, context.parameters, OwnBandsOf(curve)));
      DrawCurvePage(doc, curve, page, rating, FactsOf(rating, curve, graph.first),
                    options.requirements);
      ++drawn;
    }
    progress.advance();
    progress.tick();
  }
  for (; drawn < curvePages; ++drawn) {
    doc.beginPage();
    doc.font(10);
    doc.text(kMargin, doc.contentTop(), "This input changed while the report was made.");
    doc.endPage();
    refused = true;
  }
  for (const NicPair& pair : pairs) {
    if (pair.refusal.empty()) DrawNicPage(doc, pair, context.parameters, options.requirements);
    progress.advance();
  }
  progress.finish();

  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    file.discard();
    if (!file.error().empty()) return Fail(context, file.error(), kExitSomeRefused);
    return Fail(context,
                "cannot make " + ui::Printable(options.output) + " (" +
                    cairo_status_to_string(status) + ")",
                kExitSomeRefused);
  }
  if (!file.commit()) return Fail(context, file.error(), kExitSomeRefused);
  return refused ? kExitSomeRefused : kExitDone;
}

}  // namespace batch
