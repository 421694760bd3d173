/*
 * Builds the Shift-JIS answers of a run and puts one of them into the exchange file. The text
 * functions join fixed pieces from reply_texts with formatted numbers and touch no file. Their
 * results carry no key and no length limit: WriteReply passes its text through ReplyLine, which
 * adds both, before the file is touched.
 */
#include "rowtool/run/run_reply.h"

#include <cmath>

#include "common/file_io.h"
#include "common/numtext.h"
#include "common/sjis.h"

namespace rt = reply_texts;

std::string RegisteredNotice(double width, double height) {
  return std::string(rt::kRegistered) + RealToShortText(2, width) + std::string(rt::kHeight) +
         RealToShortText(2, height) + std::string(rt::kSizeEnd);
}

std::string RowTooLargeText(double copies) {
  const std::string count =
      copies < 1e15 ? std::to_string(std::llround(copies)) : RealToGeneralText(copies);
  return std::string(rt::kTooManyCopiesHead) + count + std::string(rt::kTooManyCopiesTail);
}

std::string RowRefusalText(RowRefusal refusal, double copies) {
  switch (refusal) {
    case RowRefusal::kNone:
      return {};
    case RowRefusal::kTooFewPoints:
      return std::string(rt::kTooFewPoints);
    case RowRefusal::kNoPath:
      return std::string(rt::kNoPath);
    case RowRefusal::kFigureNotRead:
      return std::string(rt::kFigureNotRead);
    case RowRefusal::kNotANumber:
      return std::string(rt::kNotANumber);
    case RowRefusal::kFigureVanishes:
      return std::string(rt::kFigureVanishes);
    case RowRefusal::kRowHasNoPitch:
      return std::string(rt::kRowHasNoPitch);
    case RowRefusal::kSpacingTooSmall:
      return std::string(rt::kSpacingTooSmall);
    case RowRefusal::kPathTooShort:
      return std::string(rt::kPathTooShort);
    case RowRefusal::kTooManyCopies:
      return RowTooLargeText(copies);
    case RowRefusal::kTooManyLines:
      return std::string(rt::kTooManyLines);
    case RowRefusal::kRowsOutOfRange:
      return std::string(rt::kRowsOutOfRange);
    case RowRefusal::kStaggerNotSwitch:
      return std::string(rt::kStaggerNotSwitch);
    case RowRefusal::kNumberNotSwitch:
      return std::string(rt::kNumberNotSwitch);
    case RowRefusal::kNumberDigitsOutOfRange:
      return std::string(rt::kNumberDigitsOutOfRange);
    case RowRefusal::kNumberHeightNegative:
      return std::string(rt::kNumberHeightNegative);
    case RowRefusal::kNumberTooLong:
      return std::string(rt::kNumberTooLong);
    case RowRefusal::kPostsNotAPattern:
      return std::string(rt::kPostsNotAPattern);
    case RowRefusal::kPostsWithoutFigure:
      return std::string(rt::kPostsWithoutFigure);
    case RowRefusal::kSequenceNotAPattern:
      return std::string(rt::kSequenceNotAPattern);
    case RowRefusal::kSequenceWithoutFigure:
      return std::string(rt::kSequenceWithoutFigure);
  }
  // Reached by a value that no case lists; the result is empty, as for kNone.
  return {};
}

std::string LargeRowQuestion(std::int64_t copies, std::uint64_t bytes) {
  // Rounds up to whole millions of bytes: 120,000,000 gives 120, 120,000,001 gives 121, and a
  // single byte gives 1 rather than 0.
  const std::uint64_t megabytes = (bytes + 999'999) / 1'000'000;
  return std::string(rt::kAskHead) + std::to_string(copies) + std::string(rt::kAskCopies) +
         std::to_string(megabytes) + std::string(rt::kAskTail);
}

std::string ReplyLine(ReplyKind kind, std::string_view sjis) {
  std::string line = kind == ReplyKind::kError ? "he" : "h#";
  for (std::size_t i = 0; i < sjis.size();) {
    const auto c = static_cast<unsigned char>(sjis[i]);
    // A lead byte and its trail byte are taken as one unit, so the cut below cannot split a
    // character.
    const std::size_t length = IsLeadByte(c) && i + 1 < sjis.size() ? 2 : 1;
    // The size includes the two-byte key, which leaves 62 bytes for text. With 61 used, a two-byte
    // character would make 65, so it is dropped whole and the loop ends.
    if (line.size() + length > kMaxReplyBytes) break;
    if (length == 2 || c >= 0x20) line.append(sjis, i, length);
    i += length;
  }
  line += "\r\n";
  return line;
}

bool WriteReply(const std::filesystem::path& exchange_file, ReplyKind kind, std::string_view text) {
  // Built once, so that both attempts below write the same bytes; the second runs only when the
  // first returns false.
  const std::string line = ReplyLine(kind, text);
  // A full disk takes no temporary file, but Jw_cad's own file already
  // holds the space of one short line.
  return WriteWholeFile(exchange_file, line, OnWriteFailure::kKeepOld) ||
         OverwriteInPlace(exchange_file, line);
}
