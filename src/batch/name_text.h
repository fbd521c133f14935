#pragma once
// Names from outside (file names, command-line texts) may be any bytes; what the
// outputs make of them.

#include <cstddef>
#include <string>
#include <string_view>

namespace batch {

// The length of the well-formed UTF-8 sequence at the start of `text` (no overlong
// forms, no surrogates, nothing above U+10FFFF); 0 when it is not one.
size_t Utf8Length(std::string_view text);
// Whether the text is well-formed UTF-8.
bool IsUtf8(std::string_view text);
// A name as printable UTF-8 for a page: its own text when it is UTF-8 already, else read
// as the analyzer's code page, so that the text is still valid UTF-8.
std::string NameText(std::string_view name);

}  // namespace batch
