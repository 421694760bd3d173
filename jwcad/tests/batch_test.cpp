// Checks of the built external-transform batch files: the bytes Jw_cad and
// cmd.exe read (Shift-JIS, CR LF), the REM # directives Jw_cad acts on, and
// the one command that starts k318 with its run-mode argument.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_io.h"
#include "common/sjis.h"

namespace {

namespace fs = std::filesystem;

struct BatchFile {
  const char* name;
  std::vector<std::string> directives;  // in file order, without their texts
  const char* command;                  // the line that starts k318
};

const BatchFile kBatches[] = {
    {"K318_1", {"#jww", "#cd", "#zw", "#h0", "#1-", "#2", "#e"}, "k318.exe 1"},
    {"K318_2", {"#jww", "#cd", "#zw", "#h0", "#1-", "#2-", "#99#", "#e"}, "k318.exe 2"},
    {"K318_3", {"#jww", "#cd", "#h1", "#hc", "#g1", "#zz", "#zc", "#zw", "#e"}, "k318.exe 3"},
    {"K318_4", {"#jww", "#cd", "#zw", "#h1", "#hc", "#g1", "#e"}, "k318.exe 4"},
    {"K318_SET", {"#jww", "#cd", "#h0", "#e"}, "k318.exe"},
    // Row after row: k318 ends its reply with "hr" and Jw_cad asks again.
    {"K318_1R", {"#jww", "#cd", "#zw", "#h0", "#1-", "#2", "#e"}, "k318.exe 1 repeat"},
    {"K318_2R", {"#jww", "#cd", "#zw", "#h0", "#1-", "#2-", "#99#", "#e"}, "k318.exe 2 repeat"},
    // The figure copied in Jw_cad becomes the JWS figure: nothing to pick.
    {"K318_CB", {"#jww", "#cd", "#h0", "#e"}, "k318.exe 5"},
    // The row shown in k318's window first, drawn from there.
    {"K318_1P", {"#jww", "#cd", "#zw", "#h0", "#1-", "#2", "#e"}, "k318.exe 1 preview"},
    {"K318_2P", {"#jww", "#cd", "#zw", "#h0", "#1-", "#2-", "#99#", "#e"}, "k318.exe 2 preview"},
    {"K318_4P", {"#jww", "#cd", "#zw", "#h1", "#hc", "#g1", "#e"}, "k318.exe 4 preview"},
};

// Jw_cad acts on a "#" only within the first 10 bytes of a line.
constexpr std::size_t kDirectiveColumnLimit = 10;

std::string ReadBatch(const BatchFile& b) {
  std::string bytes;
  EXPECT_TRUE(ReadWholeFile(fs::path(K318_BATCH_DIR) / (std::string(b.name) + ".BAT"), bytes))
      << b.name;
  return bytes;
}

std::vector<std::string> SplitCrLf(std::string_view bytes) {
  std::vector<std::string> lines;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find("\r\n");
    if (end == std::string_view::npos) {
      lines.emplace_back(bytes);
      break;
    }
    lines.emplace_back(bytes.substr(0, end));
    bytes.remove_prefix(end + 2);
  }
  return lines;
}

bool IsRemark(std::string_view line) {
  std::string head(line.substr(0, 4));
  std::transform(head.begin(), head.end(), head.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return head.starts_with("REM") || head.starts_with("@REM");
}

struct Directive {
  std::string key;   // "#h1", "#2-", "#99#"
  std::string text;  // the prompt or comment after it
};

std::vector<Directive> Directives(const std::vector<std::string>& lines) {
  std::vector<Directive> out;
  for (const std::string& line : lines) {
    if (!IsRemark(line)) continue;
    const std::size_t hash = line.find('#');
    if (hash == std::string::npos || hash >= kDirectiveColumnLimit) continue;
    const std::size_t space = line.find(' ', hash);
    Directive d;
    d.key = line.substr(hash, space == std::string::npos ? std::string::npos : space - hash);
    const std::size_t text =
        space == std::string::npos ? std::string::npos : line.find_first_not_of(' ', space);
    if (text != std::string::npos) d.text = line.substr(text);
    out.push_back(d);
  }
  return out;
}

TEST(BatchFileTest, ShiftJisWithCrLfThatReadsBackAsItsSource) {
  for (const BatchFile& b : kBatches) {
    SCOPED_TRACE(b.name);
    const std::string bytes = ReadBatch(b);
    ASSERT_FALSE(bytes.empty());
    ASSERT_TRUE(bytes.ends_with("\r\n"));
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const auto c = static_cast<unsigned char>(bytes[i]);
      if (c == '\n') {
        ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << "bare LF at byte " << i;
      } else if (c == '\r') {
        ASSERT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << "bare CR at byte " << i;
      } else if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
        ASSERT_LT(i + 1, bytes.size());
        const auto trail = static_cast<unsigned char>(bytes[++i]);
        ASSERT_TRUE((trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFC))
            << "bad trail byte at " << i;
      } else {
        // ASCII without other control characters, or half-width katakana.
        ASSERT_TRUE((c >= 0x20 && c <= 0x7E) || (c >= 0xA1 && c <= 0xDF) || c == '\t')
            << "byte " << static_cast<int>(c) << " at " << i;
      }
    }
    std::string source;
    ASSERT_TRUE(ReadWholeFile(
        fs::path(K318_SOURCE_DIR) / "jwcad" / (std::string(b.name) + ".BAT.utf8"), source));
    std::string expected;
    for (const char c : source) {
      if (c == '\n') expected += '\r';
      if (c != '\r') expected += c;
    }
    EXPECT_EQ(SjisToUtf8(bytes), expected);
    // The first line is what Jw_cad's file dialog shows beside the name.
    EXPECT_TRUE(bytes.starts_with("@REM k318 "));
  }
}

