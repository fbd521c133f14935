#pragma once
// Reading a small input file whole (the parameters file, a script) without being
// led astray by what the path names: a folder, a pipe that nobody writes, a device
// that never ends.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// The bytes of a regular file (a link is followed) of at most `maxBytes`. Anything
// else gives nullopt and the reason in *why: "it is a folder", "it is not a regular
// file", "it is larger than ...", or the system's error text. A pipe or a device is
// never opened, so the call cannot block on one.
std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, size_t maxBytes,
                                           std::string* why);

// A size in the words of a message: "65536 bytes", "16 MiB".
std::string SizeText(size_t bytes);

}  // namespace platform
