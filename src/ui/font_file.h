#pragma once
// Reads a font file, gzip'd or not, for the PSF reader (font.h).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/outcome.h"

namespace ui {

// The bytes of the regular file `path`, unpacked when gzip'd: at most `largest` of
// them, else "not a PSF font (too large)"; or why it was not read ("cannot open
// (reason)", "cannot read (it is a folder)").
base::Outcome<std::vector<uint8_t>> ReadFontFile(const std::string& path, size_t largest);

// Opens a regular file for reading (never a pipe, a device or a folder): its
// descriptor, or the reason.
base::Outcome<int> OpenFontFile(const std::string& path);

}  // namespace ui
