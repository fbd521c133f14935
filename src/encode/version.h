#pragma once
// The program's version, as both programs and the files they write state it (a
// packager may define RK77_VERSION).

#ifndef RK77_VERSION
#define RK77_VERSION "2.6"
#endif
