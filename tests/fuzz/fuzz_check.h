#pragma once
// What the fuzz targets share: a failed expectation is a crash, so the fuzzer keeps
// the input that caused it.

#include <cstdio>
#include <cstdlib>

#define FUZZ_EXPECT(condition)                                                                 \
  do {                                                                                         \
    if (!(condition)) {                                                                        \
      std::fprintf(stderr, "%s:%d: expectation failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                            \
    }                                                                                          \
  } while (0)
