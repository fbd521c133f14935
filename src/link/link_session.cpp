#include "link/link_session.h"

#include <algorithm>

#include "core/format_number.h"
#include "link/link_protocol.h"
#include "platform/copy_file.h"
#include "platform/dos_files.h"
#include "ui/text.h"

namespace serial_link {
namespace {

// The longest the session sleeps on the port before it looks at the keyboard again.
constexpr double kPauseStep = 0.025;
// Entries of nameList that hold file names; the last entry is "ALL Files".
constexpr int kMostFiles = core::kNameListSize - 1;
// Directory lines read past a cut list before the session gives up on the "***".
constexpr int kMostDrainedLines = 10000;

bool Holds(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

}  // namespace

LinkSession::LinkSession(LinkSetup setup, LinkState state, platform::Clock& clock, LinkUser& user)
    : setup_(std::move(setup)), state_(state), clock_(clock), user_(user) {}

// --- The port ---

bool LinkSession::Send(std::string_view bytes) {
  if (port_ && port_->Write(bytes)) return true;
  Stopped();
  return false;
}

int LinkSession::Waiting() {
  return static_cast<int>(inbox_.size()) + (port_ ? port_->BytesWaiting() : 0);
}

std::string LinkSession::TakeWaiting() {
  std::string bytes = std::move(inbox_);
  inbox_.clear();
  if (port_) {
    int waiting = port_->BytesWaiting();
    if (waiting > 0) bytes += port_->Read(static_cast<size_t>(waiting));
  }
  return bytes;
}

void LinkSession::DiscardWaiting() {
  TakeWaiting();
}

void LinkSession::Pause(int bytes, double seconds) {
  double step = std::clamp(seconds, 0.001, kPauseStep);
  if (port_) port_->WaitForBytes(bytes, static_cast<int>(step * 1000 + 0.999));
}

void LinkSession::ReportLostPort() {
  if (lostReported_ || !port_) return;
  lostReported_ = true;
  user_.Message(port_->failure() + ".");
}

bool LinkSession::Stopped() {
  if (stopped_) return true;
  if (port_ && !port_->failure().empty()) {
    ReportLostPort();
    stopped_ = true;
  } else if (user_.EscPressed()) {
    stopped_ = true;
  }
  return stopped_;
}

LinkSession::WaitEnd LinkSession::Collect(std::string& reply, double limit,
                                          std::string_view awaited) {
  const double start = clock_.Now();
  for (;;) {
    reply += TakeWaiting();
    double elapsed = clock_.Now() - start;
    if (elapsed > limit) return WaitEnd::kTimedOut;
    if (Holds(reply, awaited)) return WaitEnd::kFound;
    if (Stopped()) return WaitEnd::kStopped;
    Pause(1, limit - elapsed);
  }
}

bool LinkSession::OpenAnalyzerPort() {
  port_.reset();
  inbox_.clear();
  user_.Write("~Opening " + setup_.portName + " for Link with RK77 (" + setup_.device + ")");
  auto opened = setup_.openPort();
  if (auto* error = std::get_if<platform::PortOpenError>(&opened)) {
    user_.Message(error->message);
    return false;
  }
  port_ = std::move(std::get<std::unique_ptr<platform::SerialPort>>(opened));
  return true;
}

// --- The link ---

LinkSession::LinkResult LinkSession::LinkWithAnalyzer() {
  user_.Write("~~Attempting Link with RK77 -");
  // A blank line twice wakes the analyzer; what it says to them does not matter.
  if (!Send(LineBytes(" ")) || !Send(LineBytes(" "))) return LinkResult::kStopped;
  DiscardWaiting();
  double sendClock = clock_.Now() - kIdentifyPeriod;
  int attemptsLeft = kIdentifyAttempts;
  ui::WindowPlace countdown = user_.Cursor();
  std::string reply;
  for (;;) {
    if (clock_.Now() - sendClock > kIdentifyPeriod) {
      if (!Send(std::string(1, kIdentify))) return LinkResult::kStopped;
      reply.clear();
      sendClock = clock_.Now();
      --attemptsLeft;
      user_.SetCursor(countdown);
      // The trailing blank clears the second digit when the count drops below 10.
      user_.Write(" " + core::NumberText(attemptsLeft) + " ");
    }
    reply += TakeWaiting();
    if (Holds(reply, kAnalyzerName) || attemptsLeft == 0) break;
    if (Stopped()) return LinkResult::kStopped;
    Pause(1, sendClock + kIdentifyPeriod - clock_.Now() + 0.001);
  }
  user_.SetCursor(countdown);
  if (attemptsLeft == 0) {
    user_.Write(" Link Attempt FAILED !!!");
    return LinkResult::kFailed;
  }
  user_.Write(" Link Established");
  return LinkResult::kMade;
}

// --- The directory ---

DirectoryListing LinkSession::ReadAnalyzerDirectory() {
  auto& names = state_.nameList;
  int n = 0;
  int drained = 0;
  LineCollector collector;
  for (;;) {
    if (!Send(std::string(1, kAcknowledge))) return {DirectoryResult::kStopped};
    collector.Reset();
    double start = clock_.Now();
    for (;;) {
      std::string bytes = TakeWaiting();
      size_t used = collector.Take(bytes);
      inbox_ = bytes.substr(used) + inbox_;
      if (collector.complete()) break;
      double elapsed = clock_.Now() - start;
      if (elapsed > kDirectoryLineLimit) {
        user_.Write("~  ERROR - No RK77 Response to Directory Request !!");
        return {DirectoryResult::kLineMissing};
      }
      if (Stopped()) return {DirectoryResult::kStopped};
      Pause(1, kDirectoryLineLimit - elapsed);
    }
    const std::string& line = collector.line();
    bool last = Holds(line, kDirectoryEnd);
    if (n < kMostFiles || last) {
      names[static_cast<size_t>(n)] = line;
      ++n;
    } else if (++drained > kMostDrainedLines) {
      names[static_cast<size_t>(n)] = std::string(kDirectoryEnd);
      ++n;
      last = true;
    }
    if (last) break;
  }
  if (Holds(names[0], kNoFiles)) return {DirectoryResult::kNoFiles};
  names[static_cast<size_t>(n - 1)] = "ALL Files";
  if (drained > 0) {
    user_.Message("The RK77 holds more files than the list can show: only the first " +
                  std::to_string(kMostFiles) + " are listed.");
  }
  return {DirectoryResult::kListed, n};
}

// --- One file ---

CopyResult LinkSession::TransferFile(std::string_view drive, std::string_view name) {
  switch (CopyOne(drive, name)) {
    case CopyEnd::kComplete:
      return CopyResult::kComplete;
    case CopyEnd::kStopped:
      return CopyResult::kStopped;
    case CopyEnd::kSkipped:
    case CopyEnd::kFailed:
      break;
  }
  return CopyResult::kNotCopied;
}

LinkSession::CopyEnd LinkSession::CopyOne(std::string_view drive, std::string_view name) {
  user_.Write("~File Selected for Transfer - " + ui::Printable(name));
  std::optional<std::string> safe = SafeAnalyzerName(name, drive);
  if (!safe) {
    user_.Write("~  Refused RK77 File Name - " + std::string(ui::Trim(ui::Printable(name))) +
                " (not a plain file name of the RK77's drive)");
    return CopyEnd::kFailed;
  }
  const std::string analyzerName = *safe;
  std::optional<std::string> pcName = ChooseCopyName(analyzerName);
  if (!pcName) return CopyEnd::kSkipped;
  std::variant<int, CopyEnd> request = RequestFile(drive, analyzerName, *pcName);
  if (const CopyEnd* end = std::get_if<CopyEnd>(&request)) {
    // Esc or a lost port while the file is asked for ends it like a stop in the blocks.
    if (*end == CopyEnd::kStopped) ReportIncomplete(analyzerName, *pcName, HoldsCopy(*pcName));
    return *end;
  }
  int blockCount = std::get<int>(request);
  if (blockCount == 0) return RefuseEmptyFile(analyzerName, *pcName);
  return ReceiveBlocks(analyzerName, *pcName, blockCount);
}

std::optional<std::string> LinkSession::ChooseCopyName(const std::string& analyzerName) {
  const std::string& dataDirectory = setup_.dataDirectory;
  if (platform::FileExists(dataDirectory + analyzerName) == 0) return analyzerName;
  for (const char* text :
       {"~File ALREADY exists on IBM system.", "~Enter:", "~      'O' to Overwrite File on IBM,",
        "~      'R' to Rename File during Transfer,", "~      'A' to Abort.", "~  Command:"})
    user_.Write(text);
  std::string answer = user_.Edit("A", false).value_or("A");
  char command = answer.empty() ? ' ' : ui::UpperCase(answer[0]);
  if (command == 'A') return std::nullopt;
  // Any answer but A and R overwrites the existing copy.
  if (command != 'R') return analyzerName;
  std::string extension = ExtensionOf(analyzerName);
  for (;;) {
    user_.Write("~~Enter new IBM File Name for RK77 File :");
    std::string typed = user_.Edit(std::string(12, ' '), false).value_or("");
    std::string newName = RenamedCopy(typed, extension);
    if (newName.empty()) return std::nullopt;
    user_.Write("~  Using " + ui::Printable(newName) + " for new IBM File Name...");
    if (!platform::IsPlainDosName(newName)) {
      user_.Write("~IBM File Name not valid - Try again.");
    } else if (platform::FileExists(dataDirectory + newName) != 0) {
      user_.Write("~IBM File ALREADY exists - Try again.");
    } else {
      return newName;
    }
  }
}

std::variant<int, LinkSession::CopyEnd> LinkSession::RequestFile(std::string_view drive,
                                                                 const std::string& analyzerName,
                                                                 const std::string& pcName) {
  DiscardWaiting();
  if (!Send(std::string(1, kTransfer))) return CopyEnd::kStopped;
  std::string reply;
  WaitEnd end = Collect(reply, kTransferAckLimit, "A");
  if (end == WaitEnd::kStopped) return CopyEnd::kStopped;
  if (end == WaitEnd::kTimedOut) {
    user_.Write("~  ERROR - No RK77 Response to T Command !!");
    return CopyEnd::kFailed;
  }

  if (!Send(LineBytes(std::string(drive) + analyzerName))) return CopyEnd::kStopped;
  user_.Write("~Requesting RK77 File - " + analyzerName + "...");
  reply.clear();
  end = Collect(reply, kBlockCountLimit, "\r");
  if (end == WaitEnd::kStopped) return CopyEnd::kStopped;
  if (end == WaitEnd::kTimedOut) {
    user_.Write("~  ERROR - No RK77 Response to FileSpec Request!!");
    return CopyEnd::kFailed;
  }
  // What came after the count's carriage return belongs to the quiet time.
  std::optional<int> counted = AnnouncedBlockCount(reply.substr(0, reply.find('\r')));
  if (!counted) {
    user_.Write("~  ERROR - Bad Block Count from RK77 for " + analyzerName + " !!");
    if (HoldsCopy(pcName)) user_.Write("~  The older IBM File " + pcName + " was kept unchanged.");
    return CopyEnd::kFailed;
  }
  return *counted;
}

LinkSession::CopyEnd LinkSession::RefuseEmptyFile(const std::string& analyzerName,
                                                  const std::string& pcName) {
  // The analyzer is left as after an empty file: the quiet time, then the "A" that
  // would ask for block 1 ends its transfer.
  QuietTime();
  if (stopped_ || !Send(std::string(1, kAcknowledge))) {
    ReportIncomplete(analyzerName, pcName, HoldsCopy(pcName));
    return CopyEnd::kStopped;
  }
  // A listed file is never empty: a copy of no blocks would be no file of the
  // analyzer's, and over an older copy it would lose that copy.
  user_.Write("~  ERROR - Bad Block Count from RK77 for " + analyzerName +
              " !! - 0 Blocks for a listed file");
  if (HoldsCopy(pcName)) user_.Write("~  The older IBM File " + pcName + " was kept unchanged.");
  return CopyEnd::kFailed;
}

bool LinkSession::HoldsCopy(const std::string& pcName) const {
  return platform::FileExists(setup_.dataDirectory + pcName) != 0;
}

void LinkSession::ReportIncomplete(const std::string& analyzerName, const std::string& pcName,
                                   bool olderKept) {
  user_.Write("~  ERROR - Incomplete File Transfer !! - " + analyzerName + "~");
  if (olderKept) user_.Write("  The older IBM File " + pcName + " was kept unchanged.~");
}

bool LinkSession::DrainLateAnswers() {
  const double start = clock_.Now();
  double lastArrival = start;
  for (;;) {
    if (!TakeWaiting().empty()) lastArrival = clock_.Now();
    double now = clock_.Now();
    if (now - lastArrival >= kLateAnswerQuiet || now - start >= kLateAnswerLimit) return true;
    if (Stopped()) return false;
    Pause(1, std::min(lastArrival + kLateAnswerQuiet, start + kLateAnswerLimit) - now);
  }
}

void LinkSession::QuietTime() {
  const double start = clock_.Now();
  while (clock_.Now() - start < kQuietTime) {
    DiscardWaiting();
    if (Stopped()) return;
    Pause(1, kQuietTime - (clock_.Now() - start));
  }
}

LinkSession::CopyEnd LinkSession::ReceiveBlocks(const std::string& analyzerName,
                                                const std::string& pcName, int blockCount) {
  const std::string path = setup_.dataDirectory + pcName;
  platform::CopyFile copy;
  std::string failure;
  if (base::Status created = copy.Create(path); !created) {
    user_.Write("~  ERROR - Cannot create IBM File " + path + " - " + created.message());
    return CopyEnd::kFailed;
  }

  auto progress = [&](int number) {
    return "IBM File " + pcName + " - Block " + core::NumberText(number) + " of " +
           core::NumberText(blockCount) + " Blocks..";
  };
  user_.Write("~Writing IBM File " + pcName + " - Block 0 of " + core::NumberText(blockCount) +
              " Blocks..");
  const int progressRow = user_.Cursor().row;

  QuietTime();
  int blockNumber = 1;
  bool timedOut = false;
  double waitClock = clock_.Now();
  if (!stopped_) Send(std::string(1, kAcknowledge));
  while (!stopped_) {
    if (Waiting() == static_cast<int>(kBlockSize)) {
      if (base::Status appended = copy.Append(TakeWaiting()); !appended) {
        failure = appended.message();
        break;
      }
      user_.SetCursor({0, progressRow});
      user_.Write("Writing " + progress(blockNumber));
      waitClock = clock_.Now();
      ++blockNumber;
      if (!Send(std::string(1, kAcknowledge))) break;
    }
    if (blockNumber - 1 == blockCount) break;
    if (clock_.Now() - waitClock > kBlockLimit) {
      timedOut = true;
      break;
    }
    if (Stopped()) break;
    int waiting = Waiting();
    Pause(waiting < static_cast<int>(kBlockSize) ? static_cast<int>(kBlockSize) : waiting + 1,
          kBlockLimit - (clock_.Now() - waitClock) + 0.001);
  }

  bool complete = !stopped_ && !timedOut && failure.empty();
  if (complete) {
    if (base::Status finished = copy.Finish(); !finished) {
      failure = finished.message();
      complete = false;
    }
  }
  if (complete) {
    user_.Clear();
    user_.Write("File Transfer Complete - " + analyzerName + "~");
    return CopyEnd::kComplete;
  }
  bool replacing = copy.replacing();
  copy.Abandon();
  if (!failure.empty()) user_.Write("~  ERROR - Cannot write IBM File " + path + " - " + failure);
  ReportIncomplete(analyzerName, pcName, replacing);
  return stopped_ || !failure.empty() ? CopyEnd::kStopped : CopyEnd::kFailed;
}

// --- The command ---

void LinkSession::Run() {
  enum class Step { kOpen, kLink };
  Step step = Step::kOpen;
  bool clearAtEnd = true;
  // The command ends right after a copy: its last messages stay until a key or a click.
  bool endsAfterCopy = false;
  for (bool first = true;; first = false) {
    if (!first) user_.BeforeRestart();
    if (step == Step::kOpen && !OpenAnalyzerPort()) break;
    step = Step::kOpen;  // a restart opens the port again; "NO FILES" links on the open one
    LinkResult linked = LinkWithAnalyzer();
    if (linked == LinkResult::kFailed) clearAtEnd = false;
    if (linked != LinkResult::kMade) break;

    DiscardWaiting();
    if (!Send(std::string(1, kDirectory))) break;
    std::string reply;
    WaitEnd end = Collect(reply, kDirectoryAckLimit, "A");
    if (end == WaitEnd::kStopped) break;
    if (end == WaitEnd::kTimedOut) {
      user_.Write("~  ERROR - No RK77 Response to D Command !!");
      if (!DrainLateAnswers()) break;
      continue;
    }

    user_.Write("~~Enter RK77 File Specification for Directory - ");
    std::optional<std::string> field = user_.Edit(FileSpecField(state_.analyzerFileSpec), true);
    if (!field) break;
    state_.analyzerFileSpec = *field;
    if (auto drive = DriveOfFileSpec(*field)) state_.analyzerDrive = *drive;

    DiscardWaiting();
    if (!Send(LineBytes(*field))) break;
    user_.Write("~Requesting Directory - " + *field + "...");
    reply.clear();
    end = Collect(reply, kFileSpecAckLimit, "A");
    if (end == WaitEnd::kStopped) break;
    if (end == WaitEnd::kTimedOut) {
      user_.Write("~  ERROR - No RK77 Response to DirFileSpec !!");
      if (!DrainLateAnswers()) break;
      continue;
    }

    DirectoryListing listing = ReadAnalyzerDirectory();
    if (listing.result == DirectoryResult::kStopped) break;
    if (listing.result == DirectoryResult::kLineMissing) {
      if (!DrainLateAnswers()) break;
      continue;
    }
    if (listing.result == DirectoryResult::kNoFiles) {
      user_.Clear();
      user_.Write("No Files Found ! !~Enter New File Spec or Press ESC to Exit.");
      step = Step::kLink;
      continue;
    }
    endsAfterCopy = PickAndCopy(listing.entries);
    break;
  }
  if (endsAfterCopy) user_.WaitKeyOrClick();
  if (clearAtEnd) user_.Clear();
  port_.reset();
}

bool LinkSession::PickAndCopy(int entries) {
  for (;;) {
    std::string picked;
    int index = user_.Pick(entries, picked);
    if (index < 0 || picked.empty()) return false;
    if (index == entries - 1) {
      bool waitAtEnd = false;
      for (int j = 0; j < entries - 1; ++j) {
        std::string_view name = ui::Trim(state_.nameList[static_cast<size_t>(j)]);
        CopyEnd end = CopyOne(state_.analyzerDrive, name);
        if (end == CopyEnd::kStopped) return true;
        // The next copy would clear or scroll the failure away.
        if (end == CopyEnd::kFailed) user_.WaitKeyOrClick();
        waitAtEnd = end != CopyEnd::kFailed;
      }
      return waitAtEnd;
    }
    CopyEnd end = CopyOne(state_.analyzerDrive, picked);
    if (end == CopyEnd::kStopped) return true;
    // The list comes back over the failure's messages.
    if (end == CopyEnd::kFailed) user_.WaitKeyOrClick();
  }
}

}  // namespace serial_link
