// Windows: the one writer. The bytes go to a hidden ".NAME.PID.N.tmp" beside the
// target; at the commit they are flushed to the disk (for the user's own data) and the
// temporary takes the target's place: ReplaceFileW over an older file (which keeps its
// attributes and security), MoveFileExW with write-through for a new one. A target
// that another program holds open, or that is read-only, is not replaced: the older
// file stays whole and the message says why.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/output_file.h"
#include "platform/temporary_files.h"
#include "platform/wide_text.h"

namespace platform {
namespace {

std::string Reason(int code) {
  return std::strerror(code);
}

HANDLE HandleOf(int fd) {
  return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

// Writes everything; false with the Windows error in *error.
bool WriteAll(int fd, std::string_view bytes, DWORD* error) {
  HANDLE h = HandleOf(fd);
  while (!bytes.empty()) {
    DWORD n = 0;
    const DWORD asked = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
    if (!WriteFile(h, bytes.data(), asked, &n, nullptr)) {
      *error = GetLastError();
      return false;
    }
    if (n == 0) {
      *error = ERROR_DISK_FULL;
      return false;
    }
    bytes.remove_prefix(n);
  }
  return true;
}

}  // namespace

void AllowUnnamedTemporaries(bool) {}

void RefuseLinksByDescriptor(bool) {}

void ReplacingFile::discard() {
  if (fd_ >= 0) _close(fd_);
  fd_ = -1;
  if (!temp_.empty()) DeleteFileW(WidePath(temp_).c_str());
  temp_.clear();
  buffer_.clear();
  buffer_.shrink_to_fit();
}

base::Status ReplacingFile::open(const std::string& path, Durability durability) {
  discard();
  path_ = path;
  error_.clear();
  reason_.clear();
  replacing_ = false;
  unnamed_ = false;
  synced_ = durability == Durability::kSynced;
  std::filesystem::path target(path);
  std::string name = target.filename().string();
  folder_ = target.parent_path().string();
  if (folder_.empty()) folder_ = ".";
  if (name.empty() || name == "." || name == "..") return fail("cannot create", Reason(EISDIR));

  const std::wstring wide = WidePath(path);
  DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return fail("cannot create", Reason(EISDIR));
    if (attributes & FILE_ATTRIBUTE_READONLY) return fail("cannot replace", "it is read-only");
    // A device is never replaced by a file of ours, nor written into.
    HANDLE h = CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      const DWORD type = GetFileType(h);
      CloseHandle(h);
      if (type != FILE_TYPE_DISK) return fail("cannot create", "it is not a regular file");
    }
    replacing_ = true;
  } else {
    DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND) return fail("cannot create", WindowsReason(error));
  }

  RemoveLeftoverTemporaries(folder_);
  for (int attempt = 0; fd_ < 0 && attempt < 100; ++attempt) {
    temp_ = TemporaryName(folder_, name);
    HANDLE h = CreateFileW(WidePath(temp_).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                           CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      DWORD error = GetLastError();
      temp_.clear();
      if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
        return fail("cannot create", WindowsReason(error));
      continue;
    }
    fd_ = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_BINARY | _O_WRONLY);
    if (fd_ < 0) {
      CloseHandle(h);
      return fail("cannot create", Reason(EMFILE));
    }
  }
  if (fd_ < 0) return fail("cannot create", Reason(EEXIST));
  return base::Succeeded();
}

base::Status ReplacingFile::writeOut(std::string_view bytes) {
  DWORD error = 0;
  if (WriteAll(fd_, bytes, &error)) return base::Succeeded();
  return fail("cannot write", WindowsReason(error));
}

base::Status ReplacingFile::putInPlace() {
  const std::wstring temp = FullWidePath(temp_), target = FullWidePath(path_);
  SetFileAttributesW(temp.c_str(), FILE_ATTRIBUTE_NORMAL);
  bool placed = false;
  DWORD error = 0;
  if (replacing_) {
    // A file that another program holds without letting it go is not replaced; asked
    // first, so that a refused replacement leaves nothing of its own behind.
    HANDLE held =
        CreateFileW(target.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (held == INVALID_HANDLE_VALUE && GetLastError() == ERROR_SHARING_VIOLATION)
      return fail("cannot replace", WindowsReason(ERROR_SHARING_VIOLATION));
    if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
    placed = ReplaceFileW(target.c_str(), temp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                          nullptr, nullptr);
    error = placed ? 0 : GetLastError();
    // The older file went away meanwhile: the copy simply takes its name.
    if (error == ERROR_FILE_NOT_FOUND)
      placed = false;
    else if (!placed)
      return fail("cannot replace", WindowsReason(error));
  }
  if (!placed && !MoveFileExW(temp.c_str(), target.c_str(),
                              MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return fail(replacing_ ? "cannot replace" : "cannot create", WindowsReason(GetLastError()));
  temp_.clear();
  return base::Succeeded();
}

base::Status ReplacingFile::commit() {
  if (fd_ < 0) return failed();
  if (base::Status flushed = flush(); !flushed) return flushed;
  if (synced_ && !FlushFileBuffers(HandleOf(fd_)))
    return fail("cannot write", WindowsReason(GetLastError()));
  int fd = fd_;
  fd_ = -1;
  if (_close(fd) != 0) return fail("cannot write", Reason(errno));
  if (base::Status placed = putInPlace(); !placed) return placed;
  discard();
  return base::Succeeded();
}

base::Status ReplaceFileContents(const std::string& path, std::string_view bytes,
                                 Durability durability) {
  ReplacingFile file;
  base::Status done = file.open(path, durability);
  if (done) done = file.write(bytes);
  if (done) done = file.commit();
  return done;
}

}  // namespace platform
