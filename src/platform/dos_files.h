#pragma once
// DOS-style file names on a case-sensitive file system.
//
// A DOS path is a text such as "C:\DATA\ROOM1.MEM", ".\ROOM1.MEM" or "ROOM1.MEM":
// "\" (and "/") separate folders, ".\" is the current folder, a drive prefix "X:" is
// dropped. Each part is matched to what exists on disk whatever the case of its
// letters, so "rk77.prm" finds RK77.PRM.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/outcome.h"

namespace platform {

// Where a DOS path is on disk: the existing entry when one matches case-insensitively
// (at every level), otherwise the path as it would be created (existing folders
// matched, the last part as given).
std::filesystem::path ResolveDosPath(std::string_view dosPath);

// 1 a file, 2 a directory, 0 nothing.
int FileExists(std::string_view dosPath);

// Case-insensitive DOS wildcard match of an 8.3 name: "*" matches any run of
// characters up to the end of the name or extension part, "?" one character or none
// at the end of a part; "*.*" and "*" match every name, "*.m*" every name whose
// extension starts with M.
bool MatchesDosPattern(std::string_view pattern, std::string_view name);

// True for a plain 8.3 name: 1 to 8 characters, optionally "." and 1 to 3 more, none
// of them a folder separator, a control character, a blank or one of "*?\"<>|:+=;,[]/\\";
// "." and ".." are not plain names.
bool IsPlainDosName(std::string_view name);

struct DirEntry {
  std::string name;  // upper case
  bool isDirectory = false;
};

// The entries of a DOS pattern's folder whose names match its last part, in the order
// the directory gives them. Only plain 8.3 names are listed. attributes 16 also lists
// subdirectories. A folder that does not exist lists nothing.
std::vector<DirEntry> FindFiles(std::string_view dosPattern, int attributes);

// Reads `length` bytes from `offset` of the file; bytes past the end read as zero.
// Fails ("Cannot read PATH: reason") when the file cannot be opened or read, or is not
// a regular file (a pipe or a device is never opened).
base::Outcome<std::vector<uint8_t>> ReadFileBlock(std::string_view dosPath, uint64_t offset,
                                                  size_t length);

// The first bytes of a file, at most maxLength: shorter when the file is. Fails as
// ReadFileBlock does.
base::Outcome<std::vector<uint8_t>> ReadFilePrefix(std::string_view dosPath, size_t maxLength);

// Writes a whole file through the replacing writer (output_file.h), synced to the disk,
// so that a failure leaves the old file whole ("Cannot write PATH: reason").
base::Status WriteFileAtomically(std::string_view dosPath, std::string_view contents);

}  // namespace platform
