#include "encode/screen_pdf.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "encode/row_deflate.h"
#include "encode/screen_row_bits.h"
#include "encode/version.h"

namespace encode {
namespace {

// The display is 4:3 although it has 640 x 200 pixels.
constexpr double kPictureAspect = 4.0 / 3.0;

// A number as the page writes it: `decimals` places, trailing zeros and the point
// dropped ("841.89", "0"); below 0.1 six digits are kept after the leading zeros.
// Locale-free, so a decimal comma never reaches the file.
void AppendNumber(std::string& out, double value, int decimals = 6) {
  if (value == 0) value = 0;  // no "-0"
  char text[64];
  auto format = [&](int places) {
    return std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, places).ptr;
  };
  char* end = format(decimals);
  if (decimals == 6 && value != 0 && std::fabs(value) < 0.1) {
    end = format(18);
    const char* digit = std::find(text, end, '.') + 1;
    int zeros = 0;
    while (digit + zeros < end && digit[zeros] == '0') ++zeros;
    if (zeros + 6 < 18) end = format(zeros + 6);
  }
  if (std::find(text, end, '.') != end) {
    while (end[-1] == '0') --end;
    if (end[-1] == '.') --end;
  }
  std::string_view number(text, static_cast<size_t>(end - text));
  out += number == "-0" ? "0" : number;
}

void AppendNumbers(std::string& out, std::initializer_list<double> values, int decimals = 6) {
  for (double v : values) {
    AppendNumber(out, v, decimals);
    out += ' ';
  }
}

// A point rounded to the 1/256 grid on which a painted rectangle's corners lie.
double OnGrid(double v) {
  return std::nearbyint(v * 256) / 256;
}

// The time of the run as a PDF date in UTC, taken once: "D:20261224124608Z".
const std::string& CreationDate() {
  static const std::string date = [] {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "D:%04d%02d%02d%02d%02d%02dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return std::string(text);
  }();
  return date;
}

// The page's drawing: white paper; the picture fitted and centred in the page less the
// margin on every side; its dark ground (none on paper), then the lit pixels through
// the one-bit image as a mask, each a crisp block. It works in a space with the origin
// at the page's top left and y downwards, the picture's rows from the top.
void AppendContents(std::string& out, double pageWidth, double pageHeight, double margin,
                    bool paper) {
  const double areaWidth = std::max(pageWidth - 2 * margin, 1.0);
  const double areaHeight = std::max(pageHeight - 2 * margin, 1.0);
  double width = areaWidth;
  double height = width / kPictureAspect;
  if (height > areaHeight) {
    height = areaHeight;
    width = height * kPictureAspect;
  }
  const double left = (pageWidth - width) / 2;
  const double top = (pageHeight - height) / 2;
  const double scaleX = width / ui::kScreenWidth, scaleY = height / ui::kScreenHeight;

  out += "1 0 0 -1 0 ";
  AppendNumber(out, pageHeight);
  out += " cm\n1 1 1 rg 0 0 ";
  AppendNumbers(out, {std::ceil(pageWidth), std::ceil(pageHeight)});
  out += "re f\n";
  if (!paper) {
    // The ground where cairo, which drew these pages before, put it: corners on its
    // 1/256 grid, written to a thousandth, so that the page rasterises to the very
    // pixels it did. The image's own corners are exact.
    const double x = OnGrid(left), y = OnGrid(top);
    const double w = OnGrid(ui::kScreenWidth * scaleX), h = OnGrid(ui::kScreenHeight * scaleY);
    out += "0 0 0 rg ";
    AppendNumbers(out, {x, y, w, h}, 3);
    out += "re f\n";
  }
  const double lit = paper ? 0 : ui::kLitGrey / 255.0;
  AppendNumbers(out, {lit, lit, lit});
  out += "rg\n";
  AppendNumbers(out, {ui::kScreenWidth * scaleX, 0, 0, -ui::kScreenHeight * scaleY, left,
                      ui::kScreenHeight * scaleY + top});
  out += "cm /Im0 Do\n";
}

// What a thread keeps from page to page.
struct PdfScratch {
  RowDeflater deflater;
  std::vector<uint8_t> image;  // the image's deflated rows
  std::string contents;
};

// The screen's pixels, without the text cursor, 80 bytes a row, as one zlib stream;
// a row like the one above it is a back-reference.
void DeflateScreen(const ui::Screen& screen, PdfScratch& s) {
  s.image.clear();
  s.deflater.start(kScreenRowBitBytes, &s.image);
  std::array<uint8_t, kScreenRowBitBytes> bits{}, lastBits{};
  size_t repeats = 0;
  for (int r = 0; r < ui::kScreenHeight; ++r) {
    ScreenRowBits(screen, r, /*paper=*/true, bits.data());
    if (r > 0 && bits == lastBits) {
      ++repeats;
      continue;
    }
    s.deflater.repeat(repeats);
    s.deflater.row(bits.data());
    lastBits = bits;
    repeats = 0;
  }
  s.deflater.repeat(repeats);
  s.deflater.finish();
}

void AppendOffset(std::string& out, size_t offset) {
  char text[24];
  std::snprintf(text, sizeof text, "%010zu 00000 n \n", offset);
  out += text;
}

}  // namespace

