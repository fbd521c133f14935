#include "platform/copy_file.h"

#include "platform/dos_files.h"

namespace platform {

CopyFile::~CopyFile() {
  Abandon();
}

bool CopyFile::Create(std::string_view dosPath, std::string& error) {
  Abandon();
  holdsBytes_ = false;
  // A copy from the analyzer is the user's data: it is on the disk before it counts.
  if (file_.open(ResolveDosPath(dosPath).string(), Durability::kSynced)) return true;
  error = file_.reason();
  return false;
}

// Each piece goes to the disk as it comes, so a full disk stops the copy at once.
bool CopyFile::Append(std::string_view bytes, std::string& error) {
  if (file_.write(bytes) && file_.flush()) {
    holdsBytes_ = holdsBytes_ || !bytes.empty();
    return true;
  }
  error = file_.reason();
  return false;
}

bool CopyFile::Finish(std::string& error) {
  if (file_.commit()) return true;
  error = file_.reason();
  return false;
}

void CopyFile::Abandon() {
  if (file_.isOpen() && !file_.replacing() && holdsBytes_) {
    file_.commit();
  } else {
    file_.discard();
  }
}

}  // namespace platform
