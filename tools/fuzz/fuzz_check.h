// Checks inside fuzz targets: a broken invariant aborts, so that libFuzzer
// (or the replay program under CTest) reports the input as a finding.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#define FUZZ_CHECK(cond)                                                                \
  do {                                                                                  \
    if (!(cond)) {                                                                      \
      std::fprintf(stderr, "%s:%d: invariant broken: %s\n", __FILE__, __LINE__, #cond); \
      std::abort();                                                                     \
    }                                                                                   \
  } while (0)

// Lines of a text counted as the readers count them: every LF ends one, and
// a last line without LF counts too.
inline std::size_t CountLines(std::string_view bytes) {
  std::size_t n = 1;
  for (char c : bytes) n += c == '\n' || c == '\r';
  return n;
}
