// The limits of the end-to-end benchmarks, as processes of their own so that
// they pay the same process start as the programs they limit.
//
//   bench_limit count FILE              prints the number of numeric fields of
//                                       a text file and its size in bytes
//   bench_limit write REALS BYTES OUT   formats REALS reals (shortest form) and
//                                       writes BYTES bytes to OUT
//   bench_limit read-format FILE REALS  reads FILE whole and formats REALS reals
//   bench_limit peak PROGRAM ARGS...    runs PROGRAM and prints its peak
//                                       resident KiB on stderr (its stdout is
//                                       the program's): started from this
//                                       small process, the peak holds no
//                                       memory of a larger parent (a forked
//                                       child counts the parent's pages until
//                                       it execs)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/file_io.h"

namespace {

bool IsSeparator(char c) {
  return c == ' ' || c == ',' || c == '\r' || c == '\n' || c == '\t' || c == '"';
}

// Numbers are fields that read whole as a number.
int Count(const char* path) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) return 1;
  std::size_t numbers = 0;
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  while (p < end) {
    while (p < end && IsSeparator(*p)) ++p;
    const char* f = p;
    while (p < end && !IsSeparator(*p)) ++p;
    double v = 0;
    if (p > f && std::from_chars(f, p, v).ptr == p) ++numbers;
  }
  std::printf("%zu %zu\n", numbers, bytes.size());
  return 0;
}

// Reals with every digit, cheap to make: the limit times the formatting, not
// the making of values.
std::string FormatReals(std::size_t count) {
  std::string out;
  out.reserve(count * 20);
  char buf[32];
  for (std::size_t i = 0; i < count; ++i) {
    const double v = static_cast<double>((i * 2654435761u) % 1000003u) * 0.0123456789 - 6000.0;
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, res.ptr);
    out += ' ';
  }
  return out;
}

int Peak(char** argv) {
  const pid_t child = fork();
  if (child < 0) return 1;
  if (child == 0) {
    execv(argv[0], argv);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) return 1;
  std::fprintf(stderr, "%ld\n", usage.ru_maxrss);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view what = argc > 1 ? argv[1] : "";
  if (what == "count" && argc == 3) return Count(argv[2]);
  if (what == "write" && argc == 5) {
    std::string out = FormatReals(std::strtoull(argv[2], nullptr, 10));
    out.resize(std::strtoull(argv[3], nullptr, 10), ' ');
    std::FILE* f = std::fopen(argv[4], "wb");
    if (f == nullptr) return 1;
    const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    return std::fclose(f) == 0 && ok ? 0 : 1;
  }
  if (what == "read-format" && argc == 4) {
    std::string bytes;
    if (!ReadWholeFile(argv[2], bytes)) return 1;
    const std::string out = FormatReals(std::strtoull(argv[3], nullptr, 10));
    std::printf("%zu %zu\n", bytes.size(), out.size());
    return 0;
  }
  if (what == "peak" && argc >= 3) return Peak(argv + 2);
  std::fprintf(stderr,
               "usage: bench_limit count FILE | write REALS BYTES OUT | read-format FILE REALS"
               " | peak PROGRAM ARGS...\n");
  return 2;
}