base::Status MakeScreenPdf(const ui::Screen& screen, double pageWidthPt, double pageHeightPt,
                           bool paper, std::string& pdf, double marginPt) {
  if (!(pageWidthPt >= 1 && pageHeightPt >= 1 && pageWidthPt < 1e5 && pageHeightPt < 1e5))
    return base::Failure{"page size out of range"};
  if (!(marginPt >= 0 && 2 * marginPt < std::min(pageWidthPt, pageHeightPt)))
    return base::Failure{"margin out of range"};
  thread_local PdfScratch scratch;
  DeflateScreen(screen, scratch);
  scratch.contents.clear();
  AppendContents(scratch.contents, pageWidthPt, pageHeightPt, marginPt, paper);

  // Objects 1 to 6 in order, each one's offset kept for the cross-reference table.
  std::string& out = pdf;
  out.clear();
  std::array<size_t, 6> offsets{};
  out += "%PDF-1.4\n%\xB5\xED\xAE\xFB\n";  // high bytes: the file is binary
  offsets[0] = out.size();
  out += "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
  offsets[1] = out.size();
  out += "2 0 obj\n<< /Type /Pages /Kids [ 3 0 R ] /Count 1 >>\nendobj\n";
  offsets[2] = out.size();
  out += "3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [ 0 0 ";
  AppendNumbers(out, {pageWidthPt, pageHeightPt});
  // A transparency group, as the page has always had: a print chain that flattens
  // transparency (the PDF printer queue) then sends the page as one picture.
  out +=
      "] /Contents 4 0 R /Resources << /XObject << /Im0 5 0 R >> >>"
      " /Group << /Type /Group /S /Transparency /I true /CS /DeviceRGB >> >>\nendobj\n";
  offsets[3] = out.size();
  out += "4 0 obj\n<< /Length " + std::to_string(scratch.contents.size()) + " >>\nstream\n";
  out += scratch.contents;
  out += "endstream\nendobj\n";
  offsets[4] = out.size();
  out +=
      "5 0 obj\n<< /Type /XObject /Subtype /Image /ImageMask true /Width 640 /Height 200"
      " /BitsPerComponent 1 /Decode [1 0] /Interpolate false /Filter /FlateDecode /Length " +
      std::to_string(scratch.image.size()) + " >>\nstream\n";
  out.append(reinterpret_cast<const char*>(scratch.image.data()), scratch.image.size());
  out += "\nendstream\nendobj\n";
  offsets[5] = out.size();
  out += "6 0 obj\n<< /Producer (RK77-PC " RK77_VERSION ") /CreationDate (" + CreationDate() +
         ") >>\nendobj\n";
  const size_t xref = out.size();
  out += "xref\n0 7\n0000000000 65535 f \n";
  for (size_t offset : offsets) AppendOffset(out, offset);
  out += "trailer\n<< /Size 7 /Root 1 0 R /Info 6 0 R >>\nstartxref\n" + std::to_string(xref) +
         "\n%%EOF\n";
  return base::Succeeded();
}

}  // namespace encode
