// The form library's conversions go through the system's shared Shift-JIS
// helpers (code page 932 named explicitly on Windows, iconv's CP932 on POSIX);
// this file only adapts them to the wide strings of the Win32 API.
#include "forms/src/codec.h"

#include "common/sjis.h"

namespace forms_detail {

#ifdef _WIN32

std::wstring SjisToWide(std::string_view sjis) {
  const std::u16string utf16 = SjisToUtf16(sjis);
  return std::wstring(utf16.begin(), utf16.end());
}

std::string WideToSjis(std::wstring_view wide) {
  return Utf16ToSjis(std::u16string(wide.begin(), wide.end()));
}

#else

std::string SjisToUtf8Text(std::string_view sjis) {
  return SjisToUtf8(sjis);
}
std::string Utf8ToSjisText(std::string_view utf8) {
  return Utf8ToSjis(utf8);
}

#endif

}  // namespace forms_detail
