/*
 * Draws a figure through a caller's painter and returns the finished file as bytes. PNG figures
 * are painted on an image surface kept per thread and then encoded; PDF and SVG pages stream into
 * the result string. Both paths share the pen, the status checks and the release of the surface.
 */
#include "core/figure_writer.h"

#include <cctype>

#include "encode/cairo_stream.h"
#include "encode/figure_png.h"

namespace core {
namespace {

// The picture of a PNG figure: a worker drawing figure after figure of one size keeps
// it (the painter covers all of it), which spares the pages of a new one each time.
cairo_surface_t* PictureSurface(int width, int height) {
  struct Kept {
    cairo_surface_t* surface = nullptr;
    ~Kept() {
      if (surface) cairo_surface_destroy(surface);
    }
  };
  thread_local Kept kept;
  // A surface in an error state is replaced too, since cairo errors stick and would fail every
  // later figure on this thread.
  if (kept.surface && (cairo_image_surface_get_width(kept.surface) != width ||
                       cairo_image_surface_get_height(kept.surface) != height ||
                       cairo_surface_status(kept.surface) != CAIRO_STATUS_SUCCESS)) {
    cairo_surface_destroy(kept.surface);
    kept.surface = nullptr;
  }
  if (!kept.surface) kept.surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  // The added reference belongs to the caller, whose destroy then leaves the kept surface alive.
  return cairo_surface_reference(kept.surface);
}

}  // namespace

std::optional<FigureFormat> FigureFormatOfName(const std::string& name) {
  // The last dot counts: "plan.v2.PDF" is a PDF.
  size_t dot = name.rfind('.');
  if (dot == std::string::npos) return std::nullopt;
  std::string extension = name.substr(dot + 1);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension == "pdf") return FigureFormat::kPdf;
  if (extension == "svg") return FigureFormat::kSvg;
  if (extension == "png") return FigureFormat::kPng;
  return std::nullopt;
}

Outcome<std::string> WriteFigure(FigureFormat format, int width, const FigurePainter& paint) {
  std::string bytes;
  const int height = width * 3 / 4;
  double w = width, h = height;
  cairo_surface_t* surface = nullptr;
  if (format == FigureFormat::kPng) {
    surface = PictureSurface(width, height);
  } else {
    // A width of 1200 gives a page of 600 x 450 points.
    w = width / 2.0;  // points
    h = height / 2.0;
    surface = encode::VectorSurface(format == FigureFormat::kSvg, w, h, &bytes);
  }
  cairo_t* cr = cairo_create(surface);
  encode::Pen pen(cr);
  paint(pen, w, h);
  // The status is read before the context is destroyed, as drawing errors are recorded there.
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  if (status == CAIRO_STATUS_SUCCESS && format == FigureFormat::kPng)
    encode::EncodeFigurePng(surface, bytes);
  // Finishing writes out the rest of the page, so it precedes the status check and the return of
  // the bytes. The PNG surface is left unfinished because a finished one could not be drawn on
  // again.
  if (format != FigureFormat::kPng) cairo_surface_finish(surface);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS)
    return Failure{std::string("cannot draw the figure (") + cairo_status_to_string(status) + ")"};
  return bytes;
}

}  // namespace core
