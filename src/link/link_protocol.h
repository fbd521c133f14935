#pragma once
// The analyzer's wire protocol as values: the bytes the computer sends, and what it
// makes of the replies, which may come in pieces.
//
// The computer is the master. It sends a single letter ("I" identify, "D" directory,
// "T" transfer, "A" acknowledge or "go on") or a line (text and one carriage return)
// and waits for a reply that holds a known text.

#include <optional>
#include <string>
#include <string_view>

namespace serial_link {

inline constexpr char kIdentify = 'I';
inline constexpr char kDirectory = 'D';
inline constexpr char kTransfer = 'T';
inline constexpr char kAcknowledge = 'A';
inline constexpr char kCarriageReturn = '\r';
inline constexpr char kLineFeed = '\n';

inline constexpr size_t kBlockSize = 128;
inline constexpr int kFileSpecFieldWidth = 12;

// Limits of the exchange, in seconds.
inline constexpr double kIdentifyPeriod = 1.0;
inline constexpr int kIdentifyAttempts = 30;
inline constexpr double kDirectoryAckLimit = 2.0;    // "A" after "D"
inline constexpr double kFileSpecAckLimit = 10.0;    // "A" after the file specification
inline constexpr double kDirectoryLineLimit = 10.0;  // each directory line
inline constexpr double kTransferAckLimit = 2.0;     // "A" after "T"
inline constexpr double kBlockCountLimit = 15.0;     // the line with the block count
inline constexpr double kQuietTime = 3.0;            // everything arriving is dropped
inline constexpr double kBlockLimit = 20.0;          // each block, from the last "A"
// After a time-out of the directory exchange, what a slow analyzer still sends is
// dropped until the line has been quiet this long (at most kLateAnswerLimit), before
// the link is made again.
inline constexpr double kLateAnswerQuiet = 2.0;
inline constexpr double kLateAnswerLimit = 10.0;

// The analyzer's name in its reply to "I".
inline constexpr std::string_view kAnalyzerName = "RK77";
inline constexpr std::string_view kDirectoryEnd = "***";
inline constexpr std::string_view kNoFiles = "NO FILES";

// A line as it goes out: the text and one carriage return, no line feed.
std::string LineBytes(std::string_view text);

// The file specification field: the text padded with blanks or cut to 12 characters.
std::string FileSpecField(std::string_view fileSpec);

// The drive prefix a file specification sets ("A:" for "A:*.M??"), or nothing when it
// holds no ":" (the prefix then stays as it was).
std::optional<std::string> DriveOfFileSpec(std::string_view fileSpec);

// Collects one directory line from bytes that come in pieces: every byte up to the
// next carriage return (not kept), line feeds dropped wherever they are. Bytes past a
// line's end are kept for the next line. A line longer than `kMaxLineLength` keeps
// its first characters only.
class LineCollector {
 public:
  static constexpr size_t kMaxLineLength = 80;
  // Takes the bytes; returns how many of them it used (up to and including the
  // carriage return that ended a line).
  size_t Take(std::string_view bytes);
  bool complete() const { return complete_; }
  const std::string& line() const { return line_; }
  void Reset();

 private:
  std::string line_;
  bool complete_ = false;
};

// The block count at the start of a reply: leading blanks skipped, a decimal number
// (sign, digits, a fraction) rounded to the nearest integer; 0 when the reply starts
// with no number. nullopt when the number lies outside 0 to 32767.
std::optional<int> ParseBlockCount(std::string_view reply);

// The block count an answer to a file request announces: as ParseBlockCount reads it,
// but nullopt also when the answer holds no digit before its end, since counting such
// an answer as 0 blocks would replace an older copy with an empty file.
std::optional<int> AnnouncedBlockCount(std::string_view reply);

// The extension of an analyzer file name as a copy under a new name keeps it: its
// first "." and up to three characters after it; empty when it has no ".".
std::string ExtensionOf(std::string_view analyzerName);

// The name of a copy from what the user typed: blanks around it dropped; cut before
// its first "." but never after the 8th character; a name part longer than 8 is cut
// to 8 (as DOS makes the name); in capitals; the extension appended. Empty when
// nothing was typed.
std::string RenamedCopy(std::string_view typed, std::string_view extension);

// The analyzer's name of a directory entry made safe for a copy: blanks around it
// dropped, a drive prefix equal to `drive` dropped. nullopt when what is left is not a
// plain 8.3 name (a folder part, "..", another drive, control characters).
std::optional<std::string> SafeAnalyzerName(std::string_view name, std::string_view drive);

}  // namespace serial_link
