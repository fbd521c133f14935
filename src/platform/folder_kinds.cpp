/*
 * Reads a folder in one pass of readdir and hands each entry's name and kind to a callback, taking
 * the kind from the listing instead of a stat call per entry.
 */
#include "platform/folder_kinds.h"

#include <dirent.h>

namespace platform {

bool ListFolderKinds(const std::string& folder, size_t most,
                     const std::function<void(std::string_view name, EntryKind kind)>& seen) {
  DIR* listing = ::opendir(folder.c_str());
  if (!listing) return false;
  for (size_t n = 0; n < most; ++n) {
    const dirent* entry = ::readdir(listing);
    if (!entry) break;
    EntryKind kind = entry->d_type == DT_DIR                                  ? EntryKind::kFolder
                     : entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN ? EntryKind::kUnknown
                                                                              : EntryKind::kOther;
    // The name lies in readdir's own buffer, so the callback must copy what it keeps.
    seen(entry->d_name, kind);
  }
  ::closedir(listing);
  return true;
}

}  // namespace platform
