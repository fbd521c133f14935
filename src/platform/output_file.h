#pragma once
// The one way the program writes a file whole: the bytes go to a temporary file in the
// target's folder, which takes the target's name only when everything was written, so
// a failure (full disk, bad folder) or an interrupted run never leaves half a file
// under the target's name and an older file stays whole until then.
//
// The temporary has no name at all where the file system allows (O_TMPFILE): it is
// linked into place at the commit (by its descriptor, or through /proc where the kernel
// refuses that), so a run that is killed leaves nothing behind.
// Elsewhere it is a hidden file ".NAME.PID.N.tmp" beside the target, renamed over it;
// such files that a killed run left are removed by the next run that writes into the
// folder (platform/temporary_files.h).

#include <string>
#include <string_view>

#include "base/outcome.h"

namespace platform {

enum class Durability {
  kOrdinary,  // made again from its inputs (pictures, screen shots): no wait for the disk
  kSynced,    // the user's own data: on the disk before it takes the old file's place
};

class ReplacingFile {
 public:
  ReplacingFile() = default;
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;
  ~ReplacingFile();  // an uncommitted file is dropped

  // Each step fails with "cannot create PATH (reason)", "cannot write PATH (...)" or
  // "cannot replace PATH (...)"; after a failure the file is dropped, the target is as
  // it was, and every later step fails with the same message.

  // Starts the file that is to become `path`. An existing regular file there (or a link
  // to one) is replaced at the commit and its permission bits are kept; a folder or a
  // file of another kind (a pipe, a device) is refused.
  base::Status open(const std::string& path, Durability durability = Durability::kOrdinary);
  // Appends bytes (buffered).
  base::Status write(std::string_view bytes);
  // Writes what is buffered to the file now (a copy that arrives piece by piece learns
  // of a full disk at the piece that does not fit).
  base::Status flush();
  // Writes out, and puts the file in place.
  base::Status commit();
  // Drops what was written; the target stays as it was.
  void discard();

  bool isOpen() const { return fd_ >= 0; }
  // True when a file of the target's name existed at open.
  bool replacing() const { return replacing_; }
  // The reason of the last failure alone, for callers that word their own message:
  // "No such file or directory", "Is a directory".
  const std::string& reason() const { return reason_; }

 private:
  base::Failure fail(const char* what, const std::string& reason);
  base::Status failed() const;
  // Writes `bytes` to the file now, without the buffer.
  base::Status writeOut(std::string_view bytes);
  base::Status putInPlace();

  std::string path_, folder_, temp_, buffer_, error_, reason_;
  int fd_ = -1;
  bool unnamed_ = false, replacing_ = false, synced_ = false;
  unsigned oldMode_ = 0;
};

// The whole of `bytes` as the file `path`, failing as ReplacingFile does.
base::Status ReplaceFileContents(const std::string& path, std::string_view bytes,
                                 Durability durability = Durability::kOrdinary);

// Tests turn the unnamed temporary off to try the named one that file systems without
// it get. On by default.
void AllowUnnamedTemporaries(bool allowed);

// Tests have the kernel's refusal of a link by descriptor happen, to try the /proc form
// that kernels which refuse it get; false lets it be tried again.
void RefuseLinksByDescriptor(bool refused);

}  // namespace platform
