#pragma once
// The exchange with the analyzer: the link handshake, the directory, the picking loop
// and the block-wise copy of its files.
//
// The session talks to the analyzer through a SerialPort, times every wait with a
// Clock and talks to the user through a LinkUser; it never sleeps or reads the time
// itself (the port's WaitForBytes lets the process sleep), so tests drive it with a
// scripted port and a virtual clock.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/program_state.h"
#include "platform/serial_port.h"
#include "ui/toolkit.h"

namespace serial_link {

// The person at the computer and the work window, as the exchange sees them.
class LinkUser {
 public:
  virtual ~LinkUser() = default;
  // Writes into the work window; "~" starts a new line.
  virtual void Write(std::string_view text) = 0;
  virtual ui::WindowPlace Cursor() = 0;
  virtual void SetCursor(ui::WindowPlace place) = 0;
  virtual void Clear() = 0;
  // Edits `field` at the window's cursor and returns it as it then stands; nullopt
  // when `escEnds` and the user left it with Esc or a click outside the window.
  virtual std::optional<std::string> Edit(std::string field, bool escEnds) = 0;
  // Lets the user pick one of nameList entries 0 .. count-1: returns its index from
  // 0 and sets `picked` (leading blanks removed), or returns -1 when the user left.
  virtual int Pick(int count, std::string& picked) = 0;
  // A message box the user dismisses.
  virtual void Message(std::string_view text) = 0;
  // True once when the user pressed Esc since the last question (looked at while the
  // link waits; keeps the screen and the input alive).
  virtual bool EscPressed() = 0;
  // Keeps the window on the screen until a key or a click.
  virtual void WaitKeyOrClick() = 0;
  // The command is about to start again from the opening, which only the user can
  // stop: a user who can give no more input (a used-up script) ends the run here.
  virtual void BeforeRestart() = 0;
};

using PortOpener =
    std::function<std::variant<std::unique_ptr<platform::SerialPort>, platform::PortOpenError>()>;

// What the transfer command works with.
struct LinkSetup {
  std::string portName = "COM1";  // "COM1" or "COM2"
  std::string device;             // shown with the opening text
  PortOpener openPort;
  std::string dataDirectory;  // empty or ending in "\" or "/": put before a file name
};

// The program state the command reads and writes.
struct LinkState {
  std::string& analyzerFileSpec;
  std::string& analyzerDrive;
  std::array<std::string, core::kNameListSize>& nameList;
};

// How a file copy ended.
enum class CopyResult {
  kComplete,   // every block is in the copy
  kNotCopied,  // skipped, refused, no answer, incomplete: the listing goes on
  kStopped,    // Esc, the port went away, or the copy could not be written: the command ends
};

// How reading the analyzer's directory ended.
enum class DirectoryResult {
  kListed,       // nameList holds the entries, the last one "ALL Files"
  kNoFiles,      // the analyzer has no file that matches
  kLineMissing,  // a line did not come: the command starts again
  kStopped,      // Esc, or the port went away
};

struct DirectoryListing {
  DirectoryResult result = DirectoryResult::kStopped;
  int entries = 0;  // kListed: the entries of nameList, "ALL Files" included
};

class LinkSession {
 public:
  LinkSession(LinkSetup setup, LinkState state, platform::Clock& clock, LinkUser& user);

  // The whole command after its window is open: open the port, link, directory,
  // picking loop; every way out closes the port.
  void Run();

  // Closes and opens the port, with its opening text; false (with a message) when it
  // cannot be opened.
  bool OpenAnalyzerPort();
  enum class LinkResult { kMade, kFailed, kStopped };
  LinkResult LinkWithAnalyzer();
  // Fills nameList with the analyzer's answer to the directory request.
  DirectoryListing ReadAnalyzerDirectory();
  // Copies one file of the analyzer into the data directory: the name of the copy,
  // the request, the blocks.
  CopyResult TransferFile(std::string_view drive, std::string_view name);

  // For tests that start in the middle: the port the session uses.
  void UsePort(std::unique_ptr<platform::SerialPort> port) { port_ = std::move(port); }

 private:
  enum class WaitEnd { kFound, kTimedOut, kStopped };
  // Collects into `reply` until it holds `awaited` or more than `limit` seconds have
  // passed since the call; Esc or a failed port stop the wait.
  WaitEnd Collect(std::string& reply, double limit, std::string_view awaited);
  // False when the bytes could not be sent; the session is then stopped (Stopped()).
  bool Send(std::string_view bytes);
  int Waiting();
  std::string TakeWaiting();
  void DiscardWaiting();
  // Sleeps on the port for at most `seconds` (and a short step, so Esc is seen).
  void Pause(int bytes, double seconds);
  bool Stopped();  // Esc pressed or the port failed; says so once
  void ReportLostPort();

  // How one copy ended, as the picking loop tells them apart: the messages of a
  // failure stay on the screen until a key or a click.
  enum class CopyEnd {
    kComplete,
    kSkipped,  // the user left the file out
    kFailed,   // refused, no answer, a bad count, incomplete: an error text says so
    kStopped,
  };
  CopyEnd CopyOne(std::string_view drive, std::string_view name);
  // The name of the copy in the data directory: the analyzer's name, or another one
  // when a file of that name exists and the user asks for it; nullopt when the user
  // leaves the file out.
  std::optional<std::string> ChooseCopyName(const std::string& analyzerName);
  // Asks the analyzer for the file: the number of blocks it announces, or how the
  // copy ended when it announced none.
  std::variant<int, CopyEnd> RequestFile(std::string_view drive, const std::string& analyzerName,
                                         const std::string& pcName);
  // Receives the announced blocks into the copy `pcName` of the data directory.
  CopyEnd ReceiveBlocks(const std::string& analyzerName, const std::string& pcName, int blockCount);
  // A count of 0 for a file the analyzer listed: the exchange ends as for an empty
  // file, but no copy is made, and an older copy stays.
  CopyEnd RefuseEmptyFile(const std::string& analyzerName, const std::string& pcName);
  // Drops everything that arrives for the quiet time before the first block.
  void QuietTime();
  // Drops what a slow analyzer still sends after a time-out until the line is quiet;
  // false when Esc or a failed port stopped it.
  bool DrainLateAnswers();
  // The texts of a copy that did not end: incomplete, and whether an older copy was kept.
  void ReportIncomplete(const std::string& analyzerName, const std::string& pcName, bool olderKept);
  // True when the data directory holds a file `pcName` (before the copy is made: an
  // older copy, which a refused or stopped request leaves as it was).
  bool HoldsCopy(const std::string& pcName) const;
  // The picking loop over the `entries` of nameList; true when the command ends right
  // after a copy whose messages have not yet been kept until a key (a stop, or the end
  // of "ALL Files").
  bool PickAndCopy(int entries);

  LinkSetup setup_;
  LinkState state_;
  platform::Clock& clock_;
  LinkUser& user_;
  std::unique_ptr<platform::SerialPort> port_;
  std::string inbox_;  // bytes read from the port but not yet used
  bool stopped_ = false;
  bool lostReported_ = false;
};

}  // namespace serial_link
