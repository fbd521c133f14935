#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/outcome.h"

namespace batch {

// The folder a run writes its pictures into. make() creates it and the folders above it
// that are missing; takeBackIfEmpty() removes those this run created while they are
// still empty, so a run that wrote nothing leaves no new folder behind.
//
// Other runs may write into the same folder at the same time: each holds a shared lock
// on it (flock) from make() to its end, and a run takes a folder back only when it gets
// the lock alone, so it never removes a folder another run is about to write into. A
// run that finds the folder removed while it waited for the lock makes it again.
class OutputFolder {
 public:
  OutputFolder() = default;
  OutputFolder(const OutputFolder&) = delete;
  OutputFolder& operator=(const OutputFolder&) = delete;
  ~OutputFolder();  // lets go of the folder

  // Done when the folder is there to write into; otherwise why not.
  core::Status make(const std::filesystem::path& folder);
  void takeBackIfEmpty();

 private:
  struct Made {
    std::filesystem::path path;
    dev_t device;
    ino_t inode;
  };
  void letGo();

  std::vector<Made> made_;  // deepest first
  int fd_ = -1;             // the folder, locked shared while the run may write into it
};

}  // namespace batch
