#pragma once
// The pages of the job report: a PDF page of A4 or letter with the header (company
// names, title) and footer (date made, page N of M), text in DejaVu Sans, and table
// rows.

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "batch/cli.h"
#include "encode/report_font.h"

namespace batch {

inline constexpr const char* kReportFont = "DejaVu Sans";
inline constexpr double kMargin = 40;        // points
inline constexpr double kHeaderBottom = 62;  // the header's rule
inline constexpr double kFooterTop = 40;     // from the bottom edge

struct Paper {
  double width, height;  // points, portrait
};

Paper PaperOf(PaperSize size);

// Texts from the analyzer's files are code page 437; the report's own are ASCII.
std::string Utf8(std::string_view text);
// A file name or text from the command line may be any bytes: shown as printable
// UTF-8 (its own text when it is UTF-8 already).
std::string NameText(std::string_view name);
std::string Trimmed(std::string_view text);

enum class Align { kLeft, kRight, kCentre };

// The PDF being made: pages in order, each with the header and footer.
class Document {
 public:
  Document(cairo_t* cr, Paper paper, int pageCount, std::string company, std::string title,
           std::string made)
      : cr_(cr),
        paper_(paper),
        pageCount_(pageCount),
        company_(std::move(company)),
        title_(std::move(title)),
        made_(std::move(made)) {}

  cairo_t* cr() const { return cr_; }
  // The page being drawn (landscape pages have the paper's sides swapped).
  double width() const { return pageSize_.width; }
  double height() const { return pageSize_.height; }
  double contentTop() const { return kHeaderBottom + 22; }
  double contentBottom() const { return pageSize_.height - kFooterTop - 14; }

  // A page of the paper, upright or turned to landscape (a table too wide to read
  // upright).
  void beginPage(bool landscape = false) {
    ++page_;
    pageSize_ = landscape ? Paper{paper_.height, paper_.width} : paper_;
    cairo_pdf_surface_set_size(cairo_get_target(cr_), pageSize_.width, pageSize_.height);
    // The company names on the left, the title on the right of one line: when both do
    // not fit, each keeps at least half the line and is cut with an ellipsis.
    const double line = pageSize_.width - 2 * kMargin, gap = 12;
    font(9);
    const double titleWidth = width(title_);
    font(9, true);
    const double companyRoom =
        std::min(width(company_), std::max(line / 2, line - gap - titleWidth));
    colour(0);
    text(kMargin, 42, company_, Align::kLeft, companyRoom);
    font(9);
    text(pageSize_.width - kMargin, 42, title_, Align::kRight,
         std::max(line - gap - companyRoom, line / 2 - gap));
    rule(kHeaderBottom - 12);
    const double footer = pageSize_.height - kFooterTop + 14;
    rule(footer - 12);
    font(8);
    text(kMargin, footer, "Report made " + made_);
    text(pageSize_.width - kMargin, footer,
         "Page " + std::to_string(page_) + " of " + std::to_string(pageCount_), Align::kRight);
  }
  void endPage() { cairo_show_page(cr_); }

  void font(double size, bool bold = false) {
    encode::SelectReportFont(cr_, bold);
    cairo_set_font_size(cr_, size);
  }
  void colour(double grey) { cairo_set_source_rgb(cr_, grey, grey, grey); }
  double width(const std::string& utf8) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr_, utf8.c_str(), &extents);
    return extents.x_advance;
  }
  // UTF-8 text with its baseline at y; cut with an ellipsis to `room` when given.
  void text(double x, double y, std::string utf8, Align align = Align::kLeft, double room = 0) {
    if (room > 0 && width(utf8) > room) {
      // The longest start (whole characters) that fits with the ellipsis, found by
      // halving: a text of any length is measured a few dozen times, not once a byte.
      auto start = [&](size_t bytes) {
        while (bytes > 0 && bytes < utf8.size() &&
               (static_cast<unsigned char>(utf8[bytes]) & 0xC0) == 0x80)
          --bytes;
        return utf8.substr(0, bytes) + "\u2026";
      };
      size_t fits = 0, tooLong = utf8.size();
      while (tooLong - fits > 1) {
        size_t middle = fits + (tooLong - fits) / 2;
        (width(start(middle)) <= room ? fits : tooLong) = middle;
      }
      utf8 = start(fits);
    }
    if (utf8.empty()) return;
    if (align == Align::kRight) x -= width(utf8);
    if (align == Align::kCentre) x -= width(utf8) / 2;
    cairo_move_to(cr_, x, y);
    cairo_show_text(cr_, utf8.c_str());
  }
  void rule(double y) {
    cairo_set_line_width(cr_, 0.6);
    cairo_move_to(cr_, kMargin, y);
    cairo_line_to(cr_, pageSize_.width - kMargin, y);
    cairo_stroke(cr_);
  }

 private:
  cairo_t* cr_;
  Paper paper_;
  Paper pageSize_ = paper_;
  int pageCount_;
  int page_ = 0;
  std::string company_, title_, made_;
};

// One column of a table: heading, width in points, alignment.
struct Column {
  std::string heading;
  double width;
  Align align = Align::kLeft;
};

// One row of a table at baseline y: the headings, or the cells, each cut to its column.
void DrawRow(Document& doc, double y, const std::vector<Column>& columns,
             const std::vector<std::string>& cells, bool heading, double size = 7);

}  // namespace batch
