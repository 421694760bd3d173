// Texts joined into one (g++ 12 warns falsely on "literal" + std::string
// chains).
#pragma once

#include <initializer_list>
#include <string>

inline std::string Join(std::initializer_list<std::string> parts) {
  std::string joined;
  for (const auto& part : parts) joined += part;
  return joined;
}
