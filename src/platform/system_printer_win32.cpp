// Windows: printing through the print spooler (GDI), to RK77_PRINTER's printer or the
// default one. A table is its text lines in a fixed-pitch font, page after page; a
// plot is the screen as a bitmap at the printer's resolution, at the display's 4:3
// shape, as large as fits with at least 10 mm of paper around it, ink on white.
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/system_printer.h"
#include "platform/wide_text.h"

namespace platform {
namespace {

constexpr double kMarginMm = 10.0;
constexpr int kTextPoints = 10;

PrintResult Printed(std::string message) {
  return {true, std::move(message)};
}
PrintResult Failed(std::string message) {
  return {false, std::move(message)};
}

// A printer's device context, and the document open on it.
class PrinterJob {
 public:
  PrinterJob() = default;
  PrinterJob(const PrinterJob&) = delete;
  PrinterJob& operator=(const PrinterJob&) = delete;
  // A document still marked as started is aborted, so an early return or a failed page discards
  // the job instead of leaving it open; the abort needs the device context, hence its place before
  // DeleteDC.
  ~PrinterJob() {
    if (dc_ && started_) AbortDoc(dc_);
    if (dc_) DeleteDC(dc_);
  }

  // Opens the named printer (empty: the default one) and starts a document; an empty
  // text, or why not.
  std::string start(const std::string& destination, const std::string& title) {
    std::wstring name = WideText(destination);
    if (name.empty()) {
      DWORD size = 0;
      // This first call only asks for the length, counted with the closing null: a printer called
      // Office gives 7, and the last resize cuts the name back to 6.
      GetDefaultPrinterW(nullptr, &size);
      if (size == 0) return "no default printer is set and RK77_PRINTER names none";
      name.resize(size);
      if (!GetDefaultPrinterW(name.data(), &size))
        return "no default printer is set and RK77_PRINTER names none";
      name.resize(size > 0 ? size - 1 : 0);
    }
    shown_ = Utf8Text(name);
    HANDLE printer = nullptr;
    // The handle is not used for printing; opening it only tells a wrong name apart from a driver
    // that fails to give a device context.
    if (!OpenPrinterW(name.data(), &printer, nullptr)) return "no such printer";
    ClosePrinter(printer);
    dc_ = CreateDCW(L"WINSPOOL", name.c_str(), nullptr, nullptr);
    if (!dc_) return "the printer does not answer (" + WindowsReason(GetLastError()) + ")";
    std::wstring wideTitle = WideText(title);
    DOCINFOW doc{};
    doc.cbSize = sizeof doc;
    doc.lpszDocName = wideTitle.c_str();
    job_ = StartDocW(dc_, &doc);
    // StartDocW gives the job number, above zero on success. After a failure here started_ is
    // still false, so the destructor deletes the context without aborting.
    if (job_ <= 0) return "the job was refused (" + WindowsReason(GetLastError()) + ")";
    started_ = true;
    return {};
  }

  bool finish() {
    // Cleared before EndDoc, even if that fails, so the destructor does not abort a document that
    // has already been ended.
    started_ = false;
    return EndDoc(dc_) > 0;
  }

  HDC dc() const { return dc_; }
  int job() const { return job_; }
  const std::string& shown() const { return shown_; }

 private:
  HDC dc_ = nullptr;
  int job_ = 0;
  bool started_ = false;
  std::string shown_;
};

PrintResult Refused(const std::string& destination, const std::string& shown,
                    const std::string& reason) {
  std::string name = !shown.empty()        ? OneLine(shown)
                     : destination.empty() ? "the default printer"
                                           : OneLine(destination);
  // This matches the opening words of two reasons returned by start(); changing them there would
  // switch these cases to the longer message below.
  if (reason.starts_with("no default printer")) return Failed(" Unable to print - " + reason + ".");
  return Failed(" Unable to print to " + name + " - " + reason + ".");
}

PrintResult Sent(const PrinterJob& job) {
  return Printed(" Sent to printer " + OneLine(job.shown()) + " as job " +
                 std::to_string(job.job()) + ".");
}

// The text split at its CR LF line ends.
std::vector<std::wstring> Lines(const std::string& text) {
  std::vector<std::wstring> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(WideText(std::string_view(text).substr(start, end - start)));
    // Skips the CR LF. A last line without one ends at the text's size, so start passes it and the
    // loop stops. "A\r\n\r\nB" gives A, an empty line and B; a closing CR LF adds no line.
    start = end + 2;
  }
  return lines;
}

}  // namespace

