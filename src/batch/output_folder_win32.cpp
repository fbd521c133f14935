// Windows: the output folder is held open from make() to the end of the run without
// letting others delete it, so another run's takeBackIfEmpty() cannot remove a
// folder this run is about to write into (RemoveDirectoryW fails while it is held).
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstring>

#include "batch/output_folder.h"
#include "ui/text.h"

namespace batch {
namespace {

constexpr int kAttempts = 100;

std::wstring Wide(const std::filesystem::path& path) {
  std::wstring wide = path.wstring();
  for (wchar_t& c : wide)
    if (c == L'/') c = L'\\';
  return wide;
}

bool IsFolder(const std::filesystem::path& path) {
  DWORD attributes = GetFileAttributesW(Wide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
         !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

std::string Reason(DWORD error) {
  switch (error) {
    case ERROR_ACCESS_DENIED:
      return std::strerror(EACCES);
    case ERROR_PATH_NOT_FOUND:
    case ERROR_FILE_NOT_FOUND:
    case ERROR_INVALID_NAME:
      return std::strerror(ENOENT);
    case ERROR_DISK_FULL:
      return std::strerror(ENOSPC);
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
    case ERROR_DIRECTORY:
      return "not a folder";
    default:
      return std::strerror(EIO);
  }
}

}  // namespace

OutputFolder::~OutputFolder() {
  letGo();
}

void OutputFolder::letGo() {
  if (fd_ >= 0) _close(fd_);
  fd_ = -1;
}

core::Status OutputFolder::make(const std::filesystem::path& asked) {
  std::filesystem::path folder = asked;
  if (!folder.has_filename() && folder.has_parent_path()) folder = folder.parent_path();
  const std::string shown = ui::Printable(asked.string());
  auto cannot = [&](const std::string& why) {
    return core::Failure{"cannot use the folder " + shown + " (" + why + ")"};
  };
  std::vector<std::filesystem::path> chain;
  for (std::filesystem::path p = folder; !p.empty(); p = p.parent_path()) {
    chain.insert(chain.begin(), p);
    if (p == p.parent_path()) break;
  }
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    DWORD cannotMake = 0;
    for (const std::filesystem::path& p : chain) {
      if (!CreateDirectoryW(Wide(p).c_str(), nullptr)) {
        DWORD error = GetLastError();
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_PATH_NOT_FOUND &&
            error != ERROR_ACCESS_DENIED)
          cannotMake = error;
        continue;
      }
      made_.insert(made_.begin(), {p, 0, 0});
    }
    if (!IsFolder(folder)) {
      DWORD attributes = GetFileAttributesW(Wide(folder).c_str());
      if (attributes != INVALID_FILE_ATTRIBUTES) return cannot("not a folder");
      if (cannotMake) return cannot(Reason(cannotMake));
      continue;
    }
    HANDLE h =
        CreateFileW(Wide(folder).c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      DWORD error = GetLastError();
      if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) continue;
      // Another run is taking it back at this moment: try again.
      if (error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED) {
        Sleep(1);
        continue;
      }
      return cannot(Reason(error));
    }
    fd_ = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDONLY);
    if (fd_ < 0) {
      CloseHandle(h);
      return cannot(std::strerror(EMFILE));
    }
    return core::Succeeded();
  }
  return cannot(std::strerror(EAGAIN));
}

void OutputFolder::takeBackIfEmpty() {
  // Removed only while empty and held by no other run (a folder another run holds,
  // or one with a file in it, is refused by the system).
  letGo();
  for (const Made& made : made_) {
    if (!IsFolder(made.path) || !RemoveDirectoryW(Wide(made.path).c_str())) break;
  }
  made_.clear();
}

}  // namespace batch
