#pragma once
// Texts measured, and broken into lines that each fit a width (at spaces where they can
// and inside a word only when the word alone is wider than the line) or cut to fit.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "encode/pen.h"

namespace plot {

// The advance of a UTF-8 text in a font, in drawing units (a pen measures it; tests
// give a fixed width a character).
using TextMeasure = std::function<double(std::string_view utf8, encode::Font font)>;

// `utf8` in lines no wider than `room` as `measure` gives it; at least one line (empty
// for an empty text). A new line in the text starts a line.
std::vector<std::string> WrapText(std::string_view utf8, encode::Font font, double room,
                                  const TextMeasure& measure);

// `utf8` whole when it fits `room`, else as many characters as fit with an ellipsis.
std::string FitText(std::string_view utf8, encode::Font font, double room,
                    const TextMeasure& measure);

}  // namespace plot
