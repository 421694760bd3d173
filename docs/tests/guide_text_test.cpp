// The guides and the change notes as Windows users open them: Notepad needs
// the byte-order mark to take the text as UTF-8 on every Windows version, and
// CR LF to break lines; Markdown marks would only puzzle the reader. Notepad
// does not wrap lines by default, so a line wider than its window makes the
// reader scroll sideways; a guide that sends the reader to a chapter or a
// picture must have it, and what it says of the batch files must be what
// they say.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/file_io.h"
#include "common/sjis.h"
#include "rowtool/run/run_reply.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// True when every byte sequence is a well-formed UTF-8 character.
bool IsUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t follow = 0;
    if (lead < 0x80) {
      follow = 0;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      follow = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      follow = 2;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      follow = 3;
    } else {
      return false;
    }
    if (i + follow >= text.size()) return false;
    for (std::size_t k = 1; k <= follow; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += follow + 1;
  }
  return true;
}

// Where a line end is not CR LF (a lone CR or LF), or npos.
std::size_t FirstBareLineEnd(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return i;
    if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) return i;
  }
  return std::string_view::npos;
}

// Columns a line takes in Notepad with a Japanese font: ASCII and half-width
// katakana take one, every other character two. Greek, arrows, box shapes
// and dashes are "ambiguous" characters that Japanese fonts draw wide, so
// counting them as two never lets a too-wide line through.
int DisplayColumns(std::string_view line) {
  int columns = 0;
  std::size_t i = 0;
  while (i < line.size()) {
    const auto lead = static_cast<unsigned char>(line[i]);
    std::size_t length = 1;
    std::uint32_t code = lead;
    if (lead >= 0xF0) {
      length = 4;
    } else if (lead >= 0xE0) {
      length = 3;
      if (i + 2 < line.size()) {
        code = ((lead & 0x0Fu) << 12) | ((static_cast<unsigned char>(line[i + 1]) & 0x3Fu) << 6) |
               (static_cast<unsigned char>(line[i + 2]) & 0x3Fu);
      }
    } else if (lead >= 0xC0) {
      length = 2;
    }
    const bool half_width_katakana = code >= 0xFF61 && code <= 0xFF9F;
    columns += (lead < 0x80 || half_width_katakana) ? 1 : 2;
    i += length;
  }
  return columns;
}

// The lines of a CR LF text, the byte-order mark left out.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = text.compare(0, kBom.size(), kBom) == 0 ? kBom.size() : 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

std::string BuiltGuide(const char* name) {
  std::string text;
  EXPECT_TRUE(ReadWholeFile(fs::path(K318_GUIDE_DIR) / name, text)) << name;
  return text;
}

struct GuideLanguage {
  const char* file;
  // A reference to a chapter as the guide writes it, the chapter's number
  // and title in groups 1 and 2.
  std::regex reference;
  // Ways of naming a chapter that the check above would not see.
  std::regex unchecked_reference;
};

const std::vector<GuideLanguage>& Guides() {
  static const std::vector<GuideLanguage> guides = {
      {"guide-ja.txt", std::regex("\xE3\x80\x8C([0-9]+)\\. (.+?)\xE3\x80\x8D"),
       std::regex("[0-9]+ ?\xE7\xAB\xA0|\xE3\x80\x8C[0-9]+\\.\xE3\x80\x8D")},  // 「…」, 章
      {"guide-en.txt", std::regex("\"([0-9]+)\\. (.+?)\""),
       std::regex("[Ss]ection [0-9]+|[Cc]hapter [0-9]+")},
  };
  return guides;
}

TEST(GuideText, ColumnsCountWideCharactersTwice) {
  const struct {
    std::string_view line;
    int columns;
  } cases[] = {
      {"", 0},
      {"k318.exe", 8},
      {"\xE5\x9B\xB3\xE5\xBD\xA2", 4},  // 図形
      {"\xEF\xBD\xB1", 1},              // ｱ, half-width katakana
      {"\xEF\xBC\xB1", 2},              // Ｑ, full-width
      {"\xE2\x96\xA0 a", 4},            // ■ a
      {"\xC3\x97", 2},                  // ×
  };
  for (const auto& c : cases) EXPECT_EQ(DisplayColumns(c.line), c.columns) << c.line;
}

