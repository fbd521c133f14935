/*
 * Turns a screen into a PNG, a text or a PDF and writes it through ReplaceFileContents. The
 * content is built completely in memory first, so a failed encoding returns its status before the
 * target file is touched.
 */
#include "platform/image_files.h"

#include <cstdint>
#include <string_view>
#include <vector>

#include "encode/screen_image.h"
#include "encode/screen_pdf.h"
#include "platform/output_file.h"

namespace platform {

namespace {

// Passes the bytes on as a view without copying them; the length is given, so zero bytes inside
// are kept.
base::Status WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  return ReplaceFileContents(
      path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace

base::Status WriteScreenPng(const ui::Screen& screen, const std::string& path) {
  return WriteScreenPng(screen, path, false);
}

base::Status WriteScreenPng(const ui::Screen& screen, const std::string& path, bool paper) {
  base::Outcome<std::vector<uint8_t>> png = encode::EncodeScreenPng(screen, paper);
  // Adds the path, since the encoder's own message is built without knowing it.
  if (!png) return base::Failure{"cannot encode " + path + " (" + png.message() + ")"};
  return WriteBytes(path, png.value());
}

base::Status WriteScreenText(const ui::Screen& screen, const std::string& path) {
  std::string text = encode::ScreenText(screen);
  return ReplaceFileContents(path, text);
}

base::Status WriteScreenShot(const ui::Screen& screen, const std::string& dir,
                             const std::string& name) {
  std::string stem = dir.empty() ? name : dir + "/" + name;
  base::Status written = WriteScreenPng(screen, stem + ".png");
  // The text is written only after the picture succeeded; if the text then fails, the picture
  // stays on disk.
  if (written) written = WriteScreenText(screen, stem + ".txt");
  return written;
}

base::Status WritePagePng(const ui::Screen& screen, const std::string& path, int width,
                          encode::PageLook look) {
  // One encoder and one buffer a thread, kept from page to page.
  thread_local encode::PagePngEncoder encoder;
  thread_local std::vector<uint8_t> png;
  // A failed encoding returns here, so whatever is left in the shared buffer is not written.
  if (base::Status encoded = encoder.encode(screen, width, look, png); !encoded) return encoded;
  return WriteBytes(path, png);
}

base::Status WriteScreenPdf(const ui::Screen& screen, const std::string& path, double pageWidthPt,
                            double pageHeightPt, bool paper, double marginPt) {
  // Kept between calls to reuse its memory, one per thread so that threads do not write into each
  // other's PDF.
  thread_local std::string pdf;
  base::Status made =
      encode::MakeScreenPdf(screen, pageWidthPt, pageHeightPt, paper, pdf, marginPt);
  if (!made) return made;
  return ReplaceFileContents(path, pdf);
}

}  // namespace platform
