#pragma once
// A file written piece by piece (the analyzer's blocks), safe against failures: a
// file that replaces an older one is written beside it under a temporary name and
// renamed over it only when it is complete, so the older file stays whole until then.

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

class CopyFile {
 public:
  CopyFile() = default;
  ~CopyFile();
  CopyFile(const CopyFile&) = delete;
  CopyFile& operator=(const CopyFile&) = delete;

  // Creates the empty copy at the DOS path (found whatever its case), or a temporary
  // file beside an existing one. False with the reason in `error`.
  bool Create(std::string_view dosPath, std::string& error);
  bool Append(std::string_view bytes, std::string& error);
  // Closes the copy; a temporary file is renamed over the older file.
  bool Finish(std::string& error);
  // Closes an incomplete copy: a new copy keeps what it holds; a temporary file is
  // removed and the older file stays as it was.
  void Abandon();

  bool replacing() const { return replacing_; }

 private:
  int fd_ = -1;
  bool replacing_ = false;
  std::filesystem::path target_;
  std::filesystem::path temp_;
};

}  // namespace platform