// Every text file the release ships from Markdown.
const char* const kShippedTexts[] = {"guide-ja.txt", "guide-en.txt", "CHANGES-ja.txt",
                                     "CHANGES.txt"};

TEST(GuideText, EveryLineFitsEightyColumns) {
  for (const char* name : kShippedTexts) {
    const std::vector<std::string> lines = Lines(BuiltGuide(name));
    ASSERT_GT(lines.size(), 20u) << name;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_LE(DisplayColumns(lines[i]), 80) << name << " line " << i + 1 << ": " << lines[i];
    }
  }
}

// The versions the change notes describe, in their order ("■ 1.1.0").
std::vector<std::string> NotedVersions(const char* name) {
  std::vector<std::string> versions;
  for (const std::string& line : Lines(BuiltGuide(name))) {
    if (line.rfind("\xE2\x96\xA0 ", 0) == 0) versions.push_back(line.substr(4));
  }
  return versions;
}

// A new version number comes with its change notes, in both languages, and
// the two list the same versions, the newest first.
TEST(GuideText, ChangeNotesBeginWithThisVersion) {
  const std::vector<std::string> ja = NotedVersions("CHANGES-ja.txt");
  const std::vector<std::string> en = NotedVersions("CHANGES.txt");
  ASSERT_FALSE(en.empty());
  EXPECT_EQ(en.front(), K318_VERSION);
  EXPECT_EQ(ja, en);
  const auto numbers = [](const std::string& version) {
    std::vector<int> parts;
    std::size_t start = 0;
    while (start <= version.size()) {
      const std::size_t dot = std::min(version.find('.', start), version.size());
      parts.push_back(std::stoi(version.substr(start, dot - start)));
      start = dot + 1;
    }
    return parts;
  };
  for (std::size_t i = 1; i < en.size(); ++i) {
    EXPECT_GT(numbers(en[i - 1]), numbers(en[i])) << en[i - 1] << " before " << en[i];
  }
}

// Jw_cad's file list shows a batch file by its first line ("@REM k318 …"):
// each guide names every batch file of the release on a line with that
// description, word for word.
TEST(GuideText, BatchDescriptionsAreTheBatchFilesOwn) {
  std::vector<std::pair<std::string, std::string>> batches;  // name, description
  for (const fs::directory_entry& entry :
       fs::directory_iterator(fs::path(K318_SOURCE_DIR) / "jwcad")) {
    const std::string file = entry.path().filename().string();
    if (!file.ends_with(".BAT.utf8")) continue;
    std::string text;
    ASSERT_TRUE(ReadWholeFile(entry.path(), text)) << file;
    const std::string first = text.substr(0, text.find('\n'));
    ASSERT_EQ(first.rfind("@REM ", 0), 0u) << file;
    batches.emplace_back(file.substr(0, file.size() - 5), first.substr(5));
  }
  ASSERT_GE(batches.size(), 8u);
  for (const GuideLanguage& guide : Guides()) {
    SCOPED_TRACE(guide.file);
    const std::vector<std::string> lines = Lines(BuiltGuide(guide.file));
    for (const auto& [name, description] : batches) {
      const bool listed = std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(name) != std::string::npos && line.find(description) != std::string::npos;
      });
      EXPECT_TRUE(listed) << "no line with " << name << " and its description " << description;
    }
  }
}

// The release ships its licence and a checksum of the zip; the guides say
// where they are and how to compare the checksum.
TEST(GuideText, NameTheLicenceAndTheChecksum) {
  for (const GuideLanguage& guide : Guides()) {
    SCOPED_TRACE(guide.file);
    const std::string text = BuiltGuide(guide.file);
    for (const std::string& named :
         {std::string("LICENSE.txt"), std::string("MIT"),
          std::string("k318-") + K318_VERSION + "-win64.zip.sha256",
          std::string("certutil -hashfile k318-") + K318_VERSION + "-win64.zip SHA256"}) {
      EXPECT_NE(text.find(named), std::string::npos) << named;
    }
  }
}

