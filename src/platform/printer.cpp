#include "platform/printer.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <system_error>

#include "encode/screen_pdf.h"
#include "platform/image_files.h"
#include "ui/text.h"

namespace platform {
namespace {

// How long a print server may take to accept the connection, and to answer each
// request once connected.
constexpr int kConnectMilliseconds = 3000;
constexpr double kAnswerSeconds = 5.0;

constexpr const char* kFilePrefix = "file:";

// The page sent to CUPS is shrunk to fit the paper, on A4 and Letter by up to 6 %:
// 12 mm around the picture on the page keep more than 10 mm on the paper.
constexpr double kFittedPageMarginPt = 72.0 * 12 / 25.4;

PrintResult Printed(std::string message) {
  return {true, std::move(message)};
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
  if (path.size() <= limit) return OneLine(path, limit);
  return "..." + OneLine(path.substr(path.size() - limit), limit);
}

bool EndsWithPdf(const std::string& path) {
  return path.size() >= 4 &&
         ui::UpperCase(std::string_view(path).substr(path.size() - 4)) == ".PDF";
}

PrintResult FileFailed(const std::string& path, const std::string& reason) {
  return Failed(" Unable to print to file " + ShownPath(path) + " - " + reason + ".");
}

// The file as the user will look for it: a whole path.
std::string WholePath(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::path whole = std::filesystem::absolute(path, error);
  return (error ? path : whole.lexically_normal()).string();
}

PrintResult PrintedToFile(const std::filesystem::path& path) {
  return Printed(" Printed to file " + ShownPath(WholePath(path), 150) + ".");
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
  return PrintedToFile(path);
}

// --- Jobs as files of their own ---
//
// A file destination that names a folder ("file:DIR/", or an existing folder) gets
// each job as DIR/rk77-0001.pdf, DIR/rk77-0002.txt, ...; one that names a PDF
// ("file:NAME.pdf") gets job 1 as NAME.pdf and the later ones beside it as
// NAME-2.pdf, NAME-3.txt, ...: a plot as PDF, a table as text (a PDF never gets text
// after its end). Any other path keeps text appended, as a printer's log does, and
// gets each screen print beside it the same way (PATH, then STEM-2.EXT, ...). A job
// takes the number after the highest one in the folder, so the numbers follow the
// order of the jobs, and a file that exists is never written over.

// The file names of one series of jobs.
struct JobSeries {
  std::filesystem::path folder;
  std::string firstName;  // job 1's name without its extension; empty: numbered too
  std::string prefix;     // job N > 1 (every job when firstName is empty): prefix + N
  int digits = 1;         // N written with at least this many digits
  // The extensions of the series' jobs, each as it is written ("" for none).
  std::vector<std::string> extensions;

  std::string baseName(int number) const {
    if (number == 1 && !firstName.empty()) return firstName;
    std::string text = std::to_string(number);
    if (static_cast<int>(text.size()) < digits)
      text.insert(0, static_cast<size_t>(digits) - text.size(), '0');
    return prefix + text;
  }

  // The job number a file of the folder holds in the series, or 0.
  int numberOf(const std::string& name) const {
    for (const std::string& extension : extensions) {
      if (name.size() < extension.size() || !name.ends_with(extension)) continue;
      std::string base = name.substr(0, name.size() - extension.size());
      if (!firstName.empty() && base == firstName) return 1;
      if (!base.starts_with(prefix) || base.size() == prefix.size()) continue;
      std::string digitsText = base.substr(prefix.size());
      if (digitsText.size() > 6 || digitsText.find_first_not_of("0123456789") != std::string::npos)
        continue;
      return std::stoi(digitsText);
    }
    return 0;
  }

