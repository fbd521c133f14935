#include "platform/copy_file.h"

#include "platform/dos_files.h"

namespace platform {

CopyFile::~CopyFile() {
  Abandon();
}

base::Status CopyFile::Create(std::string_view dosPath) {
  Abandon();
  holdsBytes_ = false;
  // A copy from the analyzer is the user's data: it is on the disk before it counts.
  if (file_.open(ResolveDosPath(dosPath).string(), Durability::kSynced)) return base::Succeeded();
  return base::Failure{file_.reason()};
}

// Each piece goes to the disk as it comes, so a full disk stops the copy at once.
base::Status CopyFile::Append(std::string_view bytes) {
  base::Status written = file_.write(bytes);
  if (written) written = file_.flush();
  if (!written) return base::Failure{file_.reason()};
  holdsBytes_ = holdsBytes_ || !bytes.empty();
  return written;
}

base::Status CopyFile::Finish() {
  if (file_.commit()) return base::Succeeded();
  return base::Failure{file_.reason()};
}

void CopyFile::Abandon() {
  if (file_.isOpen() && !file_.replacing() && holdsBytes_) {
    // What cannot be kept is dropped: the commit's failure leaves no file.
    (void)file_.commit();
  } else {
    file_.discard();
  }
}

}  // namespace platform