// Every chapter the guide sends the reader to is there under that number and
// title, and no chapter is named in a form this check would miss.
TEST(GuideText, ReferencesNameChaptersThatExist) {
  for (const GuideLanguage& guide : Guides()) {
    SCOPED_TRACE(guide.file);
    const std::string text = BuiltGuide(guide.file);
    std::set<std::string> chapters;
    for (const std::string& line : Lines(text)) {
      if (line.rfind("\xE2\x96\xA0 ", 0) == 0) chapters.insert(line.substr(4));  // "■ "
    }
    ASSERT_GE(chapters.size(), 8u);
    int references = 0;
    for (std::sregex_iterator it(text.begin(), text.end(), guide.reference), end; it != end; ++it) {
      ++references;
      const std::string chapter = (*it)[1].str() + ". " + (*it)[2].str();
      EXPECT_TRUE(chapters.count(chapter)) << "no chapter " << chapter;
    }
    EXPECT_GE(references, 5);
    std::smatch loose;
    EXPECT_FALSE(std::regex_search(text, loose, guide.unchecked_reference)) << loose.str();
  }
}

// A picture the guide names as docs\NAME.png is one the release ships from
// docs/ of the source tree.
TEST(GuideText, NamedPicturesExist) {
  const std::regex picture("docs\\\\([A-Za-z0-9_-]+\\.png)");
  for (const GuideLanguage& guide : Guides()) {
    SCOPED_TRACE(guide.file);
    const std::string text = BuiltGuide(guide.file);
    std::set<std::string> named;
    for (std::sregex_iterator it(text.begin(), text.end(), picture), end; it != end; ++it) {
      named.insert((*it)[1].str());
    }
    EXPECT_GE(named.size(), 4u);
    for (const std::string& name : named) {
      EXPECT_TRUE(fs::is_regular_file(fs::path(K318_SOURCE_DIR) / "docs" / name)) << name;
    }
  }
}

// The guides speak to a Jw_cad user: no batch-file directive such as #g1 or
// #bz, one form of numerals (ASCII digits, never full-width ones like ２),
// the version filled in, and every message k318 can leave for Jw_cad listed
// with what to do.
TEST(GuideText, SpeaksTheUsersLanguage) {
  const std::string_view replies[] = {
      reply_texts::kNothingSelected,
      reply_texts::kFigureNotWritten,
      reply_texts::kRegistrationUndone,
      reply_texts::kSettingsNotRead,
      reply_texts::kSettingsNotSaved,
      reply_texts::kNoSettings,
      reply_texts::kNoSelectedFigure,
      reply_texts::kNoJwsFigure,
      reply_texts::kFigureNotRead,
      reply_texts::kRowHasNoPitch,
      reply_texts::kSpacingTooSmall,
      reply_texts::kFigureVanishes,
      reply_texts::kTooManyLines,
      reply_texts::kTooFewPoints,
      reply_texts::kDrawingNotWritten,
      reply_texts::kJwsFigureNotReplaced,
      reply_texts::kOutOfMemory,
      reply_texts::kNoPath,
      reply_texts::kPathTooShort,
      reply_texts::kFilesInUse,
      reply_texts::kNotANumber,
      reply_texts::kRowDeclined,
      reply_texts::kConverterMissing,
      reply_texts::kNoCopiedFigure,
      reply_texts::kFigureWithoutSize,
      reply_texts::kTakingUndone,
      reply_texts::kSelectionTooLarge,
      reply_texts::kSelectionChanged,
      reply_texts::kSelectionNotReadAgain,
      reply_texts::kFilesNotLockable,
      reply_texts::kRowsOutOfRange,
      reply_texts::kStaggerNotSwitch,
      reply_texts::kNumberNotSwitch,
      reply_texts::kNumberDigitsOutOfRange,
      reply_texts::kNumberHeightNegative,
      reply_texts::kNumberTooLong,
      reply_texts::kPostsNotAPattern,
      reply_texts::kPostsWithoutFigure,
      reply_texts::kSequenceNotAPattern,
      reply_texts::kSequenceWithoutFigure,
      reply_texts::kTooManyCopiesHead,  // 図形が多すぎます（約 N 個）。...
      reply_texts::kTooManyCopiesTail,
  };
  const std::regex directive("#[a-z0-9]");
  const std::regex full_width_digit("\xEF\xBC[\x90-\x99]");
  for (const GuideLanguage& guide : Guides()) {
    SCOPED_TRACE(guide.file);
    const std::string text = BuiltGuide(guide.file);
    std::smatch found;
    EXPECT_FALSE(std::regex_search(text, found, directive)) << found.str();
    EXPECT_FALSE(std::regex_search(text, found, full_width_digit)) << found.str();
    EXPECT_NE(text.find(K318_VERSION), std::string::npos);
    EXPECT_EQ(text.find('@'), std::string::npos) << "a placeholder left in";
    for (const std::string_view sjis : replies) {
      const std::string reply = SjisToUtf8(sjis);
      EXPECT_NE(text.find(reply), std::string::npos) << "message not listed: " << reply;
    }
  }
}

