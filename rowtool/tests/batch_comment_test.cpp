// The batch files' own comments against what the programs do: the columns
// and choices that K318_SET.BAT lists are those of the settings window, and
// the elements that K318_4.BAT says a path takes or leaves are those that the
// path run takes or leaves. A column, a choice or a kind of element added to
// the program but not to the comment fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_io.h"
#include "common/text_lines.h"
#include "exchange/jww_gaibu.h"
#include "rowtool/layout/path_chain.h"
#include "rowtool/tests/rowtool_fixture.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kFullWidthSpace = "　";
constexpr std::string_view kListSeparator = "・";
// Between a column's choices: "・" stands inside one ("個数・両端あけ").
constexpr std::string_view kChoiceSeparator = "、";

// The comment lines of a batch file's UTF-8 source, "REM" and the blanks
// after it taken off.
std::vector<std::string> CommentLines(const char* batch) {
  std::string text;
  EXPECT_TRUE(
      ReadWholeFile(fs::path(K318_SOURCE_DIR) / "jwcad" / (std::string(batch) + ".BAT.utf8"), text))
      << batch;
  std::vector<std::string> lines;
  std::string_view rest = text;
  std::string_view read;
  while (NextTextLine(rest, read)) {
    std::string line(read);
    if (!line.starts_with("REM")) continue;
    line.erase(0, 3);
    line.erase(0, line.find_first_not_of(' ') == std::string::npos ? line.size()
                                                                   : line.find_first_not_of(' '));
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> Split(std::string_view text, std::string_view separator) {
  std::vector<std::string> parts;
  while (true) {
    const std::size_t at = text.find(separator);
    parts.emplace_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + separator.size());
  }
}

// The list after "HEADING：" on one comment line, split at "・".
std::vector<std::string> ListAfter(const std::vector<std::string>& lines,
                                   std::string_view heading) {
  const std::string prefix = std::string(heading) + "：";
  for (const std::string& line : lines) {
    if (line.starts_with(prefix))
      return Split(std::string_view(line).substr(prefix.size()), kListSeparator);
  }
  ADD_FAILURE() << "no comment line " << prefix;
  return {};
}

struct Column {
  std::string title;
  std::vector<std::string> choices;  // a list box's items; none for a number box
  bool operator==(const Column&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Column& c) {
  out << c.title;
  for (const std::string& choice : c.choices) out << " | " << choice;
  return out;
}

// The columns as K318_SET.BAT names them: the lines after "パターンの欄"
// up to the next empty comment line, each a title and, after full-width
// blanks, its choices.
std::vector<Column> CommentColumns() {
  const std::vector<std::string> lines = CommentLines("K318_SET");
  std::vector<Column> columns;
  auto line = std::find_if(lines.begin(), lines.end(),
                           [](const std::string& l) { return l.starts_with("パターンの欄"); });
  if (line == lines.end()) {
    ADD_FAILURE() << "K318_SET.BAT lists no pattern columns";
    return columns;
  }
  for (++line; line != lines.end() && !line->empty(); ++line) {
    std::string_view text = *line;
    const std::size_t gap = text.find(kFullWidthSpace);
    Column column;
    column.title = std::string(text.substr(0, gap));
    if (gap != std::string_view::npos) {
      text.remove_prefix(gap);
      while (text.starts_with(kFullWidthSpace)) text.remove_prefix(kFullWidthSpace.size());
      column.choices = Split(text, kChoiceSeparator);
    }
    columns.push_back(column);
  }
  return columns;
}

// The window's pattern columns from left to right: the titles (Label1 over
// the figure kinds, then ColumnTitles) paired in order of their left edges
// with the boxes of pattern row 1, a list box giving its items as the
// column's choices.
std::vector<Column> WindowColumns(TForm1& f) {
  std::vector<const TControl*> titles = {&f.Label1};
  for (const TLabel& title : f.ColumnTitles) titles.push_back(&title);
  std::vector<const TControl*> boxes;
  for (const TControl* c : f.Controls()) {
    const bool box = c->Kind() == TControlKind::kComboBox || c->Kind() == TControlKind::kEdit;
    if (box && c->Top() == f.Row(1).ComboBoxZ.Top()) boxes.push_back(c);
  }
  const auto by_left = [](const TControl* a, const TControl* b) { return a->Left() < b->Left(); };
  std::sort(titles.begin(), titles.end(), by_left);
  std::sort(boxes.begin(), boxes.end(), by_left);
  EXPECT_EQ(titles.size(), boxes.size()) << "a column without its title, or a title without boxes";
  std::vector<Column> columns;
  for (std::size_t i = 0; i < std::min(titles.size(), boxes.size()); ++i) {
    Column column;
    column.title = SjisToUtf8(titles[i]->Caption());
    if (boxes[i]->Kind() == TControlKind::kComboBox) {
      const auto& list = static_cast<const TComboBox&>(*boxes[i]);
      for (int k = 0; k < list.ItemCount(); ++k) column.choices.push_back(SjisToUtf8(list.Item(k)));
    }
    columns.push_back(column);
  }
  return columns;
}

using BatchComment = ToolFolderTest;

TEST_F(BatchComment, SettingsBatchListsTheWindowsColumnsAndChoices) {
  TForm1& f = Start();
  const std::vector<Column> window = WindowColumns(f);
  ASSERT_GE(window.size(), 10u);
  EXPECT_EQ(CommentColumns(), window);
}

// Run mode 4 on a selection of one element of each kind: which of them
// become pieces of a path.
TEST(BatchCommentPath, PathBatchNamesTheElementsThePathRunTakes) {
  // One selection per kind of element, as Jw_cad writes it.
  const std::map<std::string, std::vector<std::string_view>> selections = {
      {"線", {"0 0 10 0"}},
      {"円弧", {"ci 0 0 5 0 90 1 0"}},
      {"円", {"ci 0 0 5"}},
      {"楕円", {"ci 0 0 10 0 360 0.5 30"}},
      {"楕円弧", {"ci 0 0 10 0 90 0.5 30"}},
      {"点", {"pt 1 1"}},
      {"文字", {"ch 0 0 10 0 \"AB"}},
      {"ソリッド", {"sl 0 0 9 0 9 9 0 9"}},
  };
  const auto pieces_of = [](const std::vector<std::string_view>& lines) {
    ExchangeData data;
    ResetExchange(data);
    for (std::string_view line : lines) ParseExchangeLine(data, line);
    return SelectedPathPieces(data).size();
  };
  const std::vector<std::string> lines = CommentLines("K318_4");
  const std::vector<std::string> taken = ListAfter(lines, "経路に使う要素");
  const std::vector<std::string> left = ListAfter(lines, "使わない要素");
  ASSERT_FALSE(taken.empty());
  ASSERT_FALSE(left.empty());
  for (const auto& [kind, selection] : selections) {
    SCOPED_TRACE(kind);
    const bool said_taken = std::find(taken.begin(), taken.end(), kind) != taken.end();
    const bool said_left = std::find(left.begin(), left.end(), kind) != left.end();
    EXPECT_NE(said_taken, said_left) << "the comment should name it once, as taken or as left";
    EXPECT_EQ(pieces_of(selection) > 0, said_taken);
  }
  // Every kind the comment names is one this test tries.
  for (const std::vector<std::string>* list : {&taken, &left}) {
    for (const std::string& kind : *list)
      EXPECT_TRUE(selections.count(kind)) << "no case for " << kind;
  }
}

}  // namespace
