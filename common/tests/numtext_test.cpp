/*
 * Pins the text helpers of numtext.h to literal results: conversions between text and booleans,
 * integers and reals, and the string helpers that trim, strip, count and quote. Each test stands
 * alone, and most walk a table of inputs paired with expected outputs. Non-ASCII text is spelled
 * as Shift-JIS bytes, because the second byte of a character can equal an ASCII letter or a
 * backslash. A seeded round trip feeds the real-number writers into TextToReal and bounds the
 * error by the precision written.
 */
#include "common/numtext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace {

TEST(TextToBool, AcceptsTheTenTrueWordsIgnoringBlanksAndCase) {
  for (const char* t : {"true", " T R U E ", "on", "\x82\x50" /* １ */, "\x81\x9B" /* ○ */,
                        "\x90\x5E" /* 真 */, "\x90\xB3" /* 正 */, "TR", "TRU", "1", "t\tr\r\nue"})
    EXPECT_TRUE(TextToBool(t)) << t;
  // A true word followed by more letters fails, as TRUEX shows. In the last entry 0x70 is ASCII
  // 'p' and 0x50 is 'P', so upper-casing byte by byte would turn 82 70 into 82 50, which the list
  // above accepts.
  for (const char* t : {"", "0", "F", "FALSE", "OFF", "TRUEX", "\x82\x73" /* Ｔ */,
                        "\x82\x70" /* ｑ: its second byte must not be upper-cased into １ */})
    EXPECT_FALSE(TextToBool(t)) << t;
}

// The literal checks fix the written form. The read-back checks alone would still pass if the
// writer switched to ON and OFF.
TEST(TextToBool, ReadsBackWhatBoolToTextWrites) {
  EXPECT_EQ(BoolToText(true), "1");
  EXPECT_EQ(BoolToText(false), "0");
  EXPECT_TRUE(TextToBool(BoolToText(true)));
  EXPECT_FALSE(TextToBool(BoolToText(false)));
}

TEST(LowerAsciiLetters, ChangesOnlySingleByteLettersAToZ) {
  // Lowering 83 41 byte by byte would give 83 61, a different character, so the scan has to take
  // both bytes together. B1 is no lead byte, so the Z after it does change.
  const struct {
    const char* text;
    const char* lowered;
  } cases[] = {
      {"", ""},
      {"C:\\A\\FIG.JWS", "c:\\a\\fig.jws"},
      {"MiXeD.Txt", "mixed.txt"},
      {"\x83\x41.JWS", "\x83\x41.jws"},          // "ア": its second byte is 'A'
      {"\x82\x60\x82\x79", "\x82\x60\x82\x79"},  // "ＡＺ" stays full-width
      {"\xB1Z", "\xB1z"},                        // half-width "ｱ" is one byte
      {"[Z]@^", "[z]@^"},                        // the neighbours of A and Z stay
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(LowerAsciiLetters(c.text), c.lowered);
  }
}

