// Shift-JIS conversions through glibc's iconv with the CP932 table (the
// Windows code page 932, so 0x5C is the backslash and NEC/IBM extensions map
// as on Windows).
//
// Invalid input never stops a conversion: a byte sequence that is not valid
// in the source encoding becomes U+FFFD (towards Unicode) or "?" (towards
// Shift-JIS), one replacement per offending byte, and the conversion goes on
// with the next byte. A character that Shift-JIS cannot hold becomes "?".
#include <iconv.h>

#include <cerrno>
#include <cstring>

#include "common/sjis.h"

namespace {

struct Converter {
  iconv_t cd;
  explicit Converter(const char* to, const char* from) : cd(iconv_open(to, from)) {}
  ~Converter() {
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
};

// Converts `in` and appends the result to `out`. `replacement` (in the target
// encoding) stands for each input unit of `unitSize` bytes that cannot be
// converted.
std::string Convert(const char* to, const char* from, std::string_view in,
                    std::string_view replacement, std::size_t unitSize) {
  std::string out;
  if (in.empty()) return out;
  Converter conv(to, from);
  if (conv.cd == reinterpret_cast<iconv_t>(-1)) return out;  // no such table: nothing converts
  char* src = const_cast<char*>(in.data());
  std::size_t srcLeft = in.size();
  char buf[1024];
  while (srcLeft > 0) {
    char* dst = buf;
    std::size_t dstLeft = sizeof buf;
    std::size_t r = iconv(conv.cd, &src, &srcLeft, &dst, &dstLeft);
    const int err = errno;
    out.append(buf, static_cast<std::size_t>(dst - buf));
    if (r != static_cast<std::size_t>(-1)) break;
    if (err == E2BIG) continue;
    // EILSEQ (invalid or unmappable) or EINVAL (cut short at the end): replace
    // one unit and go on after it.
    out += replacement;
    const std::size_t skip = srcLeft < unitSize ? srcLeft : unitSize;
    src += skip;
    srcLeft -= skip;
  }
  // Flush any shift state (none for these encodings, but iconv asks for it).
  char* dst = buf;
  std::size_t dstLeft = sizeof buf;
  iconv(conv.cd, nullptr, nullptr, &dst, &dstLeft);
  out.append(buf, static_cast<std::size_t>(dst - buf));
  return out;
}

constexpr std::string_view kUtf16Replacement("\xFD\xFF", 2);   // U+FFFD, little-endian
constexpr std::string_view kUtf8Replacement = "\xEF\xBF\xBD";  // U+FFFD

}  // namespace

std::u16string SjisToUtf16(std::string_view sjis) {
  std::string bytes = Convert("UTF-16LE", "CP932", sjis, kUtf16Replacement, 1);
  std::u16string out(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                   static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
  }
  return out;
}

std::string Utf16ToSjis(std::u16string_view utf16) {
  std::string bytes;
  bytes.reserve(utf16.size() * 2);
  for (char16_t c : utf16) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  return Convert("CP932", "UTF-16LE", bytes, "?", 2);
}

std::string SjisToUtf8(std::string_view sjis) {
  return Convert("UTF-8", "CP932", sjis, kUtf8Replacement, 1);
}

std::string Utf8ToSjis(std::string_view utf8) {
  return Convert("CP932", "UTF-8", utf8, "?", 1);
}

std::filesystem::path SjisToPath(std::string_view sjis) {
  return std::filesystem::path(SjisToUtf8(sjis));
}

std::string PathToSjis(const std::filesystem::path& path) {
  return Utf8ToSjis(path.native());
}
