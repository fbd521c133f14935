#include "platform/system_printer.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "encode/screen_pdf.h"

namespace platform {
namespace {

// How long a print server may take to accept the connection, and to answer each
// request once connected.
constexpr int kConnectMilliseconds = 3000;
constexpr double kAnswerSeconds = 5.0;

// The page sent to CUPS is shrunk to fit the paper, on A4 and Letter by up to 6 %:
// 12 mm around the picture on the page keep more than 10 mm on the paper.
constexpr double kFittedPageMarginPt = 72.0 * 12 / 25.4;

PrintResult Printed(std::string message) {
  return {true, std::move(message)};
}
PrintResult Failed(std::string message) {
  return {false, std::move(message)};
}

// What goes to the destination: the bytes and their format.
struct Document {
  const char* format;
  std::string bytes;
  // Ask the destination to scale the page, keeping its shape, to fit the printable
  // area of its paper (and turn it when that fits better).
  bool fitToPaper;
};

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
  // Something accepted the connection; a print server answers this question (with a
  // destination or "not found"), anything else does not.
  ipp_t* answer = cupsDoRequest(http.get(), ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/");
  const bool answered = answer && cupsLastError() < IPP_STATUS_ERROR_INTERNAL;
  ippDelete(answer);
  if (!answered) return fail("no print server answers at " + ServerText(server, port));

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

  int optionCount = 0;
  cups_option_t* options = nullptr;
  if (document.fitToPaper &&
      cupsCheckDestSupported(http.get(), dest.get(), info.get(), "print-scaling", "fit"))
    optionCount = cupsAddOption("print-scaling", "fit", optionCount, &options);
  int jobId = 0;
  ipp_status_t status = cupsCreateDestJob(http.get(), dest.get(), info.get(), &jobId,
                                          jobTitle.c_str(), optionCount, options);
  cupsFreeOptions(optionCount, options);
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
  if (cupsWriteRequestData(http.get(), document.bytes.data(), document.bytes.size()) !=
      HTTP_STATUS_CONTINUE)
    return cancel();
  if (RequestFailed(cupsFinishDestDocument(http.get(), dest.get(), info.get()))) return cancel();
  return Printed(" Sent to printer " + shown + " as job " + std::to_string(jobId) + ".");
}

}  // namespace

// When the write fails part-way the file is cut back to its old length.
base::Status AppendWhole(const std::string& path, const std::string& data) {
  int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return base::Failure{std::strerror(errno)};
  // A device (file:/dev/usb/lp0) is written as it is; only a plain file is cut back.
  struct stat before {};
  if (fstat(fd, &before) != 0) {
    int error = errno;
    close(fd);
    return base::Failure{std::strerror(error)};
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
  if (error != 0) return base::Failure{std::strerror(error)};
  return base::Succeeded();
}

bool MoveIfFree(const std::filesystem::path& temp, const std::filesystem::path& target) {
  if (renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
    return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the no-replace rename: a link fails on an existing name too.
  if (link(temp.c_str(), target.c_str()) != 0) return false;
  unlink(temp.c_str());
  return true;
}

PrintResult SendTextToPrinter(const std::string& destination, const std::string& text,
                              const std::string& jobTitle) {
  // Plain text, so that the destination's own driver lays it out; the server keeps
  // the document exactly as sent.
  Document document{CUPS_FORMAT_TEXT, text, false};
  return SendToCups(destination, jobTitle, document);
}

PrintResult SendPdfToPrinter(const std::string& destination, const std::string& pdf,
                             const std::string& jobTitle) {
  Document document{CUPS_FORMAT_PDF, pdf, true};
  return SendToCups(destination, jobTitle, document);
}

PrintResult SendScreenToPrinter(const std::string& destination, const ui::Screen& screen,
                                const std::string& jobTitle) {
  // The page is the picture itself, landscape at the display's 4:3, and the
  // destination fits it to its paper: the queue knows its paper and margins, and a
  // page of another shape could be stretched by a driver that fills the paper.
  Document document{CUPS_FORMAT_PDF, {}, true};
  if (base::Status made =
          encode::MakeScreenPdf(screen, encode::kA4LongPt, encode::kA4LongPt * 3 / 4, true,
                                document.bytes, kFittedPageMarginPt);
      !made)
    return Failed(" Unable to print - the page could not be made (" + OneLine(made.message()) +
                  ").");
  return SendToCups(destination, jobTitle, document);
}

}  // namespace platform
