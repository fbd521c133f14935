#include "platform/output_file.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace platform {
namespace {

// Temporary names are unique within the process across threads, and between
// processes by the process id.
std::string TemporaryName(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return folder + "." + name + ".tmp" + std::to_string(getpid()) + "-" +
         std::to_string(counter.fetch_add(1));
}

std::string Reason() {
  return std::strerror(errno);
}

}  // namespace

ReplacingFile::~ReplacingFile() {
  discard();
}

void ReplacingFile::discard() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  if (!temp_.empty()) std::remove(temp_.c_str());
  temp_.clear();
}

bool ReplacingFile::open(const std::string& path) {
  discard();
  path_ = path;
  temp_ = TemporaryName(path);
  file_ = std::fopen(temp_.c_str(), "wbx");
  if (!file_) {
    error_ = "cannot create " + path + " (" + Reason() + ")";
    temp_.clear();
    return false;
  }
  return true;
}

bool ReplacingFile::write(std::string_view bytes) {
  if (!file_) return false;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
    error_ = "cannot write " + path_ + " (" + Reason() + ")";
    discard();
    return false;
  }
  return true;
}

bool ReplacingFile::commit() {
  if (!file_) return false;
  bool ok = std::fflush(file_) == 0;
  if (!ok) error_ = "cannot write " + path_ + " (" + Reason() + ")";
  if (std::fclose(file_) != 0 && ok) {
    ok = false;
    error_ = "cannot write " + path_ + " (" + Reason() + ")";
  }
  file_ = nullptr;
  if (ok && std::rename(temp_.c_str(), path_.c_str()) != 0) {
    ok = false;
    error_ = "cannot replace " + path_ + " (" + Reason() + ")";
  }
  if (ok) temp_.clear();
  discard();
  return ok;
}

std::string ReplaceFileContents(const std::string& path, std::string_view bytes) {
  ReplacingFile file;
  if (!file.open(path) || !file.write(bytes) || !file.commit()) return file.error();
  return {};
}

}  // namespace platform
