// Texts of lines as every file of the tools holds them: each line ended by
// CR LF, the last one too.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

template <typename Lines>
std::string CrLf(const Lines& lines) {
  std::string out;
  for (const auto& line : lines) {
    out.append(std::string_view(line));
    out.append("\r\n");
  }
  return out;
}

inline std::string CrLf(std::initializer_list<std::string_view> lines) {
  return CrLf<std::initializer_list<std::string_view>>(lines);
}
