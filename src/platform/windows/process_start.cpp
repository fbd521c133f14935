// Start-up of every Windows program of the project, linked into each one as an object
// so that it runs before main: files and the standard streams are binary (the
// program's files hold the bytes it writes, CR LF only where it puts them), and text
// on the console is UTF-8 as everywhere inside the program. The manifest
// (data/windows/rk77.manifest) makes UTF-8 the process's code page, so the C library's
// narrow file names are UTF-8 too.
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

namespace {

struct ProcessStart {
  ProcessStart() {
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
