// Paths as users have them: Japanese folder names (with bytes that look like
// a path separator or a dot in Shift-JIS), blanks, very long paths, and a
// path that names a folder where a file is expected, for every writer and
// reader and for the converter's command line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive_builder.h"
#include "common/file_io.h"
#include "common/sjis.h"
#include "converter/figure_list_writer.h"
#include "converter/jclfunit.h"
#include "converter/jwsunit.h"
#include "converter/m4k_form.h"
#include "exchange/jww_gaibu.h"
#include "fault_folders.h"
#include "forms/headless.h"
#include "rowtool/figure/figure_source.h"
#include "rowtool/figure/stamping.h"
#include "rowtool/patterns.h"
#include "writers.h"

namespace {

namespace fs = std::filesystem;

// 表示 フォルダ (表 and ソ end in 0x5C, "\" in Shift-JIS) and ソフト 図形.
const fs::path kJapaneseFolder = fs::path(u8"表示 フォルダ") / fs::path(u8"ソフト 図形");

// A folder path of about `bytes` bytes below base, in steps of 200-byte
// names (each name well inside the 255-byte limit).
fs::path DeepFolder(const fs::path& base, std::size_t bytes) {
  fs::path p = base;
  std::size_t n = 0;
  for (int i = 0; n < bytes; ++i) {
    const std::string name = std::to_string(i) + std::string(196, i % 2 ? 'a' : 'b');
    p /= name;
    n += name.size() + 1;
  }
  return p;
}

std::string JwsArchive() {
  ArchiveBuilder b(600);
  b.JwsHead(1, 2).Count(1).Add(TEntJwwLine{{}, 0, 0, 10, 5}).Count(0);
  return b.bytes;
}

// Each writer writes into the folder and its output reads back unchanged.
void ExpectEveryWriterWorksIn(const fs::path& folder) {
  fs::create_directories(folder);
  for (const Writer& w : Writers()) {
    SCOPED_TRACE(w.name);
    const fs::path target = folder / w.name;
    EXPECT_TRUE(w.write(target));
    EXPECT_TRUE(Contents(target) == w.expected);  // too long to print
  }
  EXPECT_EQ(FolderEntries(folder).size(), Writers().size());  // no temporary files
}

TEST(Paths, JapaneseNamesAndBlanks) {
  ScratchFolder t("paths_jp");
  const fs::path folder = t.path() / kJapaneseFolder;
  ExpectEveryWriterWorksIn(folder);

  ExchangeData x;
  EXPECT_TRUE(ReadExchangeFile(x, folder / "JWC_TEMP.TXT"));
  EXPECT_EQ(x.lines.size(), 300u);
  PatternSettings s;
  EXPECT_TRUE(LoadSettings(folder / "k318.dat", s));
  EXPECT_EQ(SettingsFileText(s), Contents(folder / "k318.dat"));
  EXPECT_GT(MeasureFigureFile(folder / "sel.txt").width, 0.0);

  // A JWS file whose own name holds 0x5C and a dot-like trail byte.
  const fs::path jws = folder / u8"ソ.jws";
  ASSERT_TRUE(WriteWholeFile(jws, JwsArchive(), OnWriteFailure::kKeepOld));
  EXPECT_TRUE(TJwsData::IsJwsFile(jws));
  TJwsData data;
  EXPECT_TRUE(data.LoadFromFile(jws));
  EXPECT_EQ(data.figure.entities.lines.size(), 1u);
}

// A path of some thousand bytes, deep below the limit of the system (4096
// bytes on Linux), works; the temporary name beside a 255-byte file name
// must fit the name limit too.
TEST(Paths, LongPathsAndLongNames) {
  ScratchFolder t("paths_long");
  ExpectEveryWriterWorksIn(DeepFolder(t.path(), 3000));

  const std::string longest(255 - 4, 'n');
  for (const std::string& name : {longest + ".txt", longest + ".dat"}) {
    SCOPED_TRACE(name.size());
    const fs::path target = t.path() / name;
    for (const Writer& w : Writers()) {
      SCOPED_TRACE(w.name);
      EXPECT_TRUE(w.write(target));
      EXPECT_TRUE(Contents(target) == w.expected);  // too long to print
    }
    fs::remove(target);
  }
  EXPECT_EQ(FolderEntries(t.path()).size(), 1u);  // only the deep folder
}

// Beyond the system's limit nothing can be opened: every writer fails
// quietly and every reader answers as for a missing file.
TEST(Paths, PathBeyondTheSystemLimit) {
  ScratchFolder t("paths_toolong");
  const fs::path folder = DeepFolder(t.path(), 5000);
  for (const Writer& w : Writers()) {
    SCOPED_TRACE(w.name);
    EXPECT_FALSE(w.write(folder / w.name));
  }
  ExchangeData x;
  EXPECT_FALSE(ReadExchangeFile(x, folder / "JWC_TEMP.TXT"));
  PatternSettings s;
  s.current_pattern = 9;
  LoadSettings(folder / "k318.dat", s);
  EXPECT_EQ(SettingsFileText(s), SettingsFileText(PatternSettings{}));
  EXPECT_EQ(MeasureFigureFile(folder / "sel.txt").width, 0.0);
  EXPECT_FALSE(TJwsData::IsJwsFile(folder / "a.jws"));
  EXPECT_FALSE(TJcfData::IsClipboardFile(folder / "prev.1"));
  EXPECT_TRUE(FolderEntries(t.path()).empty());
}

// A folder where a file is expected reads as a missing file: defaults, a
// figure of size 0, nothing drawn.
TEST(Paths, ReadersGivenAFolder) {
  ScratchFolder t("paths_dir");
  for (const char* name : {"JWC_TEMP.TXT", "k318.dat", "sel.txt", "a.jws", "prev.1"}) {
    fs::create_directories(t.path() / name / "inner");
  }
  ExchangeData x;
  EXPECT_FALSE(ReadExchangeFile(x, t.path() / "JWC_TEMP.TXT"));
  EXPECT_TRUE(x.order_list.empty());
  PatternSettings s;
  s.current_pattern = 9;
  LoadSettings(t.path() / "k318.dat", s);
  EXPECT_EQ(SettingsFileText(s), SettingsFileText(PatternSettings{}));
  EXPECT_EQ(MeasureFigureFile(t.path() / "sel.txt").width, 0.0);
  EXPECT_FALSE(LoadFigureOfKind(kFigureSelected, t.path() / "sel.txt", {}, 1));
  EXPECT_FALSE(TJwsData::IsJwsFile(t.path() / "a.jws"));
  TJwsData jws;
  EXPECT_FALSE(jws.LoadFromFile(t.path() / "a.jws"));
  EXPECT_FALSE(TJcfData::IsClipboardFile(t.path() / "prev.1"));
  TJcfData jcf;
  EXPECT_FALSE(jcf.LoadFromFile(t.path() / "prev.1"));
  for (const char* name : {"JWC_TEMP.TXT", "k318.dat", "sel.txt", "a.jws", "prev.1"}) {
    EXPECT_TRUE(fs::is_directory(t.path() / name / "inner")) << name;
  }
}

// m4k's command line with such paths. Arguments arrive as Shift-JIS.
class M4kPaths : public testing::Test {
 protected:
  void Run(const std::vector<fs::path>& paths, const std::string& mode = "/1") {
    std::vector<std::string> args = {mode};
    for (const fs::path& p : paths) args.push_back(PathToSjis(p));
    forms_headless::Reset();
    Application->Initialize(PathToSjis(t_.path() / "m4k"), args);
    TForm1 form;
    Application->SetMainForm(&form);
    Application->Run();
  }
  ScratchFolder t_{"paths_m4k"};
};

TEST_F(M4kPaths, ConvertsBetweenJapaneseFoldersWithBlanks) {
  const fs::path folder = t_.path() / kJapaneseFolder;
  fs::create_directories(folder);
  const fs::path jws = folder / u8"表 図形.JWS";
  ASSERT_TRUE(WriteWholeFile(jws, JwsArchive(), OnWriteFailure::kKeepOld));
  const fs::path out = folder / u8"出力 ソ.TXT";
  Run({out, jws});
  TJwsData data;
  ASSERT_TRUE(data.LoadFromBytes(JwsArchive()));
  EXPECT_EQ(Contents(out), FigureListBytes(data.figure));
}

// An output path with an allowed extension that names a folder: the folder
// is neither deleted nor written into. A JWS path that names a folder
// converts nothing and leaves the output as it was.
TEST_F(M4kPaths, FoldersInPlaceOfFiles) {
  const fs::path jws = t_.path() / "fig.jws";
  ASSERT_TRUE(WriteWholeFile(jws, JwsArchive(), OnWriteFailure::kKeepOld));
  const fs::path out_folder = t_.path() / "out.txt";
  fs::create_directories(out_folder / "inner");
  Run({out_folder, jws});
  EXPECT_TRUE(fs::is_directory(out_folder / "inner"));
  EXPECT_EQ(FolderEntries(out_folder), std::vector<std::string>{"inner"});

  const fs::path jws_folder = t_.path() / "dir.jws";
  fs::create_directories(jws_folder);
  const fs::path out = t_.path() / "out.dat";
  ASSERT_TRUE(WriteWholeFile(out, "old", OnWriteFailure::kKeepOld));
  Run({out, jws_folder});
  EXPECT_EQ(Contents(out), "old");  // nothing converted, so nothing replaced
  EXPECT_TRUE(fs::is_directory(jws_folder));
  EXPECT_EQ(FolderEntries(t_.path()),
            (std::vector<std::string>{"dir.jws", "fig.jws", "out.dat", "out.txt"}));
}

// Outputs whose extension only looks allowed are left alone, whatever the
// name holds before it.
TEST_F(M4kPaths, OutputExtensionIsCheckedOnTheWholeName) {
  const fs::path jws = t_.path() / "fig.jws";
  ASSERT_TRUE(WriteWholeFile(jws, JwsArchive(), OnWriteFailure::kKeepOld));
  for (const std::u8string name : {u8"out.txt ", u8"out.txt.csv", u8"out.", u8"out", u8"ソ.txtx"}) {
    const fs::path out = t_.path() / fs::path(name);
    SCOPED_TRACE(out.string());
    ASSERT_TRUE(WriteWholeFile(out, "old", OnWriteFailure::kKeepOld));
    Run({out, jws});
    EXPECT_EQ(Contents(out), "old");
    fs::remove(out);
  }
}

}  // namespace
