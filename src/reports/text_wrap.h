#pragma once
// Text broken into lines that each fit a width, at spaces where it can and inside a
// word only when the word alone is wider than the line.

#include <string>
#include <string_view>
#include <vector>

#include "plot/figure_layout.h"

namespace reports {

// `utf8` in lines no wider than `room` as `measure` gives it; at least one line (empty
// for an empty text). A new line in the text starts a line.
std::vector<std::string> WrapText(std::string_view utf8, encode::Font font, double room,
                                  const plot::TextMeasure& measure);

// `utf8` whole when it fits `room`, else as many characters as fit with an ellipsis.
std::string FitText(std::string_view utf8, encode::Font font, double room,
                    const plot::TextMeasure& measure);

}  // namespace reports
