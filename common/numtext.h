// Text and number helpers shared by both programs (module MyFunc).
//
// Texts are Shift-JIS byte strings exactly as the files hold them. None of
// these functions fails: text that is not a number reads as 0.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// True for a Shift-JIS lead byte (0x80-0x9F, 0xE0-0xFD): it and the byte
// after it form one double-byte character.
constexpr bool IsLeadByte(unsigned char c) {
  return (c >= 0x80 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFD);
}

bool TextToBool(std::string_view text);
std::string BoolToText(bool value);
std::int32_t TextToInt(std::string_view text);
double TextToReal(std::string_view text);

// Exactly n decimals (n 0..18) from the 18 correctly rounded significant
// digits of the value; exponent form once the integer part has more than 18
// digits. A non-finite value is written as "0" with n decimals: NaN and
// infinities must never reach a file that Jw_cad reads.
std::string RealToFixedText(int n, double value);
std::string TrimZeros(std::string_view text);
std::string RealToShortText(int n, double value);
// Shortest text with at most 15 significant digits; non-finite values give "0".
std::string RealToGeneralText(double value);

// Allocation-free forms for hot paths: append to an existing buffer.
void AppendRealToShortText(std::string& out, int n, double value);
void AppendRealToGeneralText(std::string& out, double value);
void AppendInt(std::string& out, std::int64_t value);

std::string RemoveBlanks(std::string_view text);
// The text with its single-byte letters A-Z lower-cased and every other byte
// as it was: the second byte of a double-byte character may lie in A-Z
// ("ア" is 0x83 0x41) and must not change (nor may a byte above 0x7F, as a
// locale's tolower could do). Extensions are compared through it.
std::string LowerAsciiLetters(std::string_view text);
std::string RemoveControlChars(std::string_view text);
int CharCount(std::string_view text);
std::string DoubleQuotes(std::string_view text);
