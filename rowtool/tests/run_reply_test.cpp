// The reply lines Jw_cad reads back from JWC_TEMP.TXT.
#include "rowtool/run/run_reply.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "common/sjis.h"
#include "rowtool/tests/draw_test_support.h"

namespace {

// The kind picks the two-byte key in front of the text, "he" for an error and "h#" for a notice,
// and a single CR LF closes the line.
TEST(ReplyLine, KeyTextAndOneLineEnd) {
  struct Case {
    ReplyKind kind;
    const char* text;      // UTF-8, turned into the Shift-JIS the reply takes
    const char* expected;  // UTF-8
  };
  // In the third case the CR, LF and tab of "a\r\nhd\tb" are dropped and the letters stay, so "hd"
  // ends up inside the line as "heahdb" rather than at the start of a new one. An empty text still
  // gives a complete line of key and line end.
  const Case cases[] = {
      {ReplyKind::kError, "登録する図形が選択されていません",
       "he登録する図形が選択されていません\r\n"},
      {ReplyKind::kNotice, "図形を登録しました", "h#図形を登録しました\r\n"},
      // A line break in a text would start a command of its own ("hd"
      // deletes the selection): control characters are left out.
      {ReplyKind::kError, "a\r\nhd\tb", "heahdb\r\n"},
      {ReplyKind::kNotice, "", "h#\r\n"},
  };
  for (const Case& c : cases) {
    // The reply is decoded before comparing because the expected strings are UTF-8. The whole line
    // is compared, so a missing key or a second line end fails too.
    EXPECT_EQ(SjisToUtf8(ReplyLine(c.kind, Utf8ToSjis(c.text))), c.expected) << c.text;
  }
}

// A long text is cut at a character boundary: the line stays within the
// limit, and no double-byte character loses its second byte.
TEST(ReplyLine, LongTextCutBetweenCharacters) {
  // The single-byte "a" moves each following double-byte character from an even to an odd offset.
  // Whether the limit is even or odd, one of the two runs therefore has it falling in the middle
  // of a character.
  for (const char* prefix : {"", "a"}) {
    SCOPED_TRACE(prefix);
    std::string text = prefix;
    // With the key, the uncut body would be 2 + 60 * 2 = 122 bytes, or 123 with the prefix.
    for (int i = 0; i < 60; ++i) text += "図";
    const std::string line = ReplyLine(ReplyKind::kError, Utf8ToSjis(text));
    // This must stop the test: with a shorter line, size() - 2 would wrap around and the later
    // substr would throw.
    ASSERT_GE(line.size(), 2u);
    const std::string body = line.substr(0, line.size() - 2);
    EXPECT_LE(body.size(), kMaxReplyBytes);
    // Stepping back to a character boundary costs one byte at most. The lower bound also fails if
    // the limit grows so far that the sample text is no longer cut. The key counts towards the
    // limit; the line end does not.
    EXPECT_GE(body.size(), kMaxReplyBytes - 1);
    EXPECT_EQ(line.substr(line.size() - 2), "\r\n");
    // Every character survives the round trip: none was split.
    const std::string utf8 = SjisToUtf8(body);
    EXPECT_EQ(utf8.find("\xEF\xBF\xBD"), std::string::npos);  // U+FFFD
    // Encoding the decoded text again must give the same bytes, which also catches damage that
    // decodes to something other than U+FFFD.
    EXPECT_EQ(Utf8ToSjis(utf8), body);
  }
}

TEST(ReplyLine, EveryReplyTextFitsWhole) {
  namespace rt = reply_texts;
  // The list is kept by hand, so a new reply text is covered only once it is added here. The
  // constants go into ReplyLine without conversion, as they are already Shift-JIS.
  for (std::string_view text : {rt::kNothingSelected,
                                rt::kFigureNotWritten,
                                rt::kRegistrationUndone,
                                rt::kSettingsNotRead,
                                rt::kFilesInUse,
                                rt::kSettingsNotSaved,
                                rt::kNoSettings,
                                rt::kNoSelectedFigure,
                                rt::kNoJwsFigure,
                                rt::kFigureNotRead,
                                rt::kRowHasNoPitch,
                                rt::kSpacingTooSmall,
                                rt::kTooFewPoints,
                                rt::kFigureVanishes,
                                rt::kTooManyLines,
                                rt::kDrawingNotWritten,
                                rt::kJwsFigureNotReplaced,
                                rt::kOutOfMemory,
                                rt::kNoPath,
                                rt::kPathTooShort,
                                rt::kNotANumber,
                                rt::kRowDeclined,
                                rt::kConverterMissing,
                                rt::kNoCopiedFigure,
                                rt::kFigureWithoutSize,
                                rt::kTakingUndone,
                                rt::kSelectionTooLarge,
                                rt::kFilesNotLockable,
                                rt::kSelectionChanged,
                                rt::kSelectionNotReadAgain,
                                rt::kFigureSizeNotFinite,
                                rt::kCopyNotHandedOver,
                                rt::kConverterTimedOut,
                                rt::kRowsOutOfRange,
                                rt::kStaggerNotSwitch,
                                rt::kNumberNotSwitch,
                                rt::kNumberDigitsOutOfRange,
                                rt::kNumberHeightNegative,
                                rt::kNumberTooLong,
                                rt::kPostsNotAPattern,
                                rt::kPostsWithoutFigure,
                                rt::kSequenceNotAPattern,
                                rt::kSequenceWithoutFigure}) {
    // Equality fails if the text is over the limit and gets cut, or if it holds a control
    // character that ReplyLine drops.
    EXPECT_EQ(ReplyLine(ReplyKind::kError, text), "he" + std::string(text) + "\r\n");
    // An empty constant would pass the comparison above as a bare "he" line, so it is ruled out
    // separately.
    EXPECT_FALSE(SjisToUtf8(text).empty());
  }
  // The largest count a row can ask for still fits.
  const std::string too_large = RowTooLargeText(std::numeric_limits<std::int32_t>::max() * 98LL);
  // The LL factor makes the product 64-bit: 2147483647 * 98 = 210453397406, far beyond a 32-bit
  // integer.
  EXPECT_EQ(ReplyLine(ReplyKind::kError, too_large), "he" + too_large + "\r\n");
  // Sizes are rounded to two decimals, 71.534 to 71.53 and 51.0861 to 51.09. Trailing zeros are
  // not padded, as 20 and 0.5 show below.
  EXPECT_EQ(SjisToUtf8(ReplyLine(ReplyKind::kNotice, RegisteredNotice(71.534, 51.0861))),
            "h#図形を登録しました (幅 71.53 高さ 51.09)\r\n");
  EXPECT_EQ(SjisToUtf8(RegisteredNotice(20, 0.5)), "図形を登録しました (幅 20 高さ 0.5)");
  // The size counts a megabyte as 1000000 bytes: 119500001 bytes is just over 119.5 and shows as
  // 120, where units of 1048576 bytes would give about 114.
  EXPECT_EQ(SjisToUtf8(LargeRowQuestion(1200000, 119'500'001)),
            "約 1200000 個（120 MB）作図します。よろしいですか");
}

// Every refusal of a row plan has its answer, and it fits whole.
TEST(ReplyLine, EveryRowRefusalHasItsAnswer) {
  namespace rt = reply_texts;
  // kNone is the one entry with an empty answer. The table is written by hand, so a new refusal
  // needs its own row here.
  const struct {
    RowRefusal refusal;
    std::string text;
  } cases[] = {
      {RowRefusal::kNone, ""},
      {RowRefusal::kTooFewPoints, std::string(rt::kTooFewPoints)},
      {RowRefusal::kNoPath, std::string(rt::kNoPath)},
      {RowRefusal::kFigureNotRead, std::string(rt::kFigureNotRead)},
      {RowRefusal::kNotANumber, std::string(rt::kNotANumber)},
      {RowRefusal::kFigureVanishes, std::string(rt::kFigureVanishes)},
      {RowRefusal::kRowHasNoPitch, std::string(rt::kRowHasNoPitch)},
      {RowRefusal::kSpacingTooSmall, std::string(rt::kSpacingTooSmall)},
      {RowRefusal::kPathTooShort, std::string(rt::kPathTooShort)},
      {RowRefusal::kTooManyCopies,
       Utf8ToSjis("図形が多すぎます（約 1E300 個）。間隔を見直してください")},
      {RowRefusal::kTooManyLines, std::string(rt::kTooManyLines)},
      {RowRefusal::kRowsOutOfRange, std::string(rt::kRowsOutOfRange)},
      {RowRefusal::kStaggerNotSwitch, std::string(rt::kStaggerNotSwitch)},
      {RowRefusal::kNumberNotSwitch, std::string(rt::kNumberNotSwitch)},
      {RowRefusal::kNumberDigitsOutOfRange, std::string(rt::kNumberDigitsOutOfRange)},
      {RowRefusal::kNumberHeightNegative, std::string(rt::kNumberHeightNegative)},
      {RowRefusal::kNumberTooLong, std::string(rt::kNumberTooLong)},
      {RowRefusal::kPostsNotAPattern, std::string(rt::kPostsNotAPattern)},
      {RowRefusal::kPostsWithoutFigure, std::string(rt::kPostsWithoutFigure)},
      {RowRefusal::kSequenceNotAPattern, std::string(rt::kSequenceNotAPattern)},
      {RowRefusal::kSequenceWithoutFigure, std::string(rt::kSequenceWithoutFigure)},
  };
  for (const auto& c : cases) {
    // The same count is passed for each refusal, but only the kTooManyCopies answer shows it. A
    // value as large as 1e300 appears in exponent form, which keeps that line short enough to fit.
    const std::string text = RowRefusalText(c.refusal, 1e300);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(ReplyLine(ReplyKind::kError, text), "he" + text + "\r\n");
  }
  // An ordinary count is written out in plain digits.
  EXPECT_EQ(SjisToUtf8(RowRefusalText(RowRefusal::kTooManyCopies, 5100)),
            "図形が多すぎます（約 5100 個）。間隔を見直してください");
}

TEST(WriteReply, ReplacesTheFileOrLeavesItAsItWas) {
  ScratchFolder folder("reply");
  const std::filesystem::path file = folder.path() / "JWC_TEMP.TXT";
  folder.Write("JWC_TEMP.TXT", "hq\r\nhp1 0 0\r\n");
  EXPECT_TRUE(WriteReply(file, ReplyKind::kNotice, "ok"));
  // The old content is longer than the reply, so leftover bytes or an appended line would show up
  // in this exact comparison.
  EXPECT_EQ(folder.Read("JWC_TEMP.TXT"), "h#ok\r\n");
  // A folder that does not exist cannot be written; nothing is created.
  EXPECT_FALSE(WriteReply(folder.path() / "gone" / "JWC_TEMP.TXT", ReplyKind::kError, "x"));
  // The parent folder must not appear as a side effect of the failed write.
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "gone"));
}

}  // namespace
