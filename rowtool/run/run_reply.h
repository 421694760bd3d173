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

enum class ReplyKind {
  kError,   // "he": shown as an error
  kNotice,  // "h#": shown as a notice
};

// Longest reply line in bytes, its key included and its CR LF not: Jw_cad
// shows the text on one line of its status bar.
inline constexpr std::size_t kMaxReplyBytes = 64;

// The texts of the replies, UTF-8 here and Shift-JIS in the file.
namespace reply_texts {
inline constexpr std::string_view kNothingSelected = "登録する図形が選択されていません";
inline constexpr std::string_view kFigureNotWritten =
    "図形を登録できません（sel.txt を書けません）";
inline constexpr std::string_view kRegistrationUndone =
    "設定を保存できないため登録を取り消しました";
inline constexpr std::string_view kSettingsNotRead = "設定ファイルを読み込めません";
inline constexpr std::string_view kSelectionTooLarge = "座標が大きすぎるため登録できません";
inline constexpr std::string_view kSelectionChanged =
    "JWC_TEMP.TXT が読み込み中に変わりました。やり直してください";
inline constexpr std::string_view kSelectionNotReadAgain = "JWC_TEMP.TXT を読み込めません";
inline constexpr std::string_view kFilesInUse =
    "図形と設定を他の k318 が使用中です。やり直してください";
inline constexpr std::string_view kFilesNotLockable =
    "図形ファイルをロックできません。k318.lck を確かめてください";
inline constexpr std::string_view kSettingsNotSaved = "設定ファイルを保存できません";
inline constexpr std::string_view kNoSettings = "設定がありません。K318_SET で設定してください";
inline constexpr std::string_view kNoSelectedFigure = "図形がありません。K318_3 で登録してください";
inline constexpr std::string_view kNoJwsFigure = "JWS図形がありません。K318_SET で選んでください";
inline constexpr std::string_view kFigureNotRead = "図形ファイルを読み込めません";
inline constexpr std::string_view kRowHasNoPitch =
    "図形に幅がありません。K318_SET で間隔を入れてください";
inline constexpr std::string_view kFigureVanishes =
    "図形が小さすぎて作図できません。縮尺を確かめてください";
inline constexpr std::string_view kTooManyLines =
    "作図する線が多すぎます。線の設定を見直してください";
inline constexpr std::string_view kTooFewPoints = "点を 2 つ以上指示してください";
inline constexpr std::string_view kDrawingNotWritten = "作図データを書き込めません";
inline constexpr std::string_view kJwsFigureNotReplaced = "JWS図形を更新できません";
inline constexpr std::string_view kOutOfMemory = "メモリが足りません";
inline constexpr std::string_view kNoPath = "選択範囲に線・円弧がありません";
inline constexpr std::string_view kPathTooShort = "経路が図形より短いため配置できません";
inline constexpr std::string_view kNotANumber = "座標が大きすぎるため作図できません";
inline constexpr std::string_view kRowDeclined = "作図を取り消しました";
// Taking the figure copied in Jw_cad (K318_CB).
inline constexpr std::string_view kConverterMissing = "m4k.exe を起動できません";
inline constexpr std::string_view kNoCopiedFigure =
    "コピーした図形がありません。Jw_cad でコピーしてください";
inline constexpr std::string_view kFigureWithoutSize = "コピーした図形に大きさがありません";
inline constexpr std::string_view kFigureSizeNotFinite = "コピーした図形が大きすぎて測れません";
inline constexpr std::string_view kCopyNotHandedOver =
    "コピーを受け取れません。もう一度 K318_CB を選んでください";
inline constexpr std::string_view kConverterTimedOut =
    "m4k.exe が応答しないため取り込みを止めました";
inline constexpr std::string_view kTakingUndone = "設定を保存できないため取り込みを取り消しました";
}  // namespace reply_texts

// "図形が多すぎます（約 12000000 個）。間隔を見直してください": the answer
// of a row whose copies are more than Jw_cad can load, UTF-8. A count beyond
// any integer (a count of 1e300 asked for) is shown in exponent form.
std::string RowTooLargeText(double copies);

// The answer to a row plan's refusal (kNone has none: empty); copies are
// the row's, shown when they are too many.
std::string RowRefusalText(RowRefusal refusal, double copies);

// "約 1200000 個（120 MB）作図します。よろしいですか": the question
// before a row that takes Jw_cad long to load, UTF-8.
std::string LargeRowQuestion(std::int64_t copies, std::uint64_t bytes);

// "図形を登録しました (幅 71.53 高さ 51.09)": the notice of a finished
// registration, sizes with up to two decimals, UTF-8.
std::string RegisteredNotice(double width, double height);

// The reply line as Jw_cad reads it: the key, the text converted to
// Shift-JIS, CR LF. Control characters are left out (a line break would
// start another command, such as "hd", which deletes the selection), and a
// long text is cut at a character boundary to kMaxReplyBytes.
std::string ReplyLine(ReplyKind kind, std::string_view utf8_text);

// Writes the reply line over the exchange file: a new file renamed over it,
// or, where none can be written (a full disk, a folder where no file can be
// made), over the existing file in place (OverwriteInPlace), so that
// Jw_cad shows the reason rather than "未実行". Where that fails too the
// file is put back as it was (Jw_cad then reads its own data back
// unchanged). Nothing is made where there is no exchange file. True when
// the reply was written.
bool WriteReply(const std::filesystem::path& exchange_file, ReplyKind kind,
                std::string_view utf8_text);
