// Windows: no fontconfig. DejaVu Sans is read by FreeType from the "fonts" folder
// beside the program; a missing file falls back to the system's font of that name.
#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <windows.h>

#include <mutex>
#include <string>

#include "encode/report_font.h"

namespace encode {
namespace {

std::wstring FontFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return L".\\fonts\\";
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  size_t cut = path.find_last_of(L"\\/");
  return (cut == std::wstring::npos ? std::wstring(L".") : path.substr(0, cut)) + L"\\fonts\\";
}

// The whole file, so that FreeType needs no file name of its own (it takes only
// narrow names).
bool ReadWholeFile(const std::wstring& path, std::string& bytes) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size{};
  bool ok = GetFileSizeEx(h, &size) && size.QuadPart > 0 && size.QuadPart < (64 << 20);
  if (ok) {
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD n = 0;
    ok = ReadFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr) &&
         n == bytes.size();
  }
  CloseHandle(h);
  return ok;
}

struct Faces {
  FT_Library library = nullptr;
  std::string bytes[2];
  cairo_font_face_t* face[2] = {nullptr, nullptr};
};

// The two faces, made once for the process (the workers of the batch tool share them;
// cairo locks a face while it uses it) and kept to its end.
const Faces& LoadedFaces() {
  static Faces faces;
  static std::once_flag once;
  std::call_once(once, [] {
    if (FT_Init_FreeType(&faces.library) != 0) return;
    const wchar_t* names[2] = {L"DejaVuSans.ttf", L"DejaVuSans-Bold.ttf"};
    const std::wstring folder = FontFolder();
    for (int i = 0; i < 2; ++i) {
      FT_Face face = nullptr;
      if (!ReadWholeFile(folder + names[i], faces.bytes[i]) ||
          FT_New_Memory_Face(faces.library, reinterpret_cast<const FT_Byte*>(faces.bytes[i].data()),
                             static_cast<FT_Long>(faces.bytes[i].size()), 0, &face) != 0)
        continue;
      faces.face[i] = cairo_ft_font_face_create_for_ft_face(face, 0);
    }
  });
  return faces;
}

}  // namespace

void SelectReportFont(cairo_t* cr, bool bold) {
  cairo_font_face_t* face = LoadedFaces().face[bold ? 1 : 0];
  if (!face) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    return;
  }
  cairo_set_font_face(cr, face);
  // fontconfig's default on Linux is slight hinting; pages (PDF, SVG) ask for none
  // themselves, which the face's options must then leave as it is.
  if (cairo_surface_get_type(cairo_get_target(cr)) == CAIRO_SURFACE_TYPE_IMAGE) {
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_get_font_options(cr, options);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
  }
}

}  // namespace encode
