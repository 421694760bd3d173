// The guides as Windows users open them: Notepad needs the byte-order mark to
// take the text as UTF-8 on every Windows version, and CR LF to break lines;
// Markdown marks would only puzzle the reader.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

#include "common/file_io.h"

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

// A folder of the test's own in the temporary folder, removed with all it
// holds when the test ends, whether it passed or not.
class ScratchDir {
 public:
  ScratchDir()
      : path_(fs::path(testing::TempDir()) /
              ("guide_text_test_" + std::to_string(std::random_device{}()))) {
    fs::create_directories(path_);
  }
  ~ScratchDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

TEST(GuideText, UndoesTheMarkdownMarks) {
  const ScratchDir dir;
  const fs::path in = dir.path() / "in.md";
  const fs::path out = dir.path() / "out.txt";
  {
    std::ofstream md(in, std::ios::binary);
    md << "# Title\n"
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
          "#tag, no heading without the blank\n";
  }
  const std::string command = std::string(K318_SOURCE_DIR) + "/tools/guide-text '" + in.string() +
                              "' '" + out.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::string text;
  ASSERT_TRUE(ReadWholeFile(out, text));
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
  EXPECT_EQ(text, expected);
}

TEST(GuideText, ShippedGuidesAreUtf8WithBomAndCrLf) {
  for (const char* name : {"guide-ja.txt", "guide-en.txt"}) {
    SCOPED_TRACE(name);
    std::string text;
    ASSERT_TRUE(ReadWholeFile(fs::path(K318_GUIDE_DIR) / name, text));
    ASSERT_GT(text.size(), 1000u);
    EXPECT_EQ(text.substr(0, kBom.size()), kBom);
    EXPECT_TRUE(IsUtf8(std::string_view(text).substr(kBom.size())));
    EXPECT_EQ(FirstBareLineEnd(text), std::string_view::npos);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    EXPECT_EQ(text.find('`'), std::string::npos);
    EXPECT_NE(text.find("k318.exe"), std::string::npos);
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
