#include "rowtool/run/run_reply.h"

#include <cmath>

#include "common/file_io.h"
#include "common/numtext.h"
#include "common/sjis.h"

std::string RegisteredNotice(double width, double height) {
  return "図形を登録しました (幅 " + RealToShortText(2, width) + " 高さ " +
         RealToShortText(2, height) + ")";
}

std::string RowTooLargeText(double copies) {
  const std::string count =
      copies < 1e15 ? std::to_string(std::llround(copies)) : RealToGeneralText(copies);
  return "図形が多すぎます（約 " + count + " 個）。間隔を見直してください";
}

std::string RowRefusalText(RowRefusal refusal, double copies) {
  namespace rt = reply_texts;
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
    case RowRefusal::kPathTooShort:
      return std::string(rt::kPathTooShort);
    case RowRefusal::kTooManyCopies:
      return RowTooLargeText(copies);
    case RowRefusal::kTooManyLines:
      return std::string(rt::kTooManyLines);
  }
  return {};
}

std::string LargeRowQuestion(std::int64_t copies, std::uint64_t bytes) {
  const std::uint64_t megabytes = (bytes + 999'999) / 1'000'000;
  return "約 " + std::to_string(copies) + " 個（" + std::to_string(megabytes) +
         " MB）作図します。よろしいですか";
}

std::string ReplyLine(ReplyKind kind, std::string_view utf8_text) {
  std::string line = kind == ReplyKind::kError ? "he" : "h#";
  const std::string sjis = Utf8ToSjis(utf8_text);
  for (std::size_t i = 0; i < sjis.size();) {
    const auto c = static_cast<unsigned char>(sjis[i]);
    const std::size_t length = IsLeadByte(c) && i + 1 < sjis.size() ? 2 : 1;
    if (line.size() + length > kMaxReplyBytes) break;
    if (length == 2 || c >= 0x20) line.append(sjis, i, length);
    i += length;
  }
  line += "\r\n";
  return line;
}

bool WriteReply(const std::filesystem::path& exchange_file, ReplyKind kind,
                std::string_view utf8_text) {
  const std::string line = ReplyLine(kind, utf8_text);
  // A full disk takes no temporary file, but Jw_cad's own file already
  // holds the space of one short line.
  return WriteWholeFile(exchange_file, line, OnWriteFailure::kKeepOld) ||
         OverwriteInPlace(exchange_file, line);
}
