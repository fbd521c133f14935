#pragma once
// The one writer of vector figures (the report figure, the time-history figure): a
// PNG picture, or a PDF or SVG page, drawn by a painter with the pen.

#include <functional>
#include <optional>
#include <string>

#include "core/outcome.h"
#include "encode/pen.h"

namespace core {

enum class FigureFormat { kPng, kPdf, kSvg };

// The format a file name's extension names (.pdf, .svg, .png, any case).
std::optional<FigureFormat> FigureFormatOfName(const std::string& name);

// Paints a figure of `width` x `height` drawing units with the pen.
using FigurePainter = std::function<void(encode::Pen& pen, double width, double height)>;

// The figure as a file's bytes: a PNG `width` pixels wide, or a PDF or SVG page of
// width / 2 points; 4:3 in each case.
Outcome<std::string> WriteFigure(FigureFormat format, int width, const FigurePainter& paint);

}  // namespace core