// Draws the lines page by page into one spooler job. A failed page skips finish(), which leaves
// the PrinterJob destructor to abort the document when the function returns.
PrintResult SendTextToPrinter(const std::string& destination, const std::string& text,
                              const std::string& jobTitle) {
  PrinterJob job;
  if (std::string why = job.start(destination, jobTitle); !why.empty())
    return Refused(destination, job.shown(), why);
  HDC dc = job.dc();
  const int dpiY = GetDeviceCaps(dc, LOGPIXELSY);
  // At 600 dpi this is 236 pixels from the paper's edge. Drawing coordinates begin at the
  // printable area, so with an offset of 100 the first line goes to y 136; an offset beyond the
  // margin gives 0.
  const int margin = static_cast<int>(kMarginMm / 25.4 * dpiY);
  const int offsetX = GetDeviceCaps(dc, PHYSICALOFFSETX);
  const int offsetY = GetDeviceCaps(dc, PHYSICALOFFSETY);
  const int height = GetDeviceCaps(dc, VERTRES);
  HFONT font = CreateFontW(-MulDiv(kTextPoints, dpiY, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                           DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, L"Courier New");
  std::vector<std::wstring> lines = Lines(text);
  bool ok = true;
  size_t next = 0;
  // The test comes last, so an empty text still prints one blank page.
  do {
    if (StartPage(dc) <= 0) {
      ok = false;
      break;
    }
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    const int step = std::max<int>(1, metrics.tmHeight + metrics.tmExternalLeading);
    int y = std::max(0, margin - offsetY);
    const int x = std::max(0, margin - offsetX);
    const int bottom = height - std::max(0, margin - offsetY);
    // The first line of a page is drawn even if it does not fit; otherwise next would not advance
    // and blank pages would follow without end.
    for (; next < lines.size() && (y + step <= bottom || y == std::max(0, margin - offsetY));
         ++next, y += step) {
      // A form feed starts a new page.
      if (!lines[next].empty() && lines[next][0] == L'\f') {
        // Only the mark is removed and next stays, so the rest of this line opens the following
        // page: "\fTotals" prints there as "Totals". On the first line of a page the mark leaves
        // that page blank.
        lines[next].erase(0, 1);
        break;
      }
      TextOutW(dc, x, y, lines[next].c_str(), static_cast<int>(lines[next].size()));
    }
    // The font must be out of the device context before DeleteObject can free it.
    SelectObject(dc, old);
    if (EndPage(dc) <= 0) ok = false;
  } while (ok && next < lines.size());
  DeleteObject(font);
  if (!ok || !job.finish())
    return Refused(destination, job.shown(),
                   "the job was refused (" + WindowsReason(GetLastError()) + ")");
  return Sent(job);
}

PrintResult SendScreenToPrinter(const std::string& destination, const ui::Screen& screen,
                                const std::string& jobTitle) {
  PrinterJob job;
  if (std::string why = job.start(destination, jobTitle); !why.empty())
    return Refused(destination, job.shown(), why);
  HDC dc = job.dc();
  // The paper, in device pixels, and what of it the printer can reach.
  const int dpiX = GetDeviceCaps(dc, LOGPIXELSX), dpiY = GetDeviceCaps(dc, LOGPIXELSY);
  const int paperW = GetDeviceCaps(dc, PHYSICALWIDTH), paperH = GetDeviceCaps(dc, PHYSICALHEIGHT);
  const int offsetX = GetDeviceCaps(dc, PHYSICALOFFSETX);
  const int offsetY = GetDeviceCaps(dc, PHYSICALOFFSETY);
  const double marginX = kMarginMm / 25.4 * dpiX, marginY = kMarginMm / 25.4 * dpiY;
  // The largest 4:3 picture (in inches, so that unequal resolutions keep the shape)
  // inside the paper less its margins.
  const double roomW = (paperW - 2 * marginX) / dpiX, roomH = (paperH - 2 * marginY) / dpiY;
  // Portrait A4 at 600 dpi is about 4960 by 7016 pixels: the room is 7.48 by 10.91 inches, the
  // width decides, and the picture becomes 4487 by 3365 pixels.
  const double inchW = std::min(roomW, roomH * 4 / 3), inchH = inchW * 3 / 4;
  const int w = static_cast<int>(inchW * dpiX), h = static_cast<int>(inchH * dpiY);
  const int x = static_cast<int>((paperW - w) / 2.0) - offsetX;
  const int y = static_cast<int>((paperH - h) / 2.0) - offsetY;

  // One bit a pixel, rows top down, each padded to 32 bits; colour 0 is ink.
  constexpr int kRowBytes = ui::kScreenWidth / 8;
  // All bits start as 1, which is paper, and set pixels clear theirs: column 10 is in byte 1 with
  // mask 0x20. Rows get no padding here, so the screen width has to be a multiple of 32.
  std::vector<uint8_t> bits(static_cast<size_t>(kRowBytes) * ui::kScreenHeight, 0xff);
  for (int row = 0; row < ui::kScreenHeight; ++row)
    for (int col = 0; col < ui::kScreenWidth; ++col)
      if (screen.pixel(col, row))
        bits[static_cast<size_t>(row) * kRowBytes + col / 8] &=
            static_cast<uint8_t>(~(0x80 >> (col % 8)));
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[2];
  } info{};
  info.header.biSize = sizeof info.header;
  info.header.biWidth = ui::kScreenWidth;
  info.header.biHeight = -ui::kScreenHeight;
  info.header.biPlanes = 1;
  info.header.biBitCount = 1;
  info.header.biCompression = BI_RGB;
  info.colours[0] = RGBQUAD{0, 0, 0, 0};
  info.colours[1] = RGBQUAD{255, 255, 255, 0};

  bool ok = StartPage(dc) > 0;
  if (ok) {
    SetStretchBltMode(dc, COLORONCOLOR);
    ok = StretchDIBits(dc, x, y, w, h, 0, 0, ui::kScreenWidth, ui::kScreenHeight, bits.data(),
                       reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, SRCCOPY) != 0;
    // EndPage comes first in the test, so a page whose drawing failed is still closed, while the
    // failure is kept.
    ok = EndPage(dc) > 0 && ok;
  }
  if (!ok || !job.finish())
    return Refused(destination, job.shown(),
                   "the job was refused (" + WindowsReason(GetLastError()) + ")");
  return Sent(job);
}

