#include "platform/printer.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

#include "platform/screen_image.h"
#include "platform/screen_pdf.h"

namespace platform {
namespace {

// How long a print server may take to accept the connection, and to answer each
// request once connected.
constexpr int kConnectMilliseconds = 3000;
constexpr double kAnswerSeconds = 5.0;

constexpr const char* kFilePrefix = "file:";

PrintResult Printed() {
  return {true, {}};
}
PrintResult Failed(std::string message) {
  return {false, std::move(message)};
}

// A text from outside (a path, a server's status text) made safe for one line of a
// message box: no control characters, no line-break marks, not overly long.
std::string OneLine(std::string_view text, size_t limit = 60) {
  std::string line;
  for (char c : text.substr(0, limit)) {
    auto u = static_cast<unsigned char>(c);
    line += (u < 0x20 || u == 0x7F || c == '~') ? ' ' : c;
  }
  if (text.size() > limit) line += "...";
  return line;
}

// A long path keeps its end, where the file's name is.
std::string ShownPath(std::string_view path, size_t limit = 50) {
  if (path.size() <= limit) return OneLine(path);
  return "..." + OneLine(path.substr(path.size() - limit));
}

bool EndsWithPdf(const std::string& path) {
  if (path.size() < 4) return false;
  std::string tail = path.substr(path.size() - 4);
  std::transform(tail.begin(), tail.end(), tail.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return tail == ".pdf";
}

PrintResult FileFailed(const std::string& path, const std::string& reason) {
  return Failed(" Unable to print to file " + ShownPath(path) + " - " + reason + ".");
}

// Appends `data` to the file in one piece; when the write fails part-way the file is
// cut back to its old length, so a failed print leaves the file as it was.
PrintResult AppendToFile(const std::string& path, const std::string& data) {
  if (path.empty()) return FileFailed(path, "RK77_PRINTER names no file");
  int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return FileFailed(path, std::strerror(errno));
  // A device (file:/dev/usb/lp0) is written as it is; only a plain file is cut back.
  struct stat before {};
  if (fstat(fd, &before) != 0) {
    int error = errno;
    close(fd);
    return FileFailed(path, std::strerror(error));
  }
  size_t done = 0;
  int error = 0;
  while (done < data.size()) {
    ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : EIO;
      break;
    }
    done += static_cast<size_t>(n);
  }
  if (error != 0 && S_ISREG(before.st_mode) && ftruncate(fd, before.st_size) != 0) {
    // The old length could not be restored; the message below still reports the failure.
  }
  if (close(fd) != 0 && error == 0) error = errno;
  if (error != 0) return FileFailed(path, std::strerror(error));
  return Printed();
}

PrintResult WriteScreenFile(const std::string& path, const ui::Screen& screen) {
  if (path.empty()) return FileFailed(path, "RK77_PRINTER names no file");
  std::string error;
  if (EndsWithPdf(path)) {
    if (!WriteScreenPdf(screen, path, kA4LongPt, kA4ShortPt, true, &error))
      return FileFailed(path, error);
  } else {
    error = WriteScreenPng(screen, path, true);
    if (!error.empty()) return FileFailed(path, error);
  }
  return Printed();
}

// --- CUPS ---

struct HttpCloser {
  void operator()(http_t* http) const { httpClose(http); }
};
struct DestFreer {
  void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
struct InfoFreer {
  void operator()(cups_dinfo_t* info) const { cupsFreeDestInfo(info); }
};
using Http = std::unique_ptr<http_t, HttpCloser>;
using Dest = std::unique_ptr<cups_dest_t, DestFreer>;
using DestInfo = std::unique_ptr<cups_dinfo_t, InfoFreer>;

// A program with a window must never stop to ask for a password on a terminal: a
// destination that wants one refuses the job instead.
const char* NoPassword(const char*, http_t*, const char*, const char*, void*) {
  return nullptr;
}

// Called when the server has been silent for kAnswerSeconds: stop waiting.
int StopWaiting(http_t*, void*) {
  return 0;
}

std::string ServerText(const char* server, int port) {
  std::string text = server ? server : "";
  if (!text.empty() && text[0] != '/') text += ":" + std::to_string(port);
  return OneLine(text);
}

// The server's reason for the last failed request, for the end of a message.
std::string LastCupsError() {
  const char* text = cupsLastErrorString();
  return OneLine(text && *text ? text : ippErrorString(cupsLastError()));
}

bool RequestFailed(ipp_status_t status) {
  return status > IPP_STATUS_OK_CONFLICTING;
}

// What goes to the destination: its document format and a maker of the document,
// which may ask the destination (for its paper size) before it makes the bytes.
struct Document {
  const char* format;
  bool fitToPrintableArea;  // ask the destination to keep the page inside its margins
  std::function<bool(http_t*, cups_dest_t*, cups_dinfo_t*, std::string* bytes, std::string* error)>
      make;
};

PrintResult SendToCups(const std::string& destination, const std::string& jobTitle,
                       const Document& document) {
  // CUPS keeps the server it found first; forgetting it makes every print read
  // CUPS_SERVER and the client configuration again.
  cupsSetServer(nullptr);
  cupsSetPasswordCB2(NoPassword, nullptr);

  std::string name = destination, instance;
  if (size_t slash = name.find('/'); slash != std::string::npos) {
    instance = name.substr(slash + 1);
    name.resize(slash);
  }
  std::string shown = name.empty() ? "the default printer" : OneLine(destination);
  auto fail = [&shown](const std::string& reason) {
    return Failed(" Unable to print to " + shown + " - " + reason + ".");
  };

  const char* server = cupsServer();
  const int port = ippPort();
  Http http(httpConnect2(server, port, nullptr, AF_UNSPEC, cupsEncryption(), 1,
                         kConnectMilliseconds, nullptr));
  if (!http) return fail("no print server answers at " + ServerText(server, port));
  httpSetTimeout(http.get(), kAnswerSeconds, StopWaiting, nullptr);

  Dest dest(cupsGetNamedDest(http.get(), name.empty() ? nullptr : name.c_str(),
                             instance.empty() ? nullptr : instance.c_str()));
  if (!dest) {
    if (name.empty())
      return Failed(" Unable to print - no default printer is set and RK77_PRINTER names none.");
    if (cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND) return fail("no such printer");
    return fail(LastCupsError());
  }
  shown = OneLine(dest->name);
  if (dest->instance) shown += "/" + OneLine(dest->instance);

  const char* state = cupsGetOption("printer-state", dest->num_options, dest->options);
  if (state && std::atoi(state) == IPP_PSTATE_STOPPED) return fail("the printer is stopped");
  const char* accepting =
      cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
  if (accepting && std::strcmp(accepting, "false") == 0)
    return fail("the printer is not accepting jobs");

  DestInfo info(cupsCopyDestInfo(http.get(), dest.get()));
  if (!info) return fail("the printer does not answer (" + LastCupsError() + ")");

  std::string bytes, error;
  if (!document.make(http.get(), dest.get(), info.get(), &bytes, &error))
    return fail("the page could not be made (" + OneLine(error) + ")");

  int jobId = 0;
  ipp_status_t status =
      cupsCreateDestJob(http.get(), dest.get(), info.get(), &jobId, jobTitle.c_str(), 0, nullptr);
  if (RequestFailed(status) || jobId <= 0)
    return fail("the job was refused (" + LastCupsError() + ")");

  auto cancel = [&] {
    std::string reason = LastCupsError();
    cupsCancelDestJob(http.get(), dest.get(), jobId);
    return fail("the job was refused (" + reason + ")");
  };
  if (cupsStartDestDocument(http.get(), dest.get(), info.get(), jobId, jobTitle.c_str(),
                            document.format, 0, nullptr, 1) != HTTP_STATUS_CONTINUE)
    return cancel();
  if (cupsWriteRequestData(http.get(), bytes.data(), bytes.size()) != HTTP_STATUS_CONTINUE)
    return cancel();
  if (RequestFailed(cupsFinishDestDocument(http.get(), dest.get(), info.get()))) return cancel();
  return Printed();
}

// The destination's default paper as a landscape page in points; A4 when the
// destination does not say.
void LandscapePage(http_t* http, cups_dest_t* dest, cups_dinfo_t* info, double* width,
                   double* height) {
  *width = kA4LongPt;
  *height = kA4ShortPt;
  cups_size_t size{};
  if (!cupsGetDestMediaDefault(http, dest, info, 0, &size)) return;
  // Sizes are in hundredths of a millimetre.
  double a = size.width * 72.0 / 2540.0, b = size.length * 72.0 / 2540.0;
  if (a < 72 || b < 72) return;
  *width = std::max(a, b);
  *height = std::min(a, b);
}

}  // namespace

std::string PrinterDestination() {
  const char* value = std::getenv("RK77_PRINTER");
  return value ? value : "";
}

PrintResult PrintTextLines(const std::vector<std::string>& lines, const std::string& jobTitle) {
  return PrintTextLinesTo(PrinterDestination(), lines, jobTitle);
}

PrintResult PrintScreen(const ui::Screen& screen, const std::string& jobTitle) {
  return PrintScreenTo(PrinterDestination(), screen, jobTitle);
}

PrintResult PrintTextLinesTo(const std::string& destination, const std::vector<std::string>& lines,
                             const std::string& jobTitle) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  if (destination.starts_with(kFilePrefix))
    return AppendToFile(destination.substr(std::strlen(kFilePrefix)), text);
  // Plain text, so that the printer's own driver lays it out; the server keeps the
  // document exactly as sent.
  Document document{
      CUPS_FORMAT_TEXT, false,
      [&text](http_t*, cups_dest_t*, cups_dinfo_t*, std::string* bytes, std::string*) {
        *bytes = text;
        return true;
      }};
  return SendToCups(destination, jobTitle, document);
}

PrintResult PrintScreenTo(const std::string& destination, const ui::Screen& screen,
                          const std::string& jobTitle) {
  if (destination.starts_with(kFilePrefix))
    return WriteScreenFile(destination.substr(std::strlen(kFilePrefix)), screen);
  Document document{CUPS_FORMAT_PDF, true,
                    [&screen](http_t* http, cups_dest_t* dest, cups_dinfo_t* info,
                              std::string* bytes, std::string* error) {
                      double width = 0, height = 0;
                      LandscapePage(http, dest, info, &width, &height);
                      return MakeScreenPdf(screen, width, height, true, bytes, error);
                    }};
  return SendToCups(destination, jobTitle, document);
}

}  // namespace platform
