#include "core/curve_model.h"

namespace core {

const std::array<std::string_view, kBandCount + 1> bandFrequencies = {
    "",     "25",   "31.5", "40",   "50",   "63",  "80",    "100",  "125",  "160",  "200",
    "250",  "315",  "400",  "500",  "630",  "800", "1000",  "1250", "1600", "2000", "2500",
    "3150", "4000", "5000", "6300", "8000", "10k", "12.5k", "16k",  "20k"};

}  // namespace core
