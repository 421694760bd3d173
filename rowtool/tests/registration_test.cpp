#include "rowtool/run/registration.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <sys/resource.h>

#include <csignal>
#endif

#include "common/figure_list.h"
#include "common/sjis.h"
#include "rowtool/figure/figure_source.h"
#include "rowtool/figure/stamping.h"
#include "rowtool/tests/draw_test_support.h"

namespace {

const std::string kScales = "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1";

std::string Registered(std::initializer_list<std::string_view> exchange_lines) {
  return SelectionFigureText(ExchangeFrom(exchange_lines));
}

TEST(FlagsFromMarks, EveryMarkOfEveryType) {
  struct Case {
    FlagEntity entity;
    std::int32_t marks;
    std::int32_t key;
    std::int32_t flags;
  };
  const Case cases[] = {
      {FlagEntity::kLine, 1, 0, 0x20},    {FlagEntity::kLine, 2, 0, 0x800},
      {FlagEntity::kLine, 4, 0, 0x2000},  {FlagEntity::kLine, 8, 0, 0x8000},
      {FlagEntity::kLine, 16, 0, 0x1000}, {FlagEntity::kLine, 31, 0, 0xB820},
      {FlagEntity::kArc, 1, 0, 0x20},     {FlagEntity::kArc, 2, 0, 0x10},
      {FlagEntity::kArc, 4, 0, 0x40},     {FlagEntity::kArc, 8, 0, 0x80},
      {FlagEntity::kArc, 16, 0, 0},       {FlagEntity::kPoint, 15, 0, 0xF0},
      {FlagEntity::kText, 1, 0, 0},       {FlagEntity::kText, 2, 0, 0x800},
      {FlagEntity::kText, 4, 0, 0x4010},  {FlagEntity::kText, 8, 0, 0x2000},
      {FlagEntity::kText, 16, 0, 0},      {FlagEntity::kText, 0, 1, 0x20},
      {FlagEntity::kText, 0, 2, 0x4010},  {FlagEntity::kText, 0, 3, 0x4110},
      {FlagEntity::kText, 0, 4, 0x4210},  {FlagEntity::kText, 0, 5, 0x4410},
      {FlagEntity::kText, 0, 6, 0x5010},  {FlagEntity::kText, 0, 7, 0x40},
      {FlagEntity::kText, 0, 8, 0x80},    {FlagEntity::kText, 0, 9, 0x8000},
      {FlagEntity::kText, 2, 9, 0x8800},  {FlagEntity::kDimension, 31, 0, 0x2000},
      {FlagEntity::kSolid, 1, 0, 0x20},   {FlagEntity::kSolid, 2, 0, 0x800},
      {FlagEntity::kSolid, 4, 0, 0x2000}, {FlagEntity::kSolid, 8, 0, 0x1000},
      {FlagEntity::kSolid, 16, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FlagsFromMarks(c.entity, c.marks, c.key), c.flags)
        << static_cast<int>(c.entity) << " marks " << c.marks << " key " << c.key;
  }
}

// ---- Marks through registration and stamping ----

// What a row drawn from a registered selection gives Jw_cad back: the marks
// ("z1".."z5" lines) and the text key code of one stamped copy.
struct StampedMarks {
  std::int32_t marks = 0;
  std::int32_t key_code = -1;  // -1: no text drawn
  std::string bytes;           // the whole stamped copy
};

StampedMarks StampRegistered(const ExchangeData& selection) {
  ExchangeWriter out(ExchangeFrom({"lw1"}).initial);
  StampLoadedFigure(out, ParseFigureList(SelectionFigureText(selection)), StampAttributes{}, 0, 0,
                    0);
  StampedMarks r;
  r.bytes = ExchangeFileBytes(out);
  static constexpr std::array<std::string_view, 10> kTextKeys = {"ch", "cv", "cs", "cr", "co",
                                                                 "cp", "ct", "ck", "cz", "c2"};
  std::string_view rest = r.bytes;
  std::string_view line;
  while (NextFigureLine(rest, line)) {
    if (line.size() == 2 && line[0] == 'z' && line[1] >= '1' && line[1] <= '5') {
      r.marks |= 1 << (line[1] - '1');
    }
    for (std::size_t k = 0; k < kTextKeys.size(); ++k) {
      if (line.starts_with(kTextKeys[k]) && line.size() > 2 && line[2] == ' ') {
        r.key_code = static_cast<std::int32_t>(k);
      }
    }
  }
  return r;
}

TEST(MarksRoundTrip, EveryMarkOfEveryEntityKind) {
  struct Kind {
    std::string_view name;
    std::vector<std::string_view> lines;  // the entity, after its mark
    std::string_view drawn;               // the start of the stamped entity's line
    std::int32_t lost;                    // marks the figure list does not carry back
  };
  constexpr std::int32_t kZ5 = kMarkZ5;
  const Kind kinds[] = {
      {"line", {"0 0 10 0"}, "-5 0 5 0", 0},
      // Arcs, points and solids have no flag for z5.
      {"circle", {"ci 0 0 5"}, "ci ", kZ5},
      {"arc", {"ci 0 0 10 30 120 1 0"}, "ci ", kZ5},
      {"elliptic arc", {"ci 0 0 10 30 120 0.5 20"}, "ci ", kZ5},
      {"point", {"pt 1 2"}, "pt ", kZ5},
      {"special point", {"pt 10 10 2 90 3"}, "pt ", kZ5},
      {"two-corner solid", {"sl 0 0 10 0"}, "sl ", kZ5},
      {"three-corner solid", {"sl 0 0 10 0 10 10"}, "sl ", kZ5},
      {"four-corner solid", {"sl 0 0 10 0 10 10 0 10"}, "sl ", kZ5},
      {"sc", {"sc 0 0 5 1 0 0 3.14159265358979 5"}, "sc ", kZ5},
      {"se", {"se 0 0 5 1 0 0 3.14159265358979 100"}, "se ", kZ5},
      {"so", {"so 0 0 5 1 0 0 1 2"}, "so ", kZ5},
      {"sg", {"sg 0 0 5 1 0 0 1 2"}, "sg ", kZ5},
      // A text has no flag for z1 and z5.
      {"text", {"ch 0 0 1 0 \"ab"}, " \"ab", kMarkZ1 | kZ5},
      // A dimension keeps z3 in its header, but is drawn without marks.
      {"dimension", {"msg", "0 0 100 0", "cs 50 0 1 0 \"100"}, "cs ", 0x1F},
  };
  for (const Kind& kind : kinds) {
    for (int bit = 0; bit < 5; ++bit) {
      const std::int32_t mark = 1 << bit;
      SCOPED_TRACE(std::string(kind.name) + " z" + std::to_string(bit + 1));
      ExchangeData selection;
      ResetExchange(selection);
      const std::string mark_line = "z" + std::to_string(bit + 1);
      ParseExchangeLine(selection, mark_line);
      for (std::string_view line : kind.lines) ParseExchangeLine(selection, line);
      const StampedMarks back = StampRegistered(selection);
      EXPECT_NE(back.bytes.find(kind.drawn), std::string::npos) << back.bytes;
      EXPECT_EQ(back.marks, mark & ~kind.lost) << back.bytes;
      if (kind.name == "text") {
        // z3 shares its flags with the key code "cs": the text comes back
        // as "cs".
        EXPECT_EQ(back.key_code, mark == kMarkZ3 ? 2 : 0);
      }
    }
  }
}

TEST(MarksRoundTrip, EveryTextKeyCode) {
  static constexpr std::array<std::string_view, 10> kTextKeys = {"ch", "cv", "cs", "cr", "co",
                                                                 "cp", "ct", "ck", "cz", "c2"};
  for (std::size_t k = 0; k < kTextKeys.size(); ++k) {
    SCOPED_TRACE(kTextKeys[k]);
    const std::string text = std::string(kTextKeys[k]) + " 0 0 1 0 \"ab";
    const StampedMarks back = StampRegistered(ExchangeFrom({text}));
    EXPECT_EQ(back.key_code, static_cast<std::int32_t>(k)) << back.bytes;
    // "cs".."ct" share their flags with the mark z3: they come back marked.
    EXPECT_EQ(back.marks, k >= 2 && k <= 6 ? kMarkZ3 : 0) << back.bytes;
  }
}

TEST(RegisterSelection, EmptySelection) {
  EXPECT_EQ(Registered({"hp1 0 0"}), CrLf({"0,0,0,0", kScales, "N,0", "BD,0"}));
}

TEST(RegisterSelection, LineRelativeToTheExtentCentre) {
  EXPECT_EQ(Registered({"lc3", "lt2", "lw4", "ly5", "10 10 30 20"}),
            CrLf({"-10,-5,10,5", kScales, "N,1", "L,0,0,5,3,2,4,0,-10,-5,10,5", "BD,0"}));
  // Inside a polyline group the group field holds its number.
  EXPECT_EQ(Registered({"pl", "#", "pl", "z1", "0 0 10 0",
                        "hs 1 2 3 4 5 6 7 8 9 10 11 12 13 "
                        "14 15 0.123456789"}),
            CrLf({"-5,0,5,0", "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,0.12345679", "N,1",
                  "L,2,0,0,1,1,0,32,-5,0,5,0", "BD,0"}));
}

TEST(RegisterSelection, BlockReferencesAreLeftOut) {
  EXPECT_EQ(
      Registered({"BL 1000 1000 blk", "ci 100 50 5"}),
      CrLf({"-5,-5,5,5", kScales, "N,1", "E,0,0,0,1,1,0,0,0,0,5,1,0,6.28318530718,0,1", "BD,0"}));
}

TEST(RegisterSelection, ArcSweepAndFullEllipse) {
  // 350 to 10 degrees: a sweep of 20 degrees; the extent follows the arc.
  EXPECT_EQ(
      Registered({"ci 0 0 10 350 10 1 0"}),
      CrLf({"-0.0759612349,-1.7364817767,0.0759612349,1.7364817767", kScales, "N,1",
            "E,0,0,0,1,1,0,0,-9.9240387651,0,10,1,6.10865238198,0.349065850399,0,0", "BD,0"}));
  // 30 to 30 degrees: the whole ellipse, in the extent as well.
  EXPECT_EQ(Registered({"ci 0 0 10 30 30 0.5 0"}),
            CrLf({"-10,-5,10,5", kScales, "N,1",
                  "E,0,0,0,1,1,0,0,0,0,10,0.5,0.523598775598,6.28318530718,0,1", "BD,0"}));
}

TEST(RegisterSelection, TextBoxFontAndQuotes) {
  // "<ＭＳ ゴシック>/!": both style flags, text kind 3. The quote keeps the
  // blank of the font name.
  const std::string out =
      Registered({"cn3", "cn\"$<\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e>/!",
                  "hcw 2 2 2 2 2 2 2 2 2 2", "hch 4 4 4 4 4 4 4 4 4 4", "ch 0 0 1 0 \"a\"b"});
  // Box 3 wide (three half-width letters of width 2) and 4 high, from (0, 0).
  EXPECT_EQ(out, CrLf({"-1.5,-2,1.5,2", kScales, "N,1",
                       "M,0,0,0,2,1,0,0,-1.5,-2,1.5,-2,30003,2,4,0,\"\x82\x6c\x82\x72 "
                       "\x83\x53\x83\x56\x83\x62\x83\x4e\",\"a\"\"b\"",
                       "BD,0"}));
}

TEST(RegisterSelection, VerticalTextBox) {
  // "cv" with two double-byte characters, width 2, height 4, spacing 1:
  // length 9 along the text, 2 across; reference kind 4 (centre).
  const std::string out = Registered({"cn0 2 4 1 5", "cc4", "cv 0 0 1 0 \"\x82\x60\x82\x61"});
  EXPECT_EQ(out, CrLf({"-4.5,-1,4.5,1", kScales, "N,1",
                       "M,0,0,0,5,5,0,32,-4.5,-1,4.5,-1,0,2,4,1,\"\x82\x6c\x82\x72 "
                       "\x83\x53\x83\x56\x83\x62\x83\x4e\",\"\x82\x60\x82\x61\"",
                       "BD,0"}));
}

TEST(RegisterSelection, DimensionIsOneRecordOfThreeLines) {
  const std::string out = Registered({"cc5", "lc2", "msg", "0 0 100 0", "cs 50 0 1 0 \"100", "hq"});
  EXPECT_EQ(out, CrLf({"-50,-1.5,50,1.5", kScales, "N,1", "D,0,0,0,2,1,0,0,",
                       "L,0,0,0,2,1,0,0,-50,-1.5,50,-1.5",
                       "M,0,0,0,2,1,0,16400,0,-1.5,4.5,-1.5,1,3,3,0,\"\x82\x6c\x82\x72 "
                       "\x83\x53\x83\x56\x83\x62\x83\x4e\",\"100\"",
                       "BD,0"}));
}

TEST(RegisterSelection, PointsAndSolids) {
  const std::string out = Registered({
      "pn3",
      "pt 0 0",
      "z2",
      "pt 10 10 2 90 3",  // point, coded point
      "lc10 255",
      "sl 0 0 10 0",  // two-point solid
      "lc4",
      "sl 0 0 10 0 10 10",  // three-point solid
      "z1",
      "sl 0 0 10 0 10 10 0 10",             // four-point solid
      "sc 0 0 5 1 0 0 3.14159265358979 5",  // arc solids
      "se 0 0 5 1 0 0 3.14159265358979 100",
      "so 0 0 5 1 0 0 1 2",  //
      "sg 0 0 5 1 0 0 1 2",
  });
  // Extent: x from -5 (the half circles) to 10, y from 0 to 10; centre
  // (2.5, 5).
  EXPECT_EQ(out, CrLf({"-7.5,-5,7.5,5", kScales, "N,9", "T,0,0,0,3,1,0,0,-2.5,-5,0,0,0,1",
                       "T,0,0,0,3,100,0,16,7.5,5,0,3,1.570796326795,2",
                       "S,0,0,0,10,1,0,0,-2.5,-5,7.5,-5,7.5,-5,7.5,-5,255",
                       "S,0,0,0,4,1,0,0,-2.5,-5,7.5,-5,7.5,5,7.5,5,255",
                       "S,0,0,0,4,1,0,32,-2.5,-5,7.5,-5,7.5,5,-2.5,5,255",
                       "S,0,0,0,4,101,0,0,-2.5,-5,5,1,0,0,3.14159265359,5,255",
                       "S,0,0,0,4,111,0,0,-2.5,-5,5,1,0,0,3.14159265359,100,255",
                       "S,0,0,0,4,105,0,0,-2.5,-5,5,1,0,0,1,2,255",
                       "S,0,0,0,4,106,0,0,-2.5,-5,5,1,0,0,1,2,255", "BD,0"}));
}

TEST(RegistrationRun, StoresTheSizeInPatternsOfTheSelectedFigure) {
  ScratchFolder folder("register");
  const ToolPaths paths = MakeToolPaths(folder.path() / "k318.exe");
  PatternSettings stored;
  stored.window_left = 40;
  stored.patterns[0].figure_kind = kFigureSelected;
  stored.patterns[1].figure_kind = kFigureJws;
  stored.patterns[1].width = 7;
  stored.patterns[2].figure_kind = 5;  // hand-edited: neither figure
  folder.Write("k318.dat", SettingsFileText(stored));

  PatternSettings settings;
  EXPECT_TRUE(RegistrationRun(ExchangeFrom({"0 0 30 20"}), settings, paths));
  EXPECT_EQ(folder.Read("sel.txt"),
            CrLf({"-15,-10,15,10", kScales, "N,1", "L,0,0,0,1,1,0,0,-15,-10,15,10", "BD,0"}));
  PatternSettings expected = stored;
  for (Pattern& p : expected.patterns) {
    if (p.figure_kind == kFigureSelected) {
      p.width = 30;
      p.height = 20;
    }
  }
  EXPECT_EQ(folder.Read("k318.dat"), SettingsFileText(expected));
  EXPECT_EQ(settings.patterns[1].width, 7);
  EXPECT_EQ(settings.window_left, 40);
}

#ifndef _WIN32
// Files larger than bytes cannot be written while it lives, as on a disk that
// is nearly full: a small sel.txt still fits, the settings file no more.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    old_handler_ = signal(SIGXFSZ, SIG_IGN);  // fail with EFBIG instead of dying
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    ok_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    signal(SIGXFSZ, old_handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  bool ok() const { return ok_; }

 private:
  rlimit old_{};
  void (*old_handler_)(int) = nullptr;
  bool ok_ = false;
};
#endif

// What is at the settings file's name.
enum class SettingsAt {
  kFile,
  kFolder,          // no settings file can be read there, nor saved
  kFileThatIsFull,  // read, but a save does not fit (POSIX only)
};

// Registration that cannot finish keeps the figure and the sizes the user
// registered before, and says why in JWC_TEMP.TXT: one error line, nothing
// that draws or deletes in Jw_cad.
TEST(RegistrationRun, FailuresKeepThePreviousFigureAndSettings) {
  struct Case {
    const char* what;
    std::initializer_list<std::string_view> selection;
    SettingsAt settings_at;
    const char* reply;  // UTF-8
  };
  const Case cases[] = {
      {"nothing selected",
       {"hs 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1"},
       SettingsAt::kFile,
       "he登録する図形が選択されていません\r\n"},
      {"only a block reference",
       {"BL 1000 1000 blk"},
       SettingsAt::kFile,
       "he登録する図形が選択されていません\r\n"},
      // Coordinates that Jw_cad reads, but whose extent no double holds: a
      // width of 2e308, or a centre x of (1.7e308 + 1.7e308) / 2.
      {"a size beyond any number",
       {"pt 1e308 1e308", "pt -1e308 -1e308"},
       SettingsAt::kFile,
       "he座標が大きすぎるため登録できません\r\n"},
      {"a centre beyond any number",
       {"pt 1.7e308 0", "pt 1.7e308 1"},
       SettingsAt::kFile,
       "he座標が大きすぎるため登録できません\r\n"},
      {"a folder at the settings file's name",
       {"0 0 30 20"},
       SettingsAt::kFolder,
       "he設定ファイルを読み込めません\r\n"},
      {"settings cannot be saved",
       {"0 0 30 20"},
       SettingsAt::kFileThatIsFull,
       "he設定を保存できないため登録を取り消しました\r\n"},
  };
  const std::string previous_figure =
      CrLf({"-5,-5,5,5", kScales, "N,1", "L,0,0,0,1,1,0,0,-5,-5,5,5", "BD,0"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder folder("register_keep");
    const ToolPaths paths = MakeToolPaths(folder.path() / "k318.exe");
    folder.Write("sel.txt", previous_figure);
    folder.Write("JWC_TEMP.TXT", "hq\r\n");
    PatternSettings stored;
    stored.patterns[0].width = 10;
    std::string stored_text = SettingsFileText(stored);
    if (c.settings_at == SettingsAt::kFolder) {
      std::filesystem::create_directories(paths.settings_file);
      stored_text.clear();
    } else {
      folder.Write("k318.dat", stored_text);
    }
    PatternSettings settings;
    if (c.settings_at == SettingsAt::kFileThatIsFull) {
#ifdef _WIN32
      continue;
#else
      const FileSizeLimit limit(stored_text.size() / 2);
      if (!limit.ok()) continue;
      EXPECT_FALSE(RegistrationRun(ExchangeFrom(c.selection), settings, paths));
#endif
    } else {
      EXPECT_FALSE(RegistrationRun(ExchangeFrom(c.selection), settings, paths));
    }
    EXPECT_EQ(folder.Read("sel.txt"), previous_figure);
    EXPECT_EQ(folder.Read("k318.dat"), stored_text);
    EXPECT_EQ(SjisToUtf8(folder.Read("JWC_TEMP.TXT")), c.reply);
  }
}

#ifndef _WIN32
// The first registration into a folder where the settings cannot be saved
// leaves no figure behind: sizes and figure never disagree.
TEST(RegistrationRun, UndoneFirstRegistrationLeavesNoFigure) {
  ScratchFolder folder("register_first");
  const ToolPaths paths = MakeToolPaths(folder.path() / "k318.exe");
  PatternSettings settings;
  {
    const FileSizeLimit limit(SettingsFileText(settings).size() / 2);
    if (!limit.ok()) GTEST_SKIP() << "cannot limit the file size";
    EXPECT_FALSE(RegistrationRun(ExchangeFrom({"0 0 30 20"}), settings, paths));
  }
  EXPECT_FALSE(std::filesystem::exists(paths.selected_figure));
  EXPECT_FALSE(std::filesystem::exists(paths.settings_file));
  EXPECT_EQ(SjisToUtf8(folder.Read("JWC_TEMP.TXT")),
            "he設定を保存できないため登録を取り消しました\r\n");
}
#endif

TEST(RegistrationRun, FinishedRegistrationAnswersWithItsSize) {
  ScratchFolder folder("register_notice");
  const ToolPaths paths = MakeToolPaths(folder.path() / "k318.exe");
  folder.Write("JWC_TEMP.TXT", "hq\r\n0 0 71.534 51.0861\r\n");
  PatternSettings settings;
  EXPECT_TRUE(RegistrationRun(ExchangeFrom({"0 0 71.534 51.0861"}), settings, paths));
  EXPECT_EQ(SjisToUtf8(folder.Read("JWC_TEMP.TXT")),
            "h#図形を登録しました (幅 71.53 高さ 51.09)\r\n");
}

// A drawing run reading the figure and its sizes holds the lock of the
// tool's files: registration waits for it, and when the wait runs out it
// replaces neither file and says so.
TEST(RegistrationRun, WaitsForARunReadingTheFiles) {
  ScratchFolder folder("register_locked");
  ToolPaths paths = MakeToolPaths(folder.path() / "k318.exe");
  paths.lock_wait = std::chrono::milliseconds(50);
  const std::string previous_figure =
      CrLf({"-5,-5,5,5", kScales, "N,1", "L,0,0,0,1,1,0,0,-5,-5,5,5", "BD,0"});
  folder.Write("sel.txt", previous_figure);
  PatternSettings stored;
  stored.patterns[0].width = 10;
  stored.patterns[0].height = 10;
  const std::string stored_text = SettingsFileText(stored);
  folder.Write("k318.dat", stored_text);
  PatternSettings settings;
  {
    const FileLock drawing = LockToolFiles(paths, LockMode::kShared);
    ASSERT_EQ(drawing.state(), LockState::kHeld);
    EXPECT_FALSE(RegistrationRun(ExchangeFrom({"0 0 30 20"}), settings, paths));
    EXPECT_EQ(folder.Read("sel.txt"), previous_figure);
    EXPECT_EQ(folder.Read("k318.dat"), stored_text);
    EXPECT_EQ(SjisToUtf8(folder.Read("JWC_TEMP.TXT")),
              "he図形と設定を他の k318 が使用中です。やり直してください\r\n");
  }
  EXPECT_TRUE(RegistrationRun(ExchangeFrom({"0 0 30 20"}), settings, paths));
  EXPECT_EQ(MeasureFigureFile(paths.selected_figure).width, 30);
}

// A run that reads sel.txt and the settings under the shared lock, as a
// drawing run does, sees the figure and its sizes of one registration,
// however it falls between the replacements of the two files.
TEST(RegistrationRun, AReaderUnderTheLockSeesFigureAndSizesTogether) {
  ScratchFolder folder("register_pair");
  const ToolPaths paths = MakeToolPaths(folder.path() / "k318.exe");
  PatternSettings settings;
  settings.patterns[0].figure_kind = kFigureSelected;
  folder.Write("k318.dat", SettingsFileText(settings));
  ASSERT_TRUE(RegistrationRun(ExchangeFrom({"0 0 10 5"}), settings, paths));
  std::atomic<bool> done{false};
  int mismatches = 0;
  std::thread reader([&] {
    do {
      const FileLock lock = LockToolFiles(paths, LockMode::kShared);
      PatternSettings read;
      if (lock.state() != LockState::kHeld || !LoadSettings(paths.settings_file, read) ||
          read.patterns[0].width != MeasureFigureFile(paths.selected_figure).width) {
        ++mismatches;
      }
    } while (!done);
  });
  for (int i = 0; i < 200; ++i) {
    RegistrationRun(ExchangeFrom({i % 2 == 0 ? "0 0 30 20" : "0 0 10 5"}), settings, paths);
  }
  done = true;
  reader.join();
  EXPECT_EQ(mismatches, 0);
}

// A selection read from its file part by part, across many parts, gives
// the figure list of the whole selection held in memory, and the sizes
// measured from it.
TEST(RegistrationRun, SelectionReadInPartsGivesTheWholeFigure) {
  ScratchFolder folder("register_parts");
  const ToolPaths paths = MakeToolPaths(folder.path() / "k318.exe");
  std::string file = "hq\r\nhs 1 2 1 1 1 1 1 1 1 1 1 1 1 1 1 1\r\n";
  const std::size_t entities = 3 * kSelectionBatchEntities + 7;
  for (std::size_t i = 0; i < entities; ++i) {
    const std::string n = std::to_string(i);
    switch (i % 6) {
      case 0:
        file += n + " 0 -" + n + " 5\r\n";
        break;
      case 1:
        file += "ci " + n + " 3 2.5\r\n";
        break;
      case 2:
        file += "ch 1 " + n + " 1 0 \"\x95\x94\x95\x69 " + n + "\r\n";
        break;
      case 3:
        file += "BL " + n + " 9 blk\r\n";
        break;
      case 4:
        file += "msg\r\n0 " + n + " 10 " + n + "\r\ncs 5 " + n + " 1 0 \"10\r\n";
        break;
      default:
        file += "pl\r\n0 0 " + n + " 1\r\n" + n + " 1 2 2\r\n#\r\n";
        break;
    }
  }
  // A drawing value after the last entity: the scales at the file's end hold.
  file += "hs 1 1 4 1 1 1 1 1 1 1 1 1 1 1 1 1\r\n";
  folder.Write("JWC_TEMP.TXT", file);
  ExchangeData whole;
  ResetExchange(whole);
  ASSERT_TRUE(ReadExchangeFile(whole, paths.exchange_file));
  const std::string expected = SelectionFigureText(whole);
  PatternSettings settings;
  ASSERT_TRUE(RegistrationRun(SelectionOfExchangeFile(paths.exchange_file), settings, paths));
  EXPECT_EQ(folder.Read("sel.txt"), expected);
  EXPECT_NE(expected.find("\r\n1,1,4,1,"), std::string::npos);
  const FigureSize size = MeasureFigureFile(paths.selected_figure);
  EXPECT_GT(size.width, 4000);
  EXPECT_EQ(settings.patterns[0].width, size.width);
  EXPECT_EQ(settings.patterns[0].height, size.height);
}

// A selection that reads differently the second time (other records, a
// reading that says its file changed, or a read that failed) is not
// registered, and the answer names the cause: the count of records written
// first would not be the count that follows.
TEST(RegistrationRun, SelectionThatChangesBetweenReadingsIsNotRegistered) {
  ScratchFolder folder("register_changed");
  const ToolPaths paths = MakeToolPaths(folder.path() / "k318.exe");
  const std::string previous_figure =
      CrLf({"-5,-5,5,5", kScales, "N,1", "L,0,0,0,1,1,0,0,-5,-5,5,5", "BD,0"});
  folder.Write("sel.txt", previous_figure);
  PatternSettings stored;
  const std::string stored_text = SettingsFileText(stored);
  folder.Write("k318.dat", stored_text);
  const ExchangeData first = ExchangeFrom({"0 0 30 20"});
  const ExchangeData second = ExchangeFrom({"0 0 30 20", "0 0 10 5"});
  struct Case {
    const char* what;
    const ExchangeData& second_part;
    SelectionReading second_reading;
    const char* reply;
  };
  const Case cases[] = {
      {"more records", second, SelectionReading::kWhole,
       "heJWC_TEMP.TXT が読み込み中に変わりました。やり直してください\r\n"},
      {"said to have changed", first, SelectionReading::kChanged,
       "heJWC_TEMP.TXT が読み込み中に変わりました。やり直してください\r\n"},
      {"read fails", first, SelectionReading::kNotRead, "heJWC_TEMP.TXT を読み込めません\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int readings = 0;
    const SelectionReplay changing = [&](const ExchangeBatchConsumer& consume) {
      const bool again = ++readings > 1;
      consume(again ? c.second_part : first);
      return again ? c.second_reading : SelectionReading::kWhole;
    };
    PatternSettings settings;
    EXPECT_FALSE(RegistrationRun(changing, settings, paths));
    EXPECT_EQ(folder.Read("sel.txt"), previous_figure);
    EXPECT_EQ(folder.Read("k318.dat"), stored_text);
    EXPECT_EQ(SjisToUtf8(folder.Read("JWC_TEMP.TXT")), c.reply);
  }
}

// Jw_cad's exchange file replaced or rewritten while the registration reads
// it. Both readings read the one file that was opened, from its start: a
// file renamed over its name is not seen, and bytes that change in the open
// file between the readings stop the registration, which says so. Before,
// the second reading opened the name anew: a file of as many records gave a
// figure whose records lay 4.5 m from their extent's centre.
TEST(RegistrationRun, ExchangeFileReplacedWhileReadIsNeverMixed) {
  // As many records of the same length in both files, several parts each.
  const auto file_of_lines = [](long long x0, std::size_t count) {
    std::string file = "hq\r\n";
    for (std::size_t i = 0; i < count; ++i) {
      file += std::to_string(x0 + static_cast<long long>(i)) + " 0 " +
              std::to_string(x0 + static_cast<long long>(i)) + " 1\r\n";
    }
    return file;
  };
  const std::size_t records = 2 * kSelectionBatchEntities + 10;
  const std::string first = file_of_lines(1'000'000, records);
  const std::string other = file_of_lines(5'500'000, records);
  ASSERT_EQ(first.size(), other.size());
  ExchangeData first_data;
  ResetExchange(first_data);
  for (std::string_view rest = first, line; NextFigureLine(rest, line);) {
    ParseExchangeLine(first_data, line);
  }
  const std::string first_figure = SelectionFigureText(first_data);
  const std::string previous_figure =
      CrLf({"-5,-5,5,5", kScales, "N,1", "L,0,0,0,1,1,0,0,-5,-5,5,5", "BD,0"});

  enum class Change { kRenamedOver, kRewrittenInPlace, kGrown };
  struct Case {
    const char* what;
    Change change;
    bool during_first_reading;  // after its first part; else between the readings
    bool registered;            // with the figure of the file as it was opened
  };
  const Case cases[] = {
      {"renamed over while read", Change::kRenamedOver, true, true},
      {"renamed over between the readings", Change::kRenamedOver, false, true},
      {"rewritten in place", Change::kRewrittenInPlace, false, false},
      {"lines added at its end", Change::kGrown, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder folder("register_replaced");
    const ToolPaths paths = MakeToolPaths(folder.path() / "k318.exe");
    folder.Write("sel.txt", previous_figure);
    PatternSettings stored;
    const std::string stored_text = SettingsFileText(stored);
    folder.Write("k318.dat", stored_text);
    folder.Write("JWC_TEMP.TXT", first);
    const auto change = [&] {
      switch (c.change) {
        case Change::kRenamedOver: {
          folder.Write("other.txt", other);
          // Windows refuses to replace a file that is open: the registration
          // then reads the only file there is.
          std::error_code ec;
          std::filesystem::rename(folder.path() / "other.txt", paths.exchange_file, ec);
          break;
        }
        case Change::kRewrittenInPlace:
        case Change::kGrown: {
          std::fstream file(paths.exchange_file, std::ios::in | std::ios::out | std::ios::binary);
          if (c.change == Change::kGrown) {
            file.seekp(0, std::ios::end);
            file << "0 0 9000000 1\r\n";
          } else {
            file << other;
          }
          break;
        }
      }
    };
    const SelectionReplay selection = SelectionOfExchangeFile(paths.exchange_file);
    int readings = 0;
    int parts = 0;
    const SelectionReplay changing = [&](const ExchangeBatchConsumer& consume) {
      if (++readings == 2 && !c.during_first_reading) change();
      return selection([&](const ExchangeData& part) {
        if (++parts == 1 && c.during_first_reading) change();
        consume(part);
      });
    };
    PatternSettings settings;
    EXPECT_EQ(RegistrationRun(changing, settings, paths), c.registered);
    if (c.registered) {
      EXPECT_TRUE(folder.Read("sel.txt") == first_figure) << folder.Read("sel.txt").substr(0, 80);
      EXPECT_EQ(SjisToUtf8(folder.Read("JWC_TEMP.TXT")),
                "h#図形を登録しました (幅 " + std::to_string(records - 1) + " 高さ 1)\r\n");
    } else {
      EXPECT_EQ(folder.Read("sel.txt"), previous_figure);
      EXPECT_EQ(folder.Read("k318.dat"), stored_text);
      EXPECT_EQ(SjisToUtf8(folder.Read("JWC_TEMP.TXT")),
                "heJWC_TEMP.TXT が読み込み中に変わりました。やり直してください\r\n");
    }
  }
}

}  // namespace
