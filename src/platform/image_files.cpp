#include "platform/image_files.h"

#include <cstdint>
#include <string_view>
#include <variant>
#include <vector>

#include "encode/screen_image.h"
#include "encode/screen_pdf.h"
#include "platform/output_file.h"

namespace platform {

std::string WriteScreenPng(const ui::Screen& screen, const std::string& path) {
  return WriteScreenPng(screen, path, false);
}

std::string WriteScreenPng(const ui::Screen& screen, const std::string& path, bool paper) {
  auto encoded = encode::EncodeScreenPng(screen, paper);
  if (const auto* why = std::get_if<std::string>(&encoded))
    return "cannot encode " + path + " (" + *why + ")";
  const auto& png = std::get<std::vector<uint8_t>>(encoded);
  return ReplaceFileContents(
      path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
}

std::string WriteScreenText(const ui::Screen& screen, const std::string& path) {
  std::string text = encode::ScreenText(screen);
  return ReplaceFileContents(path, text);
}

std::string WriteScreenShot(const ui::Screen& screen, const std::string& dir,
                            const std::string& name) {
  std::string base = dir.empty() ? name : dir + "/" + name;
  std::string error = WriteScreenPng(screen, base + ".png");
  if (error.empty()) error = WriteScreenText(screen, base + ".txt");
  return error;
}

std::string WritePagePng(const ui::Screen& screen, const std::string& path, int width,
                         encode::PageLook look) {
  // One encoder and one buffer a thread, kept from page to page.
  thread_local encode::PagePngEncoder encoder;
  thread_local std::vector<uint8_t> png;
  std::string why = encoder.encode(screen, width, look, png);
  if (!why.empty()) return why;
  return ReplaceFileContents(
      path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
}

bool WriteScreenPdf(const ui::Screen& screen, const std::string& path, double pageWidthPt,
                    double pageHeightPt, bool paper, std::string* error, double marginPt) {
  thread_local std::string pdf;
  if (!encode::MakeScreenPdf(screen, pageWidthPt, pageHeightPt, paper, &pdf, error, marginPt))
    return false;
  std::string why = ReplaceFileContents(path, pdf);
  if (!why.empty()) {
    if (error) *error = why;
    return false;
  }
  return true;
}

}  // namespace platform
