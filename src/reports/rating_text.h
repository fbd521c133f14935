#pragma once
// A rating as a client reads it: the names of its figures, not their keys, each with
// its unit ("LZ 63.0 dB, LA 48.2 dB(A), LC 61.9 dB(C)", "Dw (C; Ctr) = 43 (-1; -4) dB",
// "NC-45 (S12.2-2019, SIL 38.4 dB, tangent at 250 Hz)").

#include <string>

#include "criteria/rating_methods.h"

namespace reports {

// The rating's figures in words; "not rated" for a rating that gave no value.
std::string RatingText(const criteria::Rating& rating);

}  // namespace reports
