#pragma once
// Cairo output kept in memory: the PDF and SVG surfaces of the figures, and PNG
// streams, append their file to a string instead of writing it anywhere.

#include <cairo.h>

#include <string>

namespace encode {

// Cairo's write function: appends the data to the std::string that `closure` points to.
cairo_status_t AppendToString(void* closure, const unsigned char* data, unsigned int length);

// A PDF surface (an SVG one with `svg`) of `width` x `height` points whose file is
// appended to `bytes` as it is drawn and finished.
cairo_surface_t* VectorSurface(bool svg, double width, double height, std::string* bytes);

}  // namespace encode
