// Conversions of Shift-JIS (code page 932) texts at the system's boundary.
//
// Inside, every text is a Shift-JIS byte string. Windows calls take UTF-16
// converted with code page 932 named explicitly (never the ANSI code page, so
// the programs work under any system locale); Linux file names are UTF-8.
//
// Broken input never stops a conversion: bytes that are not valid in the
// source encoding are replaced (U+FFFD on Linux, the code page's replacement
// character on Windows) and the rest converts; characters that Shift-JIS
// cannot hold become "?".
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

std::u16string SjisToUtf16(std::string_view sjis);
std::string Utf16ToSjis(std::u16string_view utf16);
std::string SjisToUtf8(std::string_view sjis);
std::string Utf8ToSjis(std::string_view utf8);
#ifdef _WIN32
// The same for the wide strings of the Win32 API (UTF-16 in wchar_t), in
// one conversion: window texts are converted on every change.
std::wstring SjisToWide(std::string_view sjis);
std::string WideToSjis(std::wstring_view wide);
#endif

// A Shift-JIS path as a filesystem path of this platform, and back.
std::filesystem::path SjisToPath(std::string_view sjis);
std::string PathToSjis(const std::filesystem::path& path);
// True when the path survives the way to Shift-JIS and back unchanged: a
// path with a character outside Shift-JIS ("café") does not, and its
// Shift-JIS text would name another file.
inline bool PathFitsSjis(const std::filesystem::path& path) {
  return SjisToPath(PathToSjis(path)) == path;
}