// tools/guide-text run on the markdown with the options given: the text it
// writes, or nothing when it fails. Its folder, one of its own in the
// temporary folder, is gone again when this returns.
std::optional<std::string> GuideTextOf(std::string_view options, std::string_view markdown) {
  const ScratchFolder folder("guide_text");
  const fs::path& dir = folder.path();
  const fs::path in = dir / "in.md";
  const fs::path out = dir / "out.txt";
  std::optional<std::string> text;
  if (WriteWholeFile(in, markdown, OnWriteFailure::kDeleteTarget)) {
    const std::string command = std::string(K318_SOURCE_DIR) + "/tools/guide-text " +
                                std::string(options) + " '" + in.string() + "' '" + out.string() +
                                "'";
    std::string written;
    if (std::system(command.c_str()) == 0 && ReadWholeFile(out, written)) text = written;
  }
  return text;
}

TEST(GuideText, UndoesTheMarkdownMarks) {
  const std::optional<std::string> text =
      GuideTextOf("",
                  "# Title\n"
                  "\n"
                  "Run `k318.exe 1` **once**.\n"
                  "## Part\n"
                  "### Item\n"
                  "```\n"
                  "m4k.exe /2 out.txt\n"
                  "```\n"
                  "| a | b |\n"
                  "|---|:-:|\n"
                  "| 1 | 2 |\n"
                  "See [the guide](https://example.org/g) or [https://x.org](https://x.org).\r\n"
                  "#tag, no heading without the blank\n");
  ASSERT_TRUE(text);
  const std::string expected = std::string(kBom) + "Title\r\n" + std::string(72, '=') +
                               "\r\n"
                               "\r\n"
                               "Run k318.exe 1 once.\r\n"
                               "\xE2\x96\xA0 Part\r\n"
                               "\xE2\x97\x86 Item\r\n"
                               "m4k.exe /2 out.txt\r\n"
                               "| a | b |\r\n"
                               "| 1 | 2 |\r\n"
                               "See the guide (https://example.org/g) or https://x.org.\r\n"
                               "#tag, no heading without the blank\r\n";
  EXPECT_EQ(*text, expected);
}

// The release's version and date go where the guide holds their places.
TEST(GuideText, FillsInVersionAndDate) {
  const std::optional<std::string> text = GuideTextOf(
      "--version 2.3.4 --date 2024-05-06", "Version @VERSION@ (@DATE@), again @VERSION@\n");
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, std::string(kBom) + "Version 2.3.4 (2024-05-06), again 2.3.4\r\n");
}

TEST(GuideText, ShippedGuidesAreUtf8WithBomAndCrLf) {
  for (const char* name : kShippedTexts) {
    SCOPED_TRACE(name);
    std::string text;
    ASSERT_TRUE(ReadWholeFile(fs::path(K318_GUIDE_DIR) / name, text));
    ASSERT_GT(text.size(), 1000u);
    EXPECT_EQ(text.substr(0, kBom.size()), kBom);
    EXPECT_TRUE(IsUtf8(std::string_view(text).substr(kBom.size())));
    EXPECT_EQ(FirstBareLineEnd(text), std::string_view::npos);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    EXPECT_EQ(text.find('`'), std::string::npos);
    EXPECT_NE(text.find("k318"), std::string::npos);
  }
}

TEST(GuideText, Utf8CheckRejectsBrokenSequences) {
  const struct {
    std::string_view bytes;
    bool valid;
  } cases[] = {
      {"plain", true},
      {"\xE5\x9B\xB3", true},      // 図
      {"\xE5\x9B", false},         // cut short at the end
      {"\xE5\x41\xB3", false},     // second byte is not a continuation
      {"\x90\x7D", false},         // Shift-JIS 図
      {"\xC0\xAF", false},         // overlong
      {"\xF0\x9F\x98\x80", true},  // four bytes
  };
  for (const auto& c : cases) EXPECT_EQ(IsUtf8(c.bytes), c.valid) << c.bytes;
}

}  // namespace
