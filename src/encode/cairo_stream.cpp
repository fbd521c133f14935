/*
 * Feeds Cairo's PDF or SVG output to a caller's string through one write callback.
 */
#include "encode/cairo_stream.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>

namespace encode {

cairo_status_t AppendToString(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

cairo_surface_t* VectorSurface(bool svg, double width, double height, std::string* bytes) {
  // Cairo keeps the raw `bytes` pointer and writes until the surface is finished, so the string
  // must outlive that.
  return svg ? cairo_svg_surface_create_for_stream(AppendToString, bytes, width, height)
             : cairo_pdf_surface_create_for_stream(AppendToString, bytes, width, height);
}

}  // namespace encode
