#pragma once
// A copy written piece by piece (the analyzer's blocks) through the replacing writer:
// a copy that replaces an older file takes its place only when it is complete, so the
// older file stays whole until then; a new copy that ends early keeps the blocks it
// holds, and one that ends before its first block leaves no file.

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/output_file.h"

namespace platform {

class CopyFile {
 public:
  CopyFile() = default;
  ~CopyFile();
  CopyFile(const CopyFile&) = delete;
  CopyFile& operator=(const CopyFile&) = delete;

  // Each step fails with the reason alone ("No space left on device"), which the
  // caller words in its own message.

  // Starts the copy at the DOS path (an existing file found whatever its case).
  base::Status Create(std::string_view dosPath);
  base::Status Append(std::string_view bytes);
  // Puts the complete copy in place, over an older file.
  base::Status Finish();
  // Ends an incomplete copy: a new copy keeps what it holds (none when it holds
  // nothing); an older file stays as it was. A copy whose writing failed is dropped
  // either way.
  void Abandon();

  bool replacing() const { return file_.replacing(); }

 private:
  ReplacingFile file_;
  bool holdsBytes_ = false;
};

}  // namespace platform