TEST(TextToInt, DecimalHexAndInvalidTexts) {
  struct Case {
    const char* text;
    std::int32_t expected;
  };
  // Invalid text gives 0, the same as a real zero. Leading blanks are accepted, trailing ones are
  // not. Hex fills all 32 bits and is read as signed, so $FFFFFFFF is -1, while $100000000 needs a
  // 33rd bit and gives 0.
  const Case cases[] = {
      {"12", 12},
      {" 12", 12},
      {"+7", 7},
      {"-2147483648", INT32_MIN},
      {"2147483647", INT32_MAX},
      {"$1F", 31},
      {"0x1f", 31},
      {"X10", 16},
      {"$FFFFFFFF", -1},
      {"-$10", -16},
      {"0", 0},
      {"007", 7},
      {"12 ", 0},
      {"1.5", 0},
      {"", 0},
      {"2147483648", 0},
      {"-2147483649", 0},
      {"-", 0},
      {"$", 0},
      {"$100000000", 0},
      {"\x82\x50", 0},
      {"1e3", 0},
      {"99999999999999999999", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(TextToInt(c.text), c.expected) << '"' << c.text << '"';
}

TEST(TextToReal, SyntaxIsCheckedBeforeConverting) {
  struct Case {
    const char* text;
    double expected;
  };
  // One side of the point may lack digits, but not both. Words such as inf and overflowing values
  // such as 1e999 give 0, so no infinity or NaN comes out of these texts.
  const Case cases[] = {
      {"1.5", 1.5},   {" -2.5e3", -2500.0}, {".5", 0.5},   {"5.", 5.0},   {"+1E-2", 0.01},
      {"0.1", 0.1},   {"1,5", 0.0},         {"1.5 ", 0.0}, {"5E", 0.0},   {"-", 0.0},
      {"", 0.0},      {".", 0.0},           {"e5", 0.0},   {"inf", 0.0},  {"nan", 0.0},
      {"1e999", 0.0}, {"--1", 0.0},         {"1..2", 0.0}, {"0x10", 0.0}, {"1e+", 0.0},
  };
  for (const Case& c : cases) EXPECT_EQ(TextToReal(c.text), c.expected) << '"' << c.text << '"';
}

// 9007199254740993 is 2^53 + 1. Its neighbouring doubles are 2^53 and 2^53 + 2, and the first has
// the even significand.
TEST(TextToReal, RoundsCorrectlyOnce) {
  // Halfway between two doubles in its long decimal form: must round to even.
  EXPECT_EQ(TextToReal("9007199254740993"), 9007199254740992.0);
  EXPECT_EQ(TextToReal("2.2250738585072014e-308"), std::numeric_limits<double>::min());
  EXPECT_EQ(TextToReal("123456.1234567891"), 123456.1234567891);
}

TEST(RealToFixedText, RoundsTheDigitStringNotTheDouble) {
  struct Case {
    int n;
    double value;
    const char* expected;
  };
  // Ties go away from zero: 0.125 gives 0.13, where half-to-even would give 0.12. The minus sign
  // goes only when every kept digit is zero, so -0.0001 loses it and -0.0005 keeps it. From 1e18
  // on, with 19 digits before the point, the exponent form is used whatever n is.
  const Case cases[] = {
      {2, 0.125, "0.13"},
      {2, 0.005, "0.01"},
      {2, 2.675, "2.67"},  // stored as 2.67499999999999982...
      {0, 2.5, "3"},
      {0, 0.5, "1"},
      {0, 0.4, "0"},
      {10, 1.0, "1.0000000000"},
      {3, -0.0001, "0.000"},
      {3, -0.0005, "-0.001"},
      {3, 0.00001, "0.000"},
      {10, 123456.1234567891, "123456.1234567891"},
      {2, 1e17, "100000000000000000.00"},
      {2, 1e18, "1E18"},
      {0, 123456789012345678901.0, "1.23456789012345684E20"},  // the double is ...683968
      {2, 9.999, "10.00"},
      {1, -99.96, "-100.0"},
      {18, 0.1, "0.100000000000000006"},  // 0.1000000000000000055511...
      {5, 0.0, "0.00000"},
      {5, -0.0, "0.00000"},
      {4, 1e-300, "0.0000"},
      {0, -0.4, "0"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RealToFixedText(c.n, c.value), c.expected) << c.n << " " << c.value;
}

TEST(RealToGeneralText, ShortestTextWithFifteenDigits) {
  struct Case {
    double value;
    const char* expected;
  };
  // Plain notation runs from 0.0001 to below 1E15. Rounding to 15 digits comes before the choice
  // of notation, so the sixteen nines carry over to 1E16.
  const Case cases[] = {
      {10, "10"},
      {0.5, "0.5"},
      {1.0 / 3.0, "0.333333333333333"},
      {2.0 / 3.0, "0.666666666666667"},
      {0.0001, "0.0001"},
      {0.00001, "1E-5"},
      {-2.5, "-2.5"},
      {1e15, "1E15"},
      {999999999999999.0, "999999999999999"},
      {9999999999999999.0, "1E16"},
      {123456789012345678.0, "1.23456789012346E17"},
      {-0.0, "0"},
      {0.0, "0"},
      {0.1 + 0.2, "0.3"},
      {1.5e20, "1.5E20"},
      {-1.25e-7, "-1.25E-7"},
      {3.06161699786838e-16, "3.06161699786838E-16"},
      {100, "100"},
      {123.456, "123.456"},
      {0.000123, "0.000123"},
  };
  for (const Case& c : cases) EXPECT_EQ(RealToGeneralText(c.value), c.expected) << c.value;
}

// Non-finite values are written as zero in the format asked for, so a reader can't tell them from
// a real 0.
TEST(NonFiniteValues, NeverAppearAsText) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (double v : {inf, -inf, nan}) {
    EXPECT_EQ(RealToGeneralText(v), "0");
    EXPECT_EQ(RealToFixedText(2, v), "0.00");
    EXPECT_EQ(RealToShortText(10, v), "0");
  }
}

TEST(TrimZeros, DropsFractionZerosOnly) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // Zeros count only after a point, otherwise 100 would shrink to 1. A fraction ends at the E, so
  // the exponent keeps its zeros.
  const Case cases[] = {{"12.500", "12.5"}, {"3.000", "3"},   {"0.0", "0"},
                        {"100", "100"},     {"", ""},         {"1.50E+10", "1.5E+10"},
                        {"-0.10", "-0.1"},  {"1E10", "1E10"}, {"10.", "10"}};
  for (const Case& c : cases) EXPECT_EQ(TrimZeros(c.text), c.expected) << c.text;
}

TEST(RealToShortText, TenAndTwelveDecimals) {
  struct Case {
    int n;
    double value;
    const char* expected;
  };
  // This is the fixed text with its zeros trimmed. With n = 12, 3.14159265358979 rounds to
  // 3.141592653590 and loses the last zero.
  const Case cases[] = {
      {10, 0.1, "0.1"},
      {10, 1.0 / 3.0, "0.3333333333"},
      {10, 2.5, "2.5"},
      {10, 100, "100"},
      {10, 1e19, "1E19"},
      {10, 4e-11, "0"},
      {10, -4e-11, "0"},
      {10, -1.25, "-1.25"},
      {12, 3.14159265358979, "3.14159265359"},
      {8, 1.0, "1"},
      {10, 12.5, "12.5"},
      {12, -1e-13, "0"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RealToShortText(c.n, c.value), c.expected) << c.n << " " << c.value;
}

TEST(RealToShortText, AppendsToTheBufferItIsGiven) {
  std::string out = "L,";
  AppendRealToShortText(out, 10, 2.50);
  out += ',';
  AppendRealToGeneralText(out, 1e-5);
  out += ',';
  AppendInt(out, -42);
  EXPECT_EQ(out, "L,2.5,1E-5,-42");
}

// Written numbers read back within the precision they were written with.
TEST(RoundTrip, RandomDoublesSurviveWritingAndReading) {
  std::mt19937_64 rng(20261215);
  std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
  std::uniform_int_distribution<int> exponent(-12, 12);
  for (int i = 0; i < 20000; ++i) {
    const double v = mantissa(rng) * std::pow(10.0, exponent(rng));
    // Reading back gives the double nearest to the written decimal.
    const double ulp = std::nextafter(std::abs(v), 1e300) - std::abs(v);
    const double general = TextToReal(RealToGeneralText(v));
    // Fifteen digits are off by at most 5e-15 of the value, so 1e-14 leaves a factor of two.
    EXPECT_NEAR(general, v, std::abs(v) * 1e-14 + ulp) << v;
    const double shortText = TextToReal(RealToShortText(10, v));
    // Half a unit of the tenth decimal, plus a relative part for large values: near 1e12 ten
    // decimals need more than the 18 digits that are correctly rounded.
    EXPECT_NEAR(shortText, v, 0.5e-10 + std::abs(v) * 1e-17 + ulp) << v;
    const double twelve = TextToReal(RealToShortText(12, v));
    EXPECT_NEAR(twelve, v, 0.5e-12 + std::abs(v) * 1e-17 + ulp) << v;
  }
}

TEST(RemoveBlanks, RemovesBothSpacesButNeverSplitsACharacter) {
  // The literal is split because a hex escape takes in every hex digit after it, so 61 and the
  // following 1 would run together.
  EXPECT_EQ(RemoveBlanks("\x82\x60\x81\x40\x82\x61 1"),
            "\x82\x60\x82\x61"
            "1");  // "Ａ　Ｂ 1" -> "ＡＢ1"
  EXPECT_EQ(RemoveBlanks("a\tb\r\nc"), "abc");
  EXPECT_EQ(RemoveBlanks("1 2"), "12");
  EXPECT_EQ(RemoveBlanks("\x83\x40"),
            "\x83\x40");  // ァ shares the second byte of the full-width space
  EXPECT_EQ(RemoveBlanks("\x95\x5C"), "\x95\x5C");    // 表: second byte is a backslash
  EXPECT_EQ(RemoveBlanks("ab\x95"), "ab");            // a lone lead byte at the end goes
  EXPECT_EQ(RemoveBlanks("\x81\x20x"), "\x81\x20x");  // a space as a second byte stays
}

TEST(RemoveControlChars, KeepsSpacesOfBothWidths) {
  EXPECT_EQ(RemoveControlChars("a b\x81\x40\x01\x1F"), "a b\x81\x40");
  // A control character is never a second byte: it goes with the lead byte
  // before it, so no line break can hide behind one.
  EXPECT_EQ(RemoveControlChars("\x88\x09z"), "z");
  EXPECT_EQ(RemoveControlChars("A\x81\nB"), "AB");
  // RemoveBlanks drops a lone lead byte at the end as well, whereas CharCount counts it as one
  // character.
  EXPECT_EQ(RemoveControlChars("x\x88"), "x");
}

TEST(CharCountAndQuotes, CountCharactersAndDoubleQuotes) {
  EXPECT_EQ(CharCount("ab"), 2);
  EXPECT_EQ(CharCount("\x90\xFC"), 1);  // 線
  EXPECT_EQ(CharCount("\x90\xFC"
                      "a"),
            2);  // 線a
  EXPECT_EQ(CharCount(""), 0);
  EXPECT_EQ(CharCount("a\x90"), 2);  // a lone lead byte at the end counts once
  EXPECT_EQ(DoubleQuotes("a\"b"), "a\"\"b");
  EXPECT_EQ(DoubleQuotes("\"\""), "\"\"\"\"");
  EXPECT_EQ(DoubleQuotes("\x95\x5C"), "\x95\x5C");
}

}  // namespace
