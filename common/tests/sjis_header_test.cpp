// The build turns headers kept as UTF-8 into Shift-JIS literals: each text
// must reach the program as the same bytes a run-time conversion gives.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "common/sjis.h"
#include "common/tests/sjis_header_cases.h"

namespace {

namespace c = sjis_header_cases;

TEST(SjisHeader, LiteralsHoldTheShiftJisOfTheirText) {
  const struct {
    std::string_view converted;
    const char* utf8;
  } cases[] = {
      {c::kBackslashTrail, "表示 ソフト 十"},
      {c::kHexDigitsAfter, "図a1F 形0"},
      {c::kMixed, "ｱｲｳ \"引用\" \\ 円\t(&Y) *.jws|"},
      {c::kJoined, "図形ファイル"},
      {c::kLines[0], "上"},
      {c::kLines[1], "　"},
      {c::kLines[2], ""},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.utf8);
    EXPECT_EQ(std::string(k.converted), Utf8ToSjis(k.utf8));
  }
  EXPECT_EQ(c::kQuote, '"');
}

// The second bytes that a naive escape would misread: 表 and ソ end in 0x5C.
TEST(SjisHeader, KeepsBackslashSecondBytes) {
  EXPECT_EQ(c::kBackslashTrail.substr(0, 2), std::string_view("\x95\x5C", 2));
  EXPECT_EQ(c::kBackslashTrail.substr(5, 2), std::string_view("\x83\x5C", 2));
}

}  // namespace
