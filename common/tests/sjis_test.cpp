#include "common/sjis.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

struct Pair {
  const char* name;
  std::string_view sjis;
  std::string_view utf8;
  std::u16string_view utf16;
};

// Characters where code page 932 differs from plain Shift-JIS or where a
// second byte looks like ASCII.
const Pair kPairs[] = {
    {"ascii", "abc 123", "abc 123", u"abc 123"},
    {"empty", "", "", u""},
    {"backslash stays a backslash", "C:\\a", "C:\\a", u"C:\\a"},
    {"second byte 0x5C", "\x95\x5C\x83\x5C", "\xE8\xA1\xA8\xE3\x82\xBD", u"\u8868\u30BD"},  // 表ソ
    {"font name", "\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E",
     "\xEF\xBC\xAD\xEF\xBC\xB3 \xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF",
     u"\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF"},                   // ＭＳ ゴシック
    {"full-width tilde", "\x81\x60", "\xEF\xBD\x9E", u"\uFF5E"},  // ～ (code page 932)
    {"NEC circled one", "\x87\x40", "\xE2\x91\xA0", u"\u2460"},   // ①
    {"half-width katakana", "\xB1", "\xEF\xBD\xB1", u"\uFF71"},   // ｱ
    {"full-width space", "\x81\x40", "\xE3\x80\x80", u"\u3000"},
};

TEST(SjisTest, ConvertsBothWays) {
  for (const Pair& p : kPairs) {
    EXPECT_EQ(SjisToUtf8(p.sjis), p.utf8) << p.name;
    EXPECT_EQ(Utf8ToSjis(p.utf8), p.sjis) << p.name;
    EXPECT_EQ(SjisToUtf16(p.sjis), p.utf16) << p.name;
    EXPECT_EQ(Utf16ToSjis(p.utf16), p.sjis) << p.name;
  }
}

// Broken input is replaced, never dropped wholesale, and never stops the
// conversion of what follows.
TEST(SjisTest, InvalidInputKeepsTheRest) {
  const std::string_view broken[] = {
      std::string_view("a\x81", 2),  // lead byte without second byte
      "a\x81\x20z",                  // invalid second byte
      "a\xFFz",                      // no such byte in Shift-JIS
      "a\x80z",
  };
  for (std::string_view s : broken) {
    const std::string utf8 = SjisToUtf8(s);
    ASSERT_FALSE(utf8.empty());
    EXPECT_EQ(utf8.front(), 'a');
    if (s.back() == 'z') {
      EXPECT_EQ(utf8.back(), 'z');
    }
    EXPECT_GT(utf8.size(), 1u);  // something stands for the broken bytes
    const std::u16string utf16 = SjisToUtf16(s);
    ASSERT_FALSE(utf16.empty());
    EXPECT_EQ(utf16.front(), u'a');
    if (s.back() == 'z') {
      EXPECT_EQ(utf16.back(), u'z');
    }
  }
}

TEST(SjisTest, UnmappableCharactersBecomeQuestionMarks) {
  // U+1F600 and U+00E9 have no Shift-JIS form.
  const std::string fromUtf8 = Utf8ToSjis(
      "a\xF0\x9F\x98\x80"
      "b\xC3\xA9"
      "c");
  ASSERT_GE(fromUtf8.size(), 5u);
  EXPECT_EQ(fromUtf8.front(), 'a');
  EXPECT_EQ(fromUtf8.back(), 'c');
  EXPECT_NE(fromUtf8.find('?'), std::string::npos);
  EXPECT_NE(fromUtf8.find('b'), std::string::npos);

  const std::string fromUtf16 = Utf16ToSjis(u"x\xD800y");  // a lone surrogate
  ASSERT_FALSE(fromUtf16.empty());
  EXPECT_EQ(fromUtf16.front(), 'x');
  EXPECT_EQ(fromUtf16.back(), 'y');

  const std::string invalidUtf8 = Utf8ToSjis(
      "p\xC3"
      "q");  // cut-short UTF-8 sequence
  ASSERT_FALSE(invalidUtf8.empty());
  EXPECT_EQ(invalidUtf8.front(), 'p');
  EXPECT_EQ(invalidUtf8.back(), 'q');
}

TEST(SjisTest, Paths) {
  // The second bytes 0x5C must not be taken for path separators.
  const std::string name = "\x95\x5C/\x83\x5C.txt";  // 表/ソ.txt
  const std::filesystem::path p = SjisToPath(name);
  EXPECT_EQ(p.filename().u8string(), std::u8string(u8"\u30BD.txt"));
  EXPECT_EQ(p.parent_path().u8string(), std::u8string(u8"\u8868"));
  EXPECT_EQ(PathToSjis(p), name);
  EXPECT_EQ(PathToSjis(SjisToPath("")), "");
}

std::string ReadBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// A Shift-JIS batch file of Jw_cad and its UTF-8 conversion.
TEST(SjisTest, JwcadBatchFile) {
  const std::string dir = std::string(K318_SHARED_DATA) + "/jwcad/";
  const std::string sjis = ReadBytes(dir + "JWW_SMPL.BAT");
  const std::string utf8 = ReadBytes(dir + "JWW_SMPL.BAT.utf8.txt");
  if (sjis.empty() || utf8.empty()) GTEST_SKIP() << "shared data absent";
  EXPECT_EQ(SjisToUtf8(sjis), utf8);
  EXPECT_EQ(Utf8ToSjis(utf8), sjis);
}

}  // namespace
