#pragma once
// The report figure's picture as a PNG: cairo's RGB24 pixels written as an RGB PNG,
// exactly, in a few milliseconds for 1600 x 1200.

#include <cairo.h>

#include <string>

namespace encode {

// Replaces `bytes` (a buffer the caller keeps from figure to figure) with the PNG of
// the image surface.
void EncodeFigurePng(cairo_surface_t* surface, std::string& bytes);

}  // namespace encode