TEST(BatchFileTest, DirectivesAreWellFormedAndInJwcadsOrder) {
  const std::regex grammar(
      "#(jw|jww|cd|hf|h[0-5]|hc|hp|g[01]|zs|bz|hr|gn|zz|zk|zw|zc|e|"
      "[0-9]{1,2}(-|/|ln|ci|ch)?|[0-9]{1,2}#)");
  for (const BatchFile& b : kBatches) {
    SCOPED_TRACE(b.name);
    const std::vector<Directive> found = Directives(SplitCrLf(ReadBatch(b)));
    std::vector<std::string> keys;
    for (const Directive& d : found) keys.push_back(d.key);
    EXPECT_EQ(keys, b.directives);

    int lastPoint = 0;
    std::string selection;  // the "#h" directive seen so far
    for (std::size_t i = 0; i < found.size(); ++i) {
      const std::string& key = found[i].key;
      SCOPED_TRACE(key);
      EXPECT_TRUE(std::regex_match(key, grammar));
      if (i == 0) {
        EXPECT_TRUE(key == "#jw" || key == "#jww");
      }
      if (key == "#e") {
        EXPECT_EQ(i + 1, found.size());  // ends the directives
      }
      if (std::regex_match(key, std::regex("#h[0-5]"))) selection = key;
      if (key == "#hc") {
        // A selection prompt follows its "#h", never "#h0", and says something.
        ASSERT_GT(i, 0u);
        EXPECT_TRUE(std::regex_match(found[i - 1].key, std::regex("#h[1-5]|#hc")));
        EXPECT_FALSE(found[i].text.empty());
      }
      if (key == "#g0" || key == "#g1") {
        ASSERT_GT(i, 0u);
        EXPECT_TRUE(std::regex_match(found[i - 1].key, std::regex("#h[0-5]|#hc")));
      }
      std::smatch m;
      if (std::regex_match(key, m, std::regex("#([0-9]{1,2})(-|/|ln|ci|ch)?"))) {
        // Points are asked for from 1 on, one after the other; 0 (a new
        // origin) would move the drawing's coordinates.
        EXPECT_EQ(std::stoi(m[1]), lastPoint + 1);
        lastPoint = std::stoi(m[1]);
        EXPECT_FALSE(found[i].text.empty()) << "a point needs its prompt";
      }
      if (std::regex_match(key, m, std::regex("#([0-9]{1,2})#"))) {
        EXPECT_GT(lastPoint, 0);  // continues the prompt of the point before
        EXPECT_GT(std::stoi(m[1]), lastPoint);
        EXPECT_LE(std::stoi(m[1]), 99);
      }
    }
    // The "#cd" makes the batch folder current, where k318.exe and its
    // files live; Jw_cad needs it before anything that selects or picks.
    EXPECT_TRUE(std::find(keys.begin(), keys.end(), "#cd") != keys.end());
    EXPECT_FALSE(selection.empty());
  }
}

TEST(BatchFileTest, EachStartsK318OnceWithItsRunModeAndWaits) {
  for (const BatchFile& b : kBatches) {
    SCOPED_TRACE(b.name);
    std::vector<std::string> commands;
    for (const std::string& line : SplitCrLf(ReadBatch(b))) {
      if (line.empty() || IsRemark(line)) continue;
      commands.push_back(line);
    }
    // The REM lines are jumped over, as in Jw_cad's own samples. "start"
    // would return at once, and Jw_cad would read the file back before k318
    // has written it.
    const std::vector<std::string> expected = {"@echo off", "goto RUN", ":RUN", b.command};
    EXPECT_EQ(commands, expected);
  }
}

TEST(BatchFileTest, RunModesAskJwcadForWhatK318Reads) {
  const auto keysOf = [](const BatchFile& b) {
    std::vector<std::string> keys;
    for (const Directive& d : Directives(SplitCrLf(ReadBatch(b)))) keys.push_back(d.key);
    return keys;
  };
  const auto has = [](const std::vector<std::string>& keys, std::string_view key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
  };
  // Drawing runs: two points, or a series; no selection.
  for (const BatchFile* b : {&kBatches[0], &kBatches[1], &kBatches[5], &kBatches[6]}) {
    const auto keys = keysOf(*b);
    EXPECT_TRUE(has(keys, "#h0")) << b->name;
    EXPECT_TRUE(has(keys, "#zw")) << b->name;   // the row's line width comes back
    EXPECT_FALSE(has(keys, "#bz")) << b->name;  // real-size millimetres, like the figures
  }
  EXPECT_TRUE(has(keysOf(kBatches[1]), "#99#"));
  EXPECT_TRUE(has(keysOf(kBatches[6]), "#99#"));
  // Registration: a range selection with entity marks, text reference
  // kinds and line widths.
  const auto reg = keysOf(kBatches[2]);
  for (const char* key : {"#h1", "#zz", "#zc", "#zw", "#jww"}) EXPECT_TRUE(has(reg, key)) << key;
  // Rows along a path: a range selection of lines and arcs, the row's line
  // width back, real-size millimetres.
  const auto path = keysOf(kBatches[3]);
  for (const char* key : {"#h1", "#zw", "#jww"}) EXPECT_TRUE(has(path, key)) << key;
  EXPECT_FALSE(has(path, "#bz"));
  // Settings, and taking the copied figure: nothing to pick or select.
  for (const BatchFile* b : {&kBatches[4], &kBatches[7]}) {
    const auto keys = keysOf(*b);
    EXPECT_TRUE(has(keys, "#h0")) << b->name;
    EXPECT_EQ(std::count_if(keys.begin(), keys.end(),
                            [](const std::string& k) { return std::isdigit(k[1]) != 0; }),
              0)
        << b->name;
  }
}

}  // namespace
