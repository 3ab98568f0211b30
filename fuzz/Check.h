#pragma once

#include <cstdio>
#include <cstdlib>

// Stops the target where the code breaks a promise of its own, naming the promise: libFuzzer then
// keeps the input that broke it.
#define FUZZ_CHECK(condition)                                                      \
  do {                                                                             \
    if (!(condition)) {                                                            \
      std::fprintf(stderr, "%s:%d: broken: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                \
    }                                                                              \
  } while (false)
