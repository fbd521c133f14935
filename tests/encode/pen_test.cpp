// The pen's cut of a text to its room: the longest start of whole characters that fits
// with the ellipsis, for plain and multi-byte text.

#include "encode/pen.h"

#include <gtest/gtest.h>

namespace encode {
namespace {

TEST(Pen, FittedTextIsTheLongestStartThatFits) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 10, 10);
  cairo_t* cr = cairo_create(surface);
  Pen pen(cr);
  pen.font({10});
  const std::string ellipsis = "\u2026";
  for (const std::string& text : {std::string("Open office 3rd floor, AHU on"),
                                  std::string("S\u00fcdfl\u00fcgel B\u00fcro")}) {
    const double whole = pen.width(text);
    EXPECT_EQ(pen.fitted(text, whole), text);  // a text that fits stays whole
    for (double room : {whole * 0.3, whole * 0.6, whole * 0.9}) {
      const std::string cut = pen.fitted(text, room);
      ASSERT_TRUE(cut.ends_with(ellipsis)) << cut;
      const std::string start = cut.substr(0, cut.size() - ellipsis.size());
      ASSERT_TRUE(text.starts_with(start)) << cut;
      EXPECT_LE(pen.width(cut), room) << cut;
      // One more character (of however many bytes) would not fit.
      size_t next = start.size() + 1;
      while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) ++next;
      EXPECT_GT(pen.width(text.substr(0, next) + ellipsis), room) << cut;
    }
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

}  // namespace
}  // namespace encode
