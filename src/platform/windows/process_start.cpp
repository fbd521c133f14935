// Start-up of every Windows program of the project, linked into each one as an object
// so that it runs before main: files and the standard streams are binary (the
// program's files hold the bytes it writes, CR LF only where it puts them), and text
// on the console is UTF-8 as everywhere inside the program. The manifest
// (data/windows/rk77.manifest) makes UTF-8 the process's code page, so the C library's
// narrow file names are UTF-8 too; and the C library's narrow-to-wide conversion, which
// std::filesystem::path uses for a std::string, is UTF-8 here as well (the system's
// own ignores the code page in the "C" locale and takes each byte as a character).
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

#include <cerrno>
#include <cwchar>

// One UTF-8 character (of the Basic Multilingual Plane: a wide character is 16 bits)
// as a wide character.
extern "C" size_t mbrtowc(wchar_t* out, const char* s, size_t n, mbstate_t*) {
  constexpr auto kInvalid = static_cast<size_t>(-1), kIncomplete = static_cast<size_t>(-2);
  if (!s) return 0;
  if (n == 0) return kIncomplete;
  auto b = reinterpret_cast<const unsigned char*>(s);
  const unsigned c = b[0];
  const size_t length = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 0;
  if (length == 0 || (length == 2 && c < 0xC2)) {
    errno = EILSEQ;
    return kInvalid;
  }
  if (n < length) return kIncomplete;
  unsigned value = length == 1 ? c : length == 2 ? c & 0x1F : c & 0x0F;
  for (size_t i = 1; i < length; ++i) {
    if ((b[i] & 0xC0) != 0x80) {
      errno = EILSEQ;
      return kInvalid;
    }
    value = value << 6 | (b[i] & 0x3F);
  }
  if ((length == 3 && value < 0x800) || (value >= 0xD800 && value <= 0xDFFF)) {
    errno = EILSEQ;
    return kInvalid;
  }
  if (out) *out = static_cast<wchar_t>(value);
  return value == 0 ? 0 : length;
}

extern "C" size_t mbrlen(const char* s, size_t n, mbstate_t* state) {
  return mbrtowc(nullptr, s, n, state);
}

extern "C" size_t mbsrtowcs(wchar_t* out, const char** source, size_t most, mbstate_t* state) {
  size_t done = 0;
  const char* s = *source;
  while (!out || done < most) {
    wchar_t c = 0;
    size_t n = mbrtowc(&c, s, 4, state);
    if (n == static_cast<size_t>(-1) || n == static_cast<size_t>(-2)) {
      errno = EILSEQ;
      return static_cast<size_t>(-1);
    }
    if (out) out[done] = c;
    if (n == 0) {
      if (out) *source = nullptr;
      return done;
    }
    s += n;
    ++done;
  }
  *source = s;
  return done;
}

namespace __cxxabiv1 {
extern "C" int __cxa_thread_atexit(void (*destructor)(void*), void* object, void* dso) noexcept;
}

namespace {

void Nothing(void*) {}

struct ProcessStart {
  ProcessStart() {
    // A thread's thread_local objects are destroyed by a thread key's destructor, and
    // the storage they live in is freed by another key's; the keys' destructors run in
    // the order the keys were made, so the first one must be the objects' (else a
    // worker thread that ends destroys objects whose storage is already gone).
    // Registering a destructor of nothing now, before any thread_local is touched,
    // makes that key first.
    __cxxabiv1::__cxa_thread_atexit(Nothing, nullptr, nullptr);
    _fmode = _O_BINARY;
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    SetConsoleOutputCP(CP_UTF8);
    SetConsoleCP(CP_UTF8);
    // A failing program shows no "send a report" box (CI and scripts would wait on it).
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
  }
};
const ProcessStart start;

}  // namespace
