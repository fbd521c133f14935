#pragma once
// Output files written whole or not at all: the bytes go to a temporary file in the
// same folder, which is renamed over the target only when everything was written, so
// a failure (full disk, bad folder) or an interrupted run never leaves half a file.

#include <cstdio>
#include <string>
#include <string_view>

namespace platform {

class ReplacingFile {
 public:
  ReplacingFile() = default;
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;
  ~ReplacingFile();  // an uncommitted file's temporary is removed

  // Creates the temporary file for `path`; false with the reason in error().
  bool open(const std::string& path);
  bool write(std::string_view bytes);
  // Flushes, closes and renames over the target; false with the reason in error().
  bool commit();
  const std::string& error() const { return error_; }

 private:
  void discard();

  std::string path_, temp_, error_;
  std::FILE* file_ = nullptr;
};

// The whole of `bytes` as the file `path`; an empty text on success, else what went wrong.
std::string ReplaceFileContents(const std::string& path, std::string_view bytes);

}  // namespace platform
