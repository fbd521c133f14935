#include "reports/job_painter.h"

#include <cairo-pdf.h>

#include <algorithm>

#include "core/curve_model.h"
#include "plot/report_painter.h"

namespace reports {
namespace {

using encode::Align;

void Draw(encode::Pen& pen, const PlacedText& text) {
  pen.font(text.font);
  const std::string shown = text.room > 0 ? pen.fitted(text.text, text.room) : text.text;
  pen.text(text.at, shown, text.align);
}

// One row at baseline y: the headings, or the cells, each cut to its column.
void DrawRow(encode::Pen& pen, double left, double y, double size,
             const std::vector<Column>& columns, const std::vector<std::string>* cells) {
  double x = left;
  for (size_t c = 0; c < columns.size(); ++c) {
    const Column& column = columns[c];
    const std::string& cell = !cells ? column.heading : c < cells->size() ? (*cells)[c] : "";
    const bool right = column.align == Align::kRight;
    Draw(pen, {{right ? x + column.width - 4 : x, y},
               cell,
               {size, !cells},
               right ? Align::kRight : Align::kLeft,
               column.width - 4});
    x += column.width;
  }
}

void DrawTable(encode::Pen& pen, const Table& table) {
  if (table.headingLines.empty()) {
    DrawRow(pen, table.left, table.headingY, table.size, table.columns, nullptr);
  } else {
    // Wrapped headings line by line, their last lines on the heading's baseline.
    size_t count = 0;
    for (const std::vector<std::string>& heading : table.headingLines)
      count = std::max(count, heading.size());
    for (size_t k = 0; k < count; ++k) {
      std::vector<Column> columns = table.columns;
      for (size_t c = 0; c < columns.size(); ++c) {
        const std::vector<std::string>* lines =
            c < table.headingLines.size() ? &table.headingLines[c] : nullptr;
        const size_t skip = lines ? count - lines->size() : count;
        columns[c].heading = lines && k >= skip ? (*lines)[k - skip] : "";
      }
      DrawRow(pen, table.left,
              table.headingY - table.headingStep * static_cast<double>(count - 1 - k), table.size,
              columns, nullptr);
    }
  }
  for (const TableRow& row : table.rows) {
    if (row.lines.empty()) {
      DrawRow(pen, table.left, row.y, table.size, table.columns, &row.cells);
      continue;
    }
    // A wrapped row line by line: the k-th line of every cell that has one.
    size_t count = 0;
    for (const std::vector<std::string>& cell : row.lines) count = std::max(count, cell.size());
    for (size_t k = 0; k < count; ++k) {
      std::vector<std::string> cells;
      for (const std::vector<std::string>& cell : row.lines)
        cells.push_back(k < cell.size() ? cell[k] : "");
      DrawRow(pen, table.left, row.y + row.lineStep * static_cast<double>(k), table.size,
              table.columns, &cells);
    }
  }
}

void DrawFigure(encode::Pen& pen, const PlacedFigure& figure) {
  pen.save();
  pen.shift(figure.left, figure.top);
  plot::PaintReport(figure.page, pen, {figure.width, figure.height, figure.textScale, true});
  pen.restore();
}

void DrawBody(encode::Pen& pen, const SummaryPage& page) {
  for (const PlacedText& text : page.texts) Draw(pen, text);
  DrawTable(pen, page.table);
}

void DrawBody(encode::Pen& pen, const CurvePage& page) {
  for (const PlacedText& text : page.texts) Draw(pen, text);
  DrawFigure(pen, page.figure);
  const BandTable& bands = page.bands;
  for (const BandTable::Side& side : bands.sides) {
    constexpr double kSize = 7;
    DrawRow(pen, side.left, side.headingY, kSize, bands.columns, nullptr);
    for (size_t r = 0; r < side.count; ++r) {
      const BandRow& row = bands.rows[side.first + r];
      std::vector<std::string> cells = {std::string(core::BandHertz(row.band)),
                                        criteria::DecibelText(row.level)};
      if (bands.octaveSums) cells.push_back(row.octave ? criteria::DecibelText(*row.octave) : "");
      if (bands.criterionName) {
        cells.push_back(row.criterion ? criteria::DecibelText(*row.criterion) : "");
        cells.push_back(row.excess ? criteria::DecibelText(*row.excess) : "");
      }
      DrawRow(pen, side.left, side.rowY[r], kSize, bands.columns, &cells);
    }
  }
  for (const PlacedText& text : page.ratingTexts) Draw(pen, text);
  for (const PlacedText& text : page.noteTexts) Draw(pen, text);
}

void DrawBody(encode::Pen& pen, const NicPage& page) {
  if (!page.texts.empty()) Draw(pen, page.texts.front());
  DrawFigure(pen, page.figure);
  Table table = page.table;
  for (size_t k = 0; k < page.rows.size() && k < table.rows.size(); ++k) {
    const NicRow& row = page.rows[k];
    auto level = [](const std::optional<double>& held) {
      return held ? criteria::DecibelText(*held) : std::string();
    };
    table.rows[k].cells = {std::string(core::BandHertz(row.band)),
                           level(row.send),
                           level(row.receive),
                           criteria::DecibelText(row.difference),
                           std::to_string(row.contour),
                           criteria::DecibelText(row.deficiency)};
  }
  DrawTable(pen, table);
  for (size_t k = 1; k < page.texts.size(); ++k) Draw(pen, page.texts[k]);
}

void DrawBody(encode::Pen& pen, const HistoryPage& page) {
  for (const PlacedText& text : page.texts) Draw(pen, text);
  const SeriesFigure& figure = page.figure;
  const encode::Box& box = figure.plot;
  constexpr encode::Rgb kGrid{0.82, 0.82, 0.82}, kBlack{0, 0, 0}, kTrace{0.05, 0.25, 0.65};
  pen.font({7});
  for (const Tick& tick : figure.levelTicks) {
    pen.colour(kGrid);
    pen.line({box.left, tick.at}, {box.right, tick.at}, 0.5);
    pen.colour(kBlack);
    pen.text({box.left - 4, tick.at + 2.5}, tick.label, Align::kRight);
  }
  for (const Tick& tick : figure.timeTicks) {
    pen.colour(kGrid);
    pen.line({tick.at, box.top}, {tick.at, box.bottom}, 0.5);
    pen.colour(kBlack);
    pen.text({tick.at, box.bottom + 10}, tick.label, Align::kCentre);
  }
  if (!figure.axisNames.empty()) Draw(pen, figure.axisNames.front());
  for (size_t k = 1; k < figure.axisNames.size(); ++k) {
    pen.font(figure.axisNames[k].font);
    pen.uprightText(figure.axisNames[k].at, figure.axisNames[k].text, figure.axisNames[k].align);
  }
  pen.clip(box);
  pen.colour(kTrace);
  for (const std::vector<ui::Point>& run : figure.runs)
    pen.polyline(run, 0.9, encode::kSolid, true);
  for (const LevelLine& line : figure.lines) {
    pen.colour(line.colour);
    pen.line({box.left, line.y}, {box.right, line.y}, line.width, line.dash);
  }
  pen.unclip();
  for (const LevelLine& line : figure.lines) {
    pen.colour(line.colour);
    Draw(pen, line.label);
  }
  pen.colour(kBlack);
  pen.frame(box, 0.8);
  Table table = page.table;
  for (size_t k = 0; k < page.rows.size() && k < table.rows.size(); ++k)
    table.rows[k].cells = {page.rows[k].name, criteria::DecibelText(page.rows[k].level)};
  DrawTable(pen, table);
}

}  // namespace

void DrawPage(const PlannedPage& page, encode::Pen& pen) {
  cairo_t* cr = pen.cr();
  cairo_pdf_surface_set_size(cairo_get_target(cr), page.size.width, page.size.height);
  pen.colour({0, 0, 0});
  for (const PlacedText& text : page.header) Draw(pen, text);
  for (const PlannedPage::Rule& rule : page.rules)
    pen.line({rule.left, rule.y}, {rule.right, rule.y}, 0.6);
  for (const PlacedText& text : page.footer) Draw(pen, text);
  std::visit([&](const auto& body) { DrawBody(pen, body); }, page.body);
  cairo_show_page(cr);
}

}  // namespace reports
