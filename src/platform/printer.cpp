#include "platform/printer.h"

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
#include "platform/output_file.h"
#include "platform/system_printer.h"
#include "ui/text.h"

namespace platform {
namespace {

constexpr const char* kFilePrefix = "file:";

PrintResult Printed(std::string message) {
  return {true, std::move(message)};
}
PrintResult Failed(std::string message) {
  return {false, std::move(message)};
}

}  // namespace

std::string OneLine(std::string_view text, size_t limit) {
  std::string line;
  for (char c : text.substr(0, limit)) {
    auto u = static_cast<unsigned char>(c);
    line += (u < 0x20 || u == 0x7F || c == '~') ? ' ' : c;
  }
  if (text.size() > limit) line += "...";
  return line;
}

namespace {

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

// Appends `data` to the file in one piece; a failed print leaves the file as it was.
PrintResult AppendToFile(const std::string& path, const std::string& data) {
  if (path.empty()) return FileFailed(path, "RK77_PRINTER names no file");
  if (base::Status appended = AppendWhole(path, data); !appended)
    return FileFailed(path, appended.message());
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

// Writes a job as the next file of its series: `write` makes it under a temporary
// name in the folder (or fails with the reason alone), which then takes the job's
// name, so a reader never sees half a file and a failure leaves nothing behind.
PrintResult WriteJobFile(const std::string& destination, const FileJobs& jobs,
                         const std::function<base::Status(const std::string& path)>& write) {
  const std::filesystem::path& folder = jobs.series.folder;
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error))
    return FileFailed(destination, "there is no folder " + folder.string());
  static int temporaries = 0;
  std::filesystem::path temp = folder / (".rk77-print-" + std::to_string(getpid()) + "-" +
                                         std::to_string(++temporaries) + ".tmp");
  if (base::Status written = write(temp.string()); !written) {
    std::filesystem::remove(temp, error);
    return FileFailed(destination, written.message());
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

// A job's file under its temporary name; a failure gives the reason alone.
base::Status WholeFile(const std::string& temp, std::string_view bytes) {
  ReplacingFile file;
  base::Status written = file.open(temp);
  if (written) written = file.write(bytes);
  if (written) written = file.commit();
  if (!written) return base::Failure{file.reason()};
  return written;
}

PrintResult WriteScreenFile(const std::string& path, const ui::Screen& screen) {
  if (path.empty()) return FileFailed(path, "RK77_PRINTER names no file");
  std::optional<FileJobs> jobs = JobsFor(path, true);
  const bool pdf = EndsWithPdf(jobs->extension);
  return WriteJobFile(path, *jobs, [&](const std::string& temp) {
    if (pdf)
      return WriteScreenPdf(screen, temp, encode::kA4LongPt, encode::kA4ShortPt, true,
                            encode::kPaperMarginPt);
    return WriteScreenPng(screen, temp, true);
  });
}

PrintResult WriteTextFile(const std::string& path, const std::string& text) {
  if (path.empty()) return FileFailed(path, "RK77_PRINTER names no file");
  std::optional<FileJobs> jobs = JobsFor(path, false);
  if (!jobs) return AppendToFile(path, text);
  return WriteJobFile(path, *jobs, [&](const std::string& temp) { return WholeFile(temp, text); });
}

PrintResult WritePdfFile(const std::string& path, const std::string& pdf) {
  if (path.empty()) return FileFailed(path, "RK77_PRINTER names no file");
  std::optional<FileJobs> jobs = JobsFor(path, true);
  // A vector document is a PDF whatever the file destination's own pictures are.
  if (!EndsWithPdf(jobs->extension)) {
    jobs->extension = ".pdf";
    jobs->series.extensions = {".pdf"};
  }
  return WriteJobFile(path, *jobs, [&](const std::string& temp) { return WholeFile(temp, pdf); });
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
  return SendTextToPrinter(destination, text, jobTitle);
}

PrintResult PrintScreenTo(const std::string& destination, const ui::Screen& screen,
                          const std::string& jobTitle) {
  if (destination.starts_with(kFilePrefix))
    return WriteScreenFile(destination.substr(std::strlen(kFilePrefix)), screen);
  return SendScreenToPrinter(destination, screen, jobTitle);
}

PrintResult PrintPdfTo(const std::string& destination, const std::string& pdf,
                       const std::string& jobTitle) {
  if (destination.starts_with(kFilePrefix))
    return WritePdfFile(destination.substr(std::strlen(kFilePrefix)), pdf);
  return SendPdfToPrinter(destination, pdf, jobTitle);
}

}  // namespace platform
