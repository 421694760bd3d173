#include "forms/src/codec.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>

#include <cerrno>
#endif

namespace forms_detail {

#ifdef _WIN32

std::wstring SjisToWide(std::string_view sjis) {
  if (sjis.empty()) return std::wstring();
  const int size = static_cast<int>(sjis.size());
  const int needed = MultiByteToWideChar(932, 0, sjis.data(), size, nullptr, 0);
  if (needed <= 0) return std::wstring();
  std::wstring wide(static_cast<std::size_t>(needed), L'\0');
  MultiByteToWideChar(932, 0, sjis.data(), size, wide.data(), needed);
  return wide;
}

std::string WideToSjis(std::wstring_view wide) {
  if (wide.empty()) return std::string();
  const int size = static_cast<int>(wide.size());
  const int needed = WideCharToMultiByte(932, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return std::string();
  std::string sjis(static_cast<std::size_t>(needed), '\0');
  WideCharToMultiByte(932, 0, wide.data(), size, sjis.data(), needed, nullptr, nullptr);
  return sjis;
}

#else

namespace {
// Converts with iconv; a sequence it cannot convert becomes "?" so that one
// bad byte never loses the rest of the text.
std::string Convert(const char* to, const char* from, std::string_view in) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
  std::string out;
  char buffer[256];
  char* src = const_cast<char*>(in.data());
  std::size_t src_left = in.size();
  while (src_left > 0) {
    char* dst = buffer;
    std::size_t dst_left = sizeof buffer;
    const std::size_t r = iconv(cd, &src, &src_left, &dst, &dst_left);
    out.append(buffer, static_cast<std::size_t>(dst - buffer));
    if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
      out.push_back('?');
      ++src;
      --src_left;
    }
  }
  iconv_close(cd);
  return out;
}
}  // namespace

std::string SjisToUtf8Text(std::string_view sjis) { return Convert("UTF-8", "CP932", sjis); }
std::string Utf8ToSjisText(std::string_view utf8) { return Convert("CP932", "UTF-8", utf8); }

#endif

}  // namespace forms_detail
