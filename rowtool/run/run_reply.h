// The answer a run leaves for Jw_cad. Jw_cad reads JWC_TEMP.TXT back after
// the program ends; a line "he<text>" shows <text> as an error and a line
// "h#<text>" as a notice. Neither draws, deletes or moves anything, so a run
// that has nothing to draw, or that only kept the user's files, can still
// say why instead of leaving Jw_cad to report "未実行" or nothing at all.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "rowtool/plan/row_refusal.h"
#include "rowtool/run/reply_texts.h"

enum class ReplyKind {
  kError,   // "he": shown as an error
  kNotice,  // "h#": shown as a notice
};

// Longest reply line in bytes, its key included and its CR LF not: Jw_cad
// shows the text on one line of its status bar.
inline constexpr std::size_t kMaxReplyBytes = 64;

// The texts of the replies, Shift-JIS as the file holds them
// (reply_texts.h, built from reply_texts.h.utf8).

// "図形が多すぎます（約 12000000 個）。間隔を見直してください": the answer
// of a row whose copies are more than Jw_cad can load, Shift-JIS. A count beyond
// any integer (a count of 1e300 asked for) is shown in exponent form.
std::string RowTooLargeText(double copies);

// The answer to a row plan's refusal (kNone has none: empty); copies are
// the row's, shown when they are too many.
std::string RowRefusalText(RowRefusal refusal, double copies);

// "約 1200000 個（120 MB）作図します。よろしいですか": the question
// before a row that takes Jw_cad long to load, Shift-JIS.
std::string LargeRowQuestion(std::int64_t copies, std::uint64_t bytes);

// "図形を登録しました (幅 71.53 高さ 51.09)": the notice of a finished
// registration, sizes with up to two decimals, Shift-JIS.
std::string RegisteredNotice(double width, double height);

// The reply line as Jw_cad reads it: the key, the Shift-JIS text, CR LF. Control characters are
// left out (a line break would start another command, such as "hd", which deletes the selection),
// and a long text is cut at a character boundary to kMaxReplyBytes.
std::string ReplyLine(ReplyKind kind, std::string_view text);

// Writes the reply line over the exchange file: a new file renamed over it,
// or, where none can be written (a full disk, a folder where no file can be
// made), over the existing file in place (OverwriteInPlace), so that
// Jw_cad shows the reason rather than "未実行". Where that fails too the
// file is put back as it was (Jw_cad then reads its own data back
// unchanged). Nothing is made where there is no exchange file. True when
// the reply was written.
bool WriteReply(const std::filesystem::path& exchange_file, ReplyKind kind, std::string_view text);