  // One after the highest job number in the folder.
  int nextNumber() const {
    int highest = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
      highest = std::max(highest, numberOf(entry.path().filename().string()));
    return highest + 1;
  }
};

std::string LowerOrUpper(const std::string& like, std::string_view lower) {
  bool upper = !like.empty() && like == ui::UpperCase(like);
  return upper ? ui::UpperCase(lower) : std::string(lower);
}

// The series a job goes into, and the job's own extension.
struct FileJobs {
  JobSeries series;
  std::string extension;  // of the job at hand
};

// Splits a file path into its stem and its extension (".pdf", or "" for none).
std::pair<std::string, std::string> StemAndExtension(const std::string& name) {
  size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return {name, ""};
  return {name.substr(0, dot), name.substr(dot)};
}

bool NamesFolder(const std::string& path) {
  std::error_code error;
  return path.ends_with('/') || std::filesystem::is_directory(path, error);
}

// The series a screen print (`screen` true) or a text job goes into; nullopt for a
// text job to a plain file, which takes the text appended.
std::optional<FileJobs> JobsFor(const std::string& path, bool screen) {
  if (NamesFolder(path)) {
    FileJobs jobs{{path, "", "rk77-", 4, {".pdf", ".txt"}}, screen ? ".pdf" : ".txt"};
    return jobs;
  }
  std::filesystem::path file(path);
  auto [stem, extension] = StemAndExtension(file.filename().string());
  std::filesystem::path folder = file.parent_path();
  if (folder.empty()) folder = ".";
  if (EndsWithPdf(path)) {
    std::string text = LowerOrUpper(extension, ".txt");
    return FileJobs{{folder, stem, stem + "-", 1, {extension, text}}, screen ? extension : text};
  }
  if (!screen) return std::nullopt;
  return FileJobs{{folder, stem, stem + "-", 1, {extension}}, extension};
}

// Moves `temp` to `target` unless a file of that name exists; errno EEXIST then.
bool MoveIfFree(const std::filesystem::path& temp, const std::filesystem::path& target) {
  if (renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
    return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the no-replace rename: a link fails on an existing name too.
  if (link(temp.c_str(), target.c_str()) != 0) return false;
  unlink(temp.c_str());
  return true;
}

// Writes a job as the next file of its series: `write` makes it under a temporary
// name in the folder (empty text, or what went wrong), which then takes the job's
// name, so a reader never sees half a file and a failure leaves nothing behind.
PrintResult WriteJobFile(const std::string& destination, const FileJobs& jobs,
                         const std::function<std::string(const std::string& path)>& write) {
  const std::filesystem::path& folder = jobs.series.folder;
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error))
    return FileFailed(destination, "there is no folder " + folder.string());
  static int temporaries = 0;
  std::filesystem::path temp = folder / (".rk77-print-" + std::to_string(getpid()) + "-" +
                                         std::to_string(++temporaries) + ".tmp");
  std::string why = write(temp.string());
  if (!why.empty()) {
    std::filesystem::remove(temp, error);
    return FileFailed(destination, why);
  }
  for (int number = jobs.series.nextNumber(), tries = 0; tries < 1000; ++number, ++tries) {
    std::filesystem::path target = folder / (jobs.series.baseName(number) + jobs.extension);
    if (MoveIfFree(temp, target)) return PrintedToFile(target);
    if (errno != EEXIST) {
      int reason = errno;
      std::filesystem::remove(temp, error);
      return FileFailed(target.string(), std::strerror(reason));
    }
  }
  std::filesystem::remove(temp, error);
  return FileFailed(destination, "no free job number");
}

PrintResult WriteScreenFile(const std::string& path, const ui::Screen& screen) {
  if (path.empty()) return FileFailed(path, "RK77_PRINTER names no file");
  std::optional<FileJobs> jobs = JobsFor(path, true);
  const bool pdf = EndsWithPdf(jobs->extension);
  return WriteJobFile(path, *jobs, [&](const std::string& temp) {
    std::string error;
    if (pdf) {
      if (!WriteScreenPdf(screen, temp, encode::kA4LongPt, encode::kA4ShortPt, true, &error,
                          encode::kPaperMarginPt))
        return error;
      return std::string();
    }
    return WriteScreenPng(screen, temp, true);
  });
}

PrintResult WriteTextFile(const std::string& path, const std::string& text) {
  if (path.empty()) return FileFailed(path, "RK77_PRINTER names no file");
  std::optional<FileJobs> jobs = JobsFor(path, false);
  if (!jobs) return AppendToFile(path, text);
  return WriteJobFile(path, *jobs, [&](const std::string& temp) {
    std::FILE* file = std::fopen(temp.c_str(), "wbx");
    if (!file) return std::string(std::strerror(errno));
    bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    std::string why = ok ? "" : std::strerror(errno);
    if (std::fclose(file) != 0 && why.empty()) why = std::strerror(errno);
    return why;
  });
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

// What goes to the destination: the bytes and their format.
struct Document {
  const char* format;
  std::string bytes;
  // Ask the destination to scale the page, keeping its shape, to fit the printable
  // area of its paper (and turn it when that fits better).
  bool fitToPaper;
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

PrintResult WritePdfFile(const std::string& path, const std::string& pdf) {
  if (path.empty()) return FileFailed(path, "RK77_PRINTER names no file");
  std::optional<FileJobs> jobs = JobsFor(path, true);
  // A vector document is a PDF whatever the file destination's own pictures are.
  if (!EndsWithPdf(jobs->extension)) {
    jobs->extension = ".pdf";
    jobs->series.extensions = {".pdf"};
  }
  return WriteJobFile(path, *jobs, [&](const std::string& temp) {
    std::FILE* file = std::fopen(temp.c_str(), "wbx");
    if (!file) return std::string(std::strerror(errno));
    bool ok = std::fwrite(pdf.data(), 1, pdf.size(), file) == pdf.size();
    std::string why = ok ? "" : std::strerror(errno);
    if (std::fclose(file) != 0 && why.empty()) why = std::strerror(errno);
    return why;
  });
}

}  // namespace

std::string PrinterDestination() {
  const char* value = std::getenv("RK77_PRINTER");
  return value ? value : "";
}

PrintResult PrintTextLines(const std::vector<std::string>& lines, const std::string& jobTitle) {
  return PrintTextLinesTo(PrinterDestination(), lines, jobTitle);
}

PrintResult PrintTextLinesTo(const std::string& destination, const std::vector<std::string>& lines,
                             const std::string& jobTitle) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  if (destination.starts_with(kFilePrefix))
    return WriteTextFile(destination.substr(std::strlen(kFilePrefix)), text);
  // Plain text, so that the destination's own driver lays it out; the server keeps
  // the document exactly as sent.
  Document document{CUPS_FORMAT_TEXT, std::move(text), false};
  return SendToCups(destination, jobTitle, document);
}

PrintResult PrintScreenTo(const std::string& destination, const ui::Screen& screen,
                          const std::string& jobTitle) {
  if (destination.starts_with(kFilePrefix))
    return WriteScreenFile(destination.substr(std::strlen(kFilePrefix)), screen);
  // The page is the picture itself, landscape at the display's 4:3, and the
  // destination fits it to its paper: the queue knows its paper and margins, and a
  // page of another shape could be stretched by a driver that fills the paper.
  Document document{CUPS_FORMAT_PDF, {}, true};
  std::string error;
  if (!encode::MakeScreenPdf(screen, encode::kA4LongPt, encode::kA4LongPt * 3 / 4, true,
                             &document.bytes, &error, kFittedPageMarginPt))
    return Failed(" Unable to print - the page could not be made (" + OneLine(error) + ").");
  return SendToCups(destination, jobTitle, document);
}

PrintResult PrintPdfTo(const std::string& destination, const std::string& pdf,
                       const std::string& jobTitle) {
  if (destination.starts_with(kFilePrefix))
    return WritePdfFile(destination.substr(std::strlen(kFilePrefix)), pdf);
  Document document{CUPS_FORMAT_PDF, pdf, true};
  return SendToCups(destination, jobTitle, document);
}

}  // namespace platform
