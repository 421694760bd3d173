// Shift-JIS conversions at the form library's own boundary (window texts,
// arguments, child processes). Code page 932 is always named explicitly.
#pragma once

#include <string>
#include <string_view>

namespace forms_detail {

#ifdef _WIN32
std::wstring SjisToWide(std::string_view sjis);
std::string WideToSjis(std::wstring_view wide);
#else
std::string SjisToUtf8Text(std::string_view sjis);
std::string Utf8ToSjisText(std::string_view utf8);
#endif

}  // namespace forms_detail