PrintResult SendPdfToPrinter(const std::string& destination, const std::string&,
                             const std::string&) {
  // The spooler takes pages drawn through GDI; a PDF would need a renderer of its own.
  std::string name = destination.empty() ? "the default printer" : OneLine(destination);
  return Failed(" Unable to print to " + name +
                " - a PDF page goes to a file on Windows (RK77_PRINTER=file:FOLDER\\).");
}

base::Status AppendWhole(const std::string& path, const std::string& data) {
  // Append access without FILE_WRITE_DATA makes writes to a disk file land at its end, and other
  // programs may read but not write meanwhile. A missing file is created, even when data is empty.
  HANDLE h =
      CreateFileW(WidePath(path).c_str(), FILE_APPEND_DATA | FILE_WRITE_ATTRIBUTES | GENERIC_READ,
                  FILE_SHARE_READ, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return base::Failure{WindowsReason(GetLastError())};
  // A device (file:LPT1) is written as it is; only a file on a disk is cut back.
  const bool disk = GetFileType(h) == FILE_TYPE_DISK;
  LARGE_INTEGER before{};
  if (disk && !GetFileSizeEx(h, &before)) {
    DWORD error = GetLastError();
    CloseHandle(h);
    return base::Failure{WindowsReason(error)};
  }
  size_t done = 0;
  DWORD error = 0;
  while (done < data.size()) {
    DWORD n = 0;
    if (!WriteFile(h, data.data() + done, static_cast<DWORD>(data.size() - done), &n, nullptr)) {
      error = GetLastError();
      break;
    }
    // A write that succeeds with no bytes would repeat forever, so it is reported as a full disk.
    if (n == 0) {
      error = ERROR_DISK_FULL;
      break;
    }
    done += n;
  }
  if (error != 0 && disk) {
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile = before;
    SetFileInformationByHandle(h, FileEndOfFileInfo, &end, sizeof end);
  }
  if (!CloseHandle(h) && error == 0) error = GetLastError();
  if (error != 0) return base::Failure{WindowsReason(error)};
  return base::Succeeded();
}

bool MoveIfFree(const std::filesystem::path& temp, const std::filesystem::path& target) {
  // Without MOVEFILE_REPLACE_EXISTING the move fails when the target exists, so the check and the
  // move are one step; without MOVEFILE_COPY_ALLOWED it also fails across volumes.
  if (MoveFileExW(WidePath(temp.string()).c_str(), WidePath(target.string()).c_str(),
                  MOVEFILE_WRITE_THROUGH))
    return true;
  errno = ErrnoOf(GetLastError());
  return false;
}

}  // namespace platform
