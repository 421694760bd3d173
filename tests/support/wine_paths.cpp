/*
 * Finds the program's folder and turns Unix paths into drive paths, using wide strings throughout.
 */
#include "tests/support/wine_paths.h"

#include <windows.h>

#include <cwchar>
#include <string>

namespace fs = std::filesystem;

fs::path ExeFolder() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return fs::path(path).parent_path();
}

fs::path HostPath(const char* unix_path) {
  const int n = MultiByteToWideChar(CP_UTF8, 0, unix_path, -1, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, unix_path, -1, wide.data(), n);
  // Length -1 makes n count the ending NUL, which is cut here: "/tmp" gives n = 5, then 4
  // characters.
  wide.resize(std::wcslen(wide.c_str()));
  for (wchar_t& c : wide) {
    if (c == L'/') c = L'\\';
  }
  return fs::path(L"Z:" + wide);
}
