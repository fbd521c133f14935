#pragma once
// One listing of a folder that tells each entry's kind, for callers that would
// otherwise ask about thousands of names one by one.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

enum class EntryKind : unsigned char { kFolder, kOther, kUnknown };

// Calls `seen` for at most `most` entries of `folder`, in the order the directory gives
// them, with the kind the listing tells (kUnknown for a link, or where the listing does
// not say). False when the folder cannot be listed.
bool ListFolderKinds(const std::string& folder, size_t most,
                     const std::function<void(std::string_view name, EntryKind kind)>& seen);

}  // namespace platform
