// Shift-JIS conversions through the Win32 code page functions, always with
// code page 932 named explicitly (never CP_ACP), so the programs behave the
// same under any system locale.
//
// Invalid input never stops a conversion: bytes that are not valid Shift-JIS
// become the code page's replacement character, and characters that
// Shift-JIS cannot hold become "?" (the default character of code page 932).
#include <windows.h>

#include "common/sjis.h"

namespace {

constexpr UINT kShiftJis = 932;

std::wstring ToWide(UINT codePage, std::string_view in) {
  std::wstring out;
  if (in.empty()) return out;
  const int inLen = static_cast<int>(in.size());
  int n = MultiByteToWideChar(codePage, 0, in.data(), inLen, nullptr, 0);
  if (n <= 0) return out;
  out.resize(static_cast<std::size_t>(n));
  n = MultiByteToWideChar(codePage, 0, in.data(), inLen, out.data(), n);
  out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return out;
}

std::string FromWide(UINT codePage, std::wstring_view in) {
  std::string out;
  if (in.empty()) return out;
  const int inLen = static_cast<int>(in.size());
  int n = WideCharToMultiByte(codePage, 0, in.data(), inLen, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return out;
  out.resize(static_cast<std::size_t>(n));
  n = WideCharToMultiByte(codePage, 0, in.data(), inLen, out.data(), n, nullptr, nullptr);
  out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return out;
}

// wchar_t and char16_t are both UTF-16 on Windows but distinct types: copy.
std::wstring AsWide(std::u16string_view s) {
  return {s.begin(), s.end()};
}

std::u16string AsU16(const std::wstring& s) {
  return {s.begin(), s.end()};
}

}  // namespace

std::wstring SjisToWide(std::string_view sjis) {
  return ToWide(kShiftJis, sjis);
}

std::string WideToSjis(std::wstring_view wide) {
  return FromWide(kShiftJis, wide);
}

std::u16string SjisToUtf16(std::string_view sjis) {
  return AsU16(ToWide(kShiftJis, sjis));
}

std::string Utf16ToSjis(std::u16string_view utf16) {
  return FromWide(kShiftJis, AsWide(utf16));
}

std::string SjisToUtf8(std::string_view sjis) {
  return FromWide(CP_UTF8, ToWide(kShiftJis, sjis));
}

std::string Utf8ToSjis(std::string_view utf8) {
  return FromWide(kShiftJis, ToWide(CP_UTF8, utf8));
}

std::filesystem::path SjisToPath(std::string_view sjis) {
  return std::filesystem::path(ToWide(kShiftJis, sjis));
}

std::string PathToSjis(const std::filesystem::path& path) {
  return FromWide(kShiftJis, path.native());
}
