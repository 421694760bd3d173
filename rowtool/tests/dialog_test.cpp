// The settings dialog (run mode 0) on the headless backend: its controls as
// laid out, filling the rows, OK and Cancel, the check-box rules, browsing
// for a JWS file, changing a row's figure kind and running the converter.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/numtext.h"
#include "rowtool/dialog/pattern_columns.h"
#include "rowtool/tests/expected_rows.h"
#include "rowtool/tests/rowtool_fixture.h"

namespace fs = std::filesystem;
namespace pc = pattern_columns;

namespace {

using Dialog = ToolFolderTest;

// The help text as the user reads it.
const char* const kHelpText[] = {
    "指示した２点間に　指示した図形を",
    "等分に１つ又は複数作図を行い",
    "飾り罫線等を表現します。",
    "　",
    "12種類のパターンを設定・保持する",
    "ことが出来ます。",
    "状況に応じて画面左側の○スイッチ",
    "にチェックを入れて利用して下さい。",
    "　",
    "図形の種類を指示して下さい。",
    "・選択図形",
    "・JWS図形",
    "　",
    "選択図形は、事前に",
    "外部変形バッチファイル内のメニュー",
    "から選択図形登録を行い、範囲選択",
    "を行っておいて下さい。",
    "　",
    "JWS図形は画面下の",
    "「JWS図形ファイル選択」の右端に",
    "ある[参照]ボタンをクリックし、",
    "事前に　Jw_cad図形ファイルを",
    "選択しておいて下さい。",
    "※JWS形式のみ選択可能　JWK不可",
    "※外部変形ですので曲線属性・",
    "　ブロック図形を扱う事は出来ません",
    "（更に、選択図形の場合、",
    "　SXF対応拡張寸法図形を選択すると",
    "　端点矢印・寸法補助線を扱う事が",
    "　できません　また、ソリッド図形に",
    "　つけた属性は扱えません）",
    "　",
    "図形指定を行うと、その図形の",
    "大きさを示す幅・高さが表示されます。",
    "きちっとした値として扱いたい場合は",
    "編集入力して下さい。（単位は実寸mm）",
    "値を変更しても図形の大きさは",
    "変化しません。倍率指定出来ません。",
    "　",
    "図形の配置方法を",
    "　「間隔指定」",
    "　「均等配置」",
    "　「個数指定」",
    "　「最大間隔」",
    "　「個数・両端あけ」",
    "のいずれかで指示して下さい。",
    "指定2点と丁度にならない場合、",
    "　間隔指定を行った場合は",
    "　　両端に間隔が自動追加",
    "　均等配置を行った場合は",
    "　　各間隔値が自動追加",
    "されます。",
    "「個数指定」では、間隔の欄に",
    "入れた数の図形を両端に",
    "そろえて並べます。",
    "「最大間隔」では、間隔の欄の値を",
    "超えない間隔で最も少ない数を",
    "両端にそろえて並べます。",
    "「個数・両端あけ」では、入れた数の",
    "図形を両端もあけて等間隔に",
    "並べます。",
    "　",
    "行の右端の［詳細］で、余りの位置・",
    "端のあき・ずらし・回転・柱・",
    "番号・列の数などを設定します。",
    "設定のあるパターンは［詳細＊］",
    "と表示されます。",
    "　",
    "向きには、以下の",
    "　　沿う（列の向きに回転）",
    "　　上向き（逆さにしない）",
    "　　回転しない",
    "のいずれかを指示して下さい。",
    "　",
    "基準点には、以下の",
    "　　上",
    "　　中",
    "　　下",
    "のいずれかを指示して下さい。",
    "　",
    "上線・中線・下線には",
    "　　なし",
    "　　間隔",
    "　　全長",
    "のいずれかを指示して下さい。",
    "「間隔」を指示すると、",
    "図形と図形の間に線を",
    "作図します。（図形幅内",
    "に線は作図しません）",
    "「全長」を指示すると、",
    "指示２点間にそれぞれの",
    "線を作図します。（図形",
    "の横線と重なる場合は",
    "重複線となります）",
    "※上線・中線・下線は",
    "　現在のレイヤグループ・レイヤ・",
    "　現在の線色・線種・線幅で",
    "　作図されます。",
    "　",
    "※指示２点の傾き角度",
    "　＋90°を上",
    "　反対側を下",
    "　とします。",
    "　",
    "※各線の連結処理・　重複処理は",
    "　行われませんので",
    "　御注意下さい。",
    "　",
    "※複数点指示の際、",
    "　途中の指示点を",
    "　同一点指示しないで下さい。",
    "　",
    "※複数点指示の際、",
    "　上線・中線・下線で",
    "　「全長」指示",
    "　を行っている場合は",
    "　その上線同士・中線同士・下線同士",
    "　のコーナー処理は　行いますが、",
    "　それ以外　各線のコーナー処理は",
    "　行われませんので御注意下さい。",
    "　（コーナー処理により",
    "　長くなった部分の図形の",
    "　作図は行われません）",
    "　",
    "※K318_4 では、指示点の代わりに",
    "　選択した線・円弧に沿って",
    "　図形を並べます。（円・楕円・",
    "　楕円弧にも沿います）",
    "　",
    "◆ブロック図形内のものは",
    "　処理出来ませんので",
    "　御注意下さい。",
    "　ブロック編集内で行う",
    "　場合には、本ソフトを",
    "　Jw_cadのインストール・",
    "　フォルダに配置して",
    "　実行を行う必要がある",
    "　場合があります。",
};

struct Expected {
  std::string name;
  TControlKind kind;
  int left, top, width, height;
  const char* caption;  // UTF-8; nullptr when not checked here
};

// The rows as the column table lays them out, row by row in tab order.
std::vector<Expected> ExpectedFormControls() {
  std::vector<Expected> e;
  for (const ExpectedRowControl& c : ExpectedRowControls()) {
    switch (c.kind) {
      case pc::ColumnKind::kRadioButton:
        e.push_back({c.name, TControlKind::kRadioButton, c.left, c.top, c.width, 21, "　"});
        break;
      case pc::ColumnKind::kList:
        e.push_back({c.name, TControlKind::kComboBox, c.left, c.top, c.width, 21, nullptr});
        break;
      case pc::ColumnKind::kEdit:
        e.push_back({c.name, TControlKind::kEdit, c.left, c.top, c.width, 21, nullptr});
        break;
      case pc::ColumnKind::kButton:
        e.push_back({c.name, TControlKind::kButton, c.left, c.top, c.width, 21, "詳細"});
        break;
    }
  }
  e.push_back({"Edit1", TControlKind::kEdit, 32, 320, 489, 21, nullptr});
  e.push_back({"Button3", TControlKind::kButton, 520, 320, 57, 25, "参照"});
  e.push_back({"Memo1", TControlKind::kMemo, 584, 16, 265, 137, nullptr});
  e.push_back({"Button1", TControlKind::kButton, 584, 320, 121, 25, "ＯＫ(&Y)"});
  e.push_back({"Button2", TControlKind::kButton, 720, 320, 121, 25, "キャンセル(&N)"});
  e.push_back({"GroupBox1", TControlKind::kGroupBox, 584, 160, 265, 153, "作図属性設定"});
  e.push_back({"PaintBox1", TControlKind::kPaintBox, 8, 354, 841, 150, nullptr});
  return e;
}

std::vector<std::string> Items(const TComboBox& box) {
  std::vector<std::string> items;
  for (int i = 0; i < box.ItemCount(); ++i) items.push_back(SjisToUtf8(box.Item(i)));
  return items;
}

}  // namespace

TEST_F(Dialog, FormWindowProperties) {
  TForm1& f = Start();
  EXPECT_EQ(SjisToUtf8(f.Caption()), "Tarnoq　設定");
  EXPECT_EQ(f.ClientWidth(), 1005);  // the orientation and details columns right of the help text
  EXPECT_EQ(f.ClientHeight(), 512);  // the pattern picture below the rows
  EXPECT_EQ(f.BorderStyle(), TFormBorderStyle::bsSingle);
  EXPECT_EQ(f.BorderIcons(), biSystemMenu | biMinimize);
  EXPECT_EQ(f.Color(), clWhite);
  EXPECT_EQ(SjisToUtf8(f.Font().Name), "ＭＳ ゴシック");
  EXPECT_EQ(f.Font().Height, 13);
  EXPECT_EQ(f.Font().Charset, SHIFTJIS_CHARSET_);
  EXPECT_TRUE(f.Showing());
  EXPECT_FALSE(f.Minimized());
}

TEST_F(Dialog, ControlsInTabOrderWithTheirPlaces) {
  TForm1& f = Start();
  const std::vector<Expected> expected = ExpectedFormControls();
  std::vector<TControl*> controls;
  for (TControl* c : f.Controls()) {
    if (c->Kind() != TControlKind::kLabel) controls.push_back(c);
  }
  ASSERT_EQ(controls.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const Expected& e = expected[i];
    const TControl& c = *controls[i];
    SCOPED_TRACE(e.name);
    EXPECT_EQ(c.Name, e.name);
    EXPECT_EQ(c.Kind(), e.kind);
    EXPECT_EQ(c.Left(), e.left);
    EXPECT_EQ(c.Top(), e.top);
    EXPECT_EQ(c.Width(), e.width);
    EXPECT_EQ(c.Height(), e.height);
    if (e.caption != nullptr) {
      EXPECT_EQ(SjisToUtf8(c.Caption()), e.caption);
    }
    EXPECT_TRUE(c.ParentFont());
    // The help text and the picture are skipped; the group box passes the
    // focus to its boxes.
    EXPECT_EQ(c.TabStop(), e.name != "Memo1" && e.name != "GroupBox1" && e.name != "PaintBox1");
  }

  const char* const group_names[] = {"CheckBox1", "CheckBox2", "Button4", "CheckBox3", "CheckBox4"};
  const char* const group_captions[] = {"●書込みレイヤグループに作図", "●書込み【レイヤ】に作図",
                                        "◇元レイヤ・元線色・元線種", "●書込み【線色】で作図",
                                        "●書込み　線種　で作図"};
  const int group_tops[] = {24, 48, 72, 104, 128};
  const std::vector<TControl*> in_group = f.GroupBox1.Controls();
  ASSERT_EQ(in_group.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(group_names[i]);
    EXPECT_EQ(in_group[i]->Name, group_names[i]);
    EXPECT_EQ(SjisToUtf8(in_group[i]->Caption()), group_captions[i]);
    EXPECT_EQ(in_group[i]->Left(), 16);
    EXPECT_EQ(in_group[i]->Top(), group_tops[i]);
  }
  EXPECT_EQ(f.Button4.Width(), 233);
  EXPECT_EQ(f.Button4.Height(), 25);
}

// The column table: its columns side by side in tab order, each title over
// its own column and clear of its neighbours (two titles that run together
// read as one), each row's number clear of its radio button whatever its
// digits, and the window showing them as the table says.
TEST_F(Dialog, ColumnTableKeepsColumnsTitlesAndNumbersApart) {
  constexpr int kTitleGap = 6;  // pixels between two titles at the least
  const pc::PatternColumn* previous_title = nullptr;
  for (std::size_t c = 0; c < pc::kColumns.size(); ++c) {
    const pc::PatternColumn& column = pc::kColumns[c];
    SCOPED_TRACE(std::string(column.name));
    if (c > 0) {
      const pc::PatternColumn& before = pc::kColumns[c - 1];
      EXPECT_GE(column.left, before.left + before.width - 1);  // borders may share a pixel
    }
    EXPECT_EQ(column.items.empty(), column.kind != pc::ColumnKind::kList);
    if (column.title.empty()) continue;
    const int left = pc::TitleLeft(column);
    const int right = left + pc::TextWidth(column.title);
    EXPECT_GE(left, column.left - kTitleGap / 2);
    EXPECT_LE(right, column.left + column.width + kTitleGap / 2);
    if (previous_title != nullptr) {
      const int previous_right =
          pc::TitleLeft(*previous_title) + pc::TextWidth(previous_title->title);
      EXPECT_GE(left - previous_right, kTitleGap) << SjisToUtf8(previous_title->title);
    }
    previous_title = &column;
  }
  EXPECT_EQ(SjisToUtf8(pc::kColumns[5].title), "間隔/個数");
  EXPECT_EQ(SjisToUtf8(pc::kColumns[6].title), "基準点");

  TForm1& f = Start();
  std::vector<const TLabel*> titles = {&f.Label1};
  for (const TLabel& title : f.ColumnTitles) titles.push_back(&title);
  std::size_t t = 0;
  for (const pc::PatternColumn& column : pc::kColumns) {
    if (column.title.empty()) continue;
    ASSERT_LT(t, titles.size());
    EXPECT_EQ(titles[t]->Caption(), column.title);
    EXPECT_EQ(titles[t]->Left(), pc::TitleLeft(column));
    EXPECT_EQ(titles[t]->Top(), 1);
    ++t;
  }
  EXPECT_EQ(t, titles.size());
  for (int i = 1; i <= 12; ++i) {
    const TLabel& number = f.RowNumbers[static_cast<std::size_t>(i - 1)];
    EXPECT_EQ(number.Caption(), std::to_string(i));
    EXPECT_GE(number.Left(), 0);
    EXPECT_LE(number.Left() + pc::TextWidth(number.Caption()), f.Row(i).RadioButton.Left() - 3);
    EXPECT_EQ(number.Top(), 16 + 24 * (i - 1) + 7);
  }
}

TEST_F(Dialog, LabelsMemoAndDialogSetup) {
  TForm1& f = Start();
  EXPECT_EQ(SjisToUtf8(f.Label1.Caption()), "図形");
  // One title over each further column, sizes with their unit, the spacing
  // column holding a length or a count.
  const char* const titles[] = {"幅mm", "高さmm", "配置", "間隔/個数", "基準点",
                                "上線", "中線",   "下線", "向き"};
  ASSERT_EQ(f.ColumnTitles.size(), std::size(titles));
  for (std::size_t i = 0; i < std::size(titles); ++i) {
    EXPECT_EQ(SjisToUtf8(f.ColumnTitles[i].Caption()), titles[i]);
  }
  EXPECT_EQ(f.LabelU.Left(), 592);
  EXPECT_EQ(f.LabelU.Top(), 0);
  EXPECT_EQ(SjisToUtf8(f.Label2.Caption()), "JWS図形ファイル選択");
  EXPECT_EQ(f.Label2.Left(), 8);
  EXPECT_EQ(f.Label2.Top(), 304);

  EXPECT_TRUE(f.Memo1.ReadOnly());
  EXPECT_FALSE(f.Memo1.WordWrap());
  EXPECT_EQ(f.Memo1.ScrollBars(), TScrollStyle::ssVertical);
  EXPECT_EQ(f.Memo1.Color(), 16051131u);
  const std::vector<std::string> lines = f.Memo1.Lines()->ToVector();
  ASSERT_EQ(lines.size(), std::size(kHelpText));
  ASSERT_EQ(lines.size(), 138u);
  int separators = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(SjisToUtf8(lines[i]), kHelpText[i]) << "line " << i + 1;
    if (lines[i] == Sjis("　")) ++separators;
  }
  EXPECT_EQ(separators, 16);

  EXPECT_TRUE(f.Edit1.ReadOnly());
  EXPECT_TRUE(f.Button1.Default());
  EXPECT_TRUE(f.Button2.Cancel());
  EXPECT_EQ(SjisToUtf8(f.OpenDialog1.Filter), "Jw_cad 図形ファイル(*.jws)|*.jws");
  EXPECT_EQ(f.OpenDialog1.Options,
            ofHideReadOnly | ofPathMustExist | ofFileMustExist | ofEnableSizing);

  for (int i = 1; i <= 12; ++i) {
    PatternRow& r = f.Row(i);
    EXPECT_TRUE(r.EditW.ReadOnly() && r.EditH.ReadOnly());
    EXPECT_FALSE(r.EditD.ReadOnly());
    EXPECT_EQ(r.EditW.MaxLength(), 8);
    EXPECT_EQ(r.EditH.MaxLength(), 8);
    EXPECT_EQ(r.EditD.MaxLength(), 8);
    EXPECT_TRUE(r.EditW.ImeDisabled() && r.EditH.ImeDisabled() && r.EditD.ImeDisabled());
    EXPECT_TRUE(r.ComboBoxZ.ImeDisabled());
    EXPECT_TRUE(r.ComboBoxZ.Enabled());  // enabled once filled
    EXPECT_EQ(Items(r.ComboBoxZ), (std::vector<std::string>{"選択図形", "JWS 図形"}));
    EXPECT_EQ(Items(r.ComboBoxA), (std::vector<std::string>{"間隔指定", "均等配置", "個数指定",
                                                            "最大間隔", "個数・両端あけ"}));
    EXPECT_EQ(Items(r.ComboBoxO), (std::vector<std::string>{"沿う", "上向き", "回転しない"}));
    EXPECT_EQ(Items(r.ComboBoxB), (std::vector<std::string>{"上", "中", "下"}));
    for (TComboBox* lines_box : {&r.ComboBoxU, &r.ComboBoxC, &r.ComboBoxD}) {
      EXPECT_EQ(Items(*lines_box), (std::vector<std::string>{"なし", "間隔", "全長"}));
    }
  }
}

// Before the show event the figure boxes are disabled and the unit label
// reads "[]".
TEST_F(Dialog, BeforeShowing) {
  Application->Initialize(PathToSjis(dir_ / "k318"), {});
  TForm1 f;
  EXPECT_EQ(f.LabelU.Caption(), "[]");
  for (int i = 1; i <= 12; ++i) EXPECT_FALSE(f.Row(i).ComboBoxZ.Enabled());
}

// No settings file, no figures: defaults in every row, no size shown,
// pattern 1 checked and focused.
TEST_F(Dialog, OpensWithDefaults) {
  TForm1& f = Start();
  EXPECT_EQ(SjisToUtf8(f.LabelU.Caption()), "[実寸mm]");
  EXPECT_EQ(f.Edit1.Text(), "");
  for (int i = 1; i <= 12; ++i) {
    PatternRow& r = f.Row(i);
    SCOPED_TRACE(i);
    EXPECT_EQ(r.RadioButton.Checked(), i == 1);
    EXPECT_EQ(r.ComboBoxZ.ItemIndex(), 0);
    EXPECT_EQ(r.EditW.Text(), "");
    EXPECT_EQ(r.EditH.Text(), "");
    EXPECT_EQ(r.EditD.Text(), "0");
    EXPECT_EQ(r.ComboBoxA.ItemIndex(), 0);
    EXPECT_EQ(r.ComboBoxB.ItemIndex(), 1);
    EXPECT_EQ(r.ComboBoxU.ItemIndex(), 0);
    EXPECT_EQ(r.ComboBoxC.ItemIndex(), 0);
    EXPECT_EQ(r.ComboBoxD.ItemIndex(), 0);
  }
  EXPECT_TRUE(f.Row(1).RadioButton.Focused());
}

// Without a place of its own the window opens in the middle of the work
// area: with no settings file, and with the place 0, 0 that every settings
// file holds until the window is first closed by OK (registration writes
// the defaults). A place of its own is kept.
TEST_F(Dialog, WindowWithoutAPlaceOpensCentred) {
  struct Case {
    const char* name;
    bool settings_file;
    int left, top;  // stored
    bool centred;
  };
  const Case cases[] = {
      {"no settings file", false, 0, 0, true},
      {"the default place", true, 0, 0, true},
      {"a place of its own", true, 150, 90, false},
      {"at the left edge", true, 0, 90, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScratchCase scratch(*this);
    const TRect area{200, 40, 1800, 1040};  // a task bar above and left
    forms_headless::SetScreenSize(1800, 1080);
    forms_headless::SetWorkAreas({area});
    if (c.settings_file) {
      PatternSettings s;
      s.window_left = c.left;
      s.window_top = c.top;
      PutSettings(s);
    }
    TForm1& f = Start();
    if (c.centred) {
      EXPECT_EQ(f.Left(), area.left + (area.right - area.left - f.Width()) / 2);
      EXPECT_EQ(f.Top(), area.top + (area.bottom - area.top - f.Height()) / 2);
    } else {
      // Moved into the work area, as a place off it would be.
      EXPECT_EQ(f.Left(), std::max(c.left, area.left));
      EXPECT_EQ(f.Top(), std::max(c.top, area.top));
    }
  }
}

// The unit label and the help text name the same unit.
TEST_F(Dialog, PaperSizeExchangeFileShowsPaperUnits) {
  Put("JWC_TEMP.TXT", "hk 1\r\nbz\r\nhp1 0 0\r\n");
  TForm1& f = Start();
  EXPECT_EQ(SjisToUtf8(f.LabelU.Caption()), "[図寸mm]");
  const std::vector<std::string> help = f.Memo1.Lines()->ToVector();
  ASSERT_EQ(help.size(), std::size(kHelpText));
  for (std::size_t i = 0; i < help.size(); ++i) {
    EXPECT_EQ(SjisToUtf8(help[i]), i == 35 ? "編集入力して下さい。（単位は図寸mm）" : kHelpText[i]);
  }
}

// Stored values fill the rows; the sizes of figure kinds 0 and 1 are the
// measured ones, other kinds keep theirs; list values outside their lists
// leave the box without a selection.
TEST_F(Dialog, FillsRowsFromTheSettings) {
  Put("sel.txt", "-15,-5,15,5\r\n1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1\r\nN,0\r\nBD,0\r\n");
  PatternSettings s;
  s.window_left = 10;
  s.window_top = 30;
  s.current_pattern = 3;
  s.check_boxes.writing_colour = true;
  s.patterns[0] = Pattern{0, 1, 2, 1, 2.5, 0, 1, 2, 0, 1};
  s.patterns[1] = Pattern{1, 7, 8, 2, 6, 2, 0, 0, 2, 2};
  s.patterns[2] = Pattern{5, 7.25, 8.5, 7, 1e-5, 4, -1, 3, 7, 3};
  PutSettings(s);
  TForm1& f = Start();
  EXPECT_EQ(f.Left(), 10);
  EXPECT_EQ(f.Top(), 30);
  EXPECT_TRUE(f.CheckBox3.Checked());
  EXPECT_FALSE(f.CheckBox1.Checked() || f.CheckBox2.Checked() || f.CheckBox4.Checked());

  PatternRow& r1 = f.Row(1);
  EXPECT_EQ(r1.EditW.Text(), "30");
  EXPECT_EQ(r1.EditH.Text(), "10");
  EXPECT_EQ(r1.EditD.Text(), "2.5");
  EXPECT_EQ(r1.ComboBoxA.ItemIndex(), 1);
  EXPECT_EQ(r1.ComboBoxB.ItemIndex(), 0);
  EXPECT_EQ(r1.ComboBoxU.ItemIndex(), 1);
  EXPECT_EQ(r1.ComboBoxC.ItemIndex(), 2);
  EXPECT_EQ(r1.ComboBoxO.ItemIndex(), 1);

  PatternRow& r2 = f.Row(2);  // JWS figure: nothing to convert, no size
  EXPECT_EQ(r2.ComboBoxZ.ItemIndex(), 1);
  EXPECT_EQ(r2.EditW.Text(), "");
  EXPECT_EQ(r2.EditH.Text(), "");
  EXPECT_EQ(r2.ComboBoxD.ItemIndex(), 2);
  EXPECT_EQ(r2.ComboBoxA.ItemIndex(), 2);  // copies by count
  EXPECT_EQ(r2.EditD.Text(), "6");
  EXPECT_EQ(r2.ComboBoxO.ItemIndex(), 2);

  PatternRow& r3 = f.Row(3);
  EXPECT_TRUE(r3.RadioButton.Checked());
  EXPECT_EQ(r3.ComboBoxZ.ItemIndex(), -1);
  EXPECT_EQ(r3.EditW.Text(), "7.25");
  EXPECT_EQ(r3.EditH.Text(), "8.5");
  EXPECT_EQ(r3.EditD.Text(), "1E-5");
  EXPECT_EQ(r3.ComboBoxA.ItemIndex(), -1);
  EXPECT_EQ(r3.ComboBoxB.ItemIndex(), -1);
  EXPECT_EQ(r3.ComboBoxU.ItemIndex(), -1);
  EXPECT_EQ(r3.ComboBoxC.ItemIndex(), -1);
  EXPECT_EQ(r3.ComboBoxD.ItemIndex(), -1);
  EXPECT_EQ(r3.ComboBoxO.ItemIndex(), -1);
  for (int i = 4; i <= 12; ++i) EXPECT_EQ(f.Row(i).ComboBoxO.ItemIndex(), 0);

  // OK stores what the dialog shows: -1 for boxes without a selection.
  forms_headless::UserClick(f.Button1);
  const PatternSettings saved = SavedSettings();
  EXPECT_EQ(saved.current_pattern, 3);
  EXPECT_EQ(saved.patterns[0].width, 30.0);
  EXPECT_EQ(saved.patterns[2].figure_kind, -1);
  EXPECT_EQ(saved.patterns[2].width, 7.25);
  EXPECT_EQ(saved.patterns[2].layout, -1);
  EXPECT_EQ(saved.patterns[2].lower_line, -1);
  EXPECT_EQ(saved.patterns[2].orientation, -1);
  EXPECT_EQ(saved.patterns[0].orientation, 1);
  EXPECT_EQ(saved.patterns[1].layout, 2);
  EXPECT_EQ(saved.patterns[1].spacing, 6.0);
  EXPECT_EQ(saved.patterns[1].orientation, 2);
  EXPECT_EQ(saved.patterns[1].width, 1.0);  // no figure: stored as 1
  EXPECT_TRUE(saved.check_boxes.writing_colour);
}

// A settings file of only 8 lines: every pattern reads as kind 0 with the
// size of sel.txt, layout 0, spacing 0 and reference 0 ("上").
TEST_F(Dialog, EightLineSettingsFile) {
  Put("sel.txt", "-2.5,-1,2.5,1\r\n");
  Put("k318.dat", "5\r\n6\r\n\r\n0\r\n0\r\n0\r\n0\r\n2\r\n");
  TForm1& f = Start();
  for (int i = 1; i <= 12; ++i) {
    PatternRow& r = f.Row(i);
    SCOPED_TRACE(i);
    EXPECT_EQ(r.RadioButton.Checked(), i == 2);
    EXPECT_EQ(r.ComboBoxZ.ItemIndex(), 0);
    EXPECT_EQ(r.EditW.Text(), "5");
    EXPECT_EQ(r.EditH.Text(), "2");
    EXPECT_EQ(r.EditD.Text(), "0");
    EXPECT_EQ(r.ComboBoxA.ItemIndex(), 0);
    EXPECT_EQ(r.ComboBoxB.ItemIndex(), 0);
    EXPECT_EQ(r.ComboBoxU.ItemIndex(), 0);
  }
}

// OK saves what the rows do not show as it was read: the options and the
// option lines this version cannot read; the layouts of the list as listed.
TEST_F(Dialog, OkKeepsWhatTheRowsDoNotShow) {
  PatternSettings s;
  s.patterns[0].turn = 90;
  s.patterns[0].justify = kJustifyStart;
  s.patterns[4].side_offset = -1000;
  s.patterns[4].start_offset = 250;
  s.patterns[5].layout = kLayoutLargestGap;
  s.patterns[5].spacing = 110;
  s.patterns[6].layout = kLayoutCountEndsOpen;
  s.patterns[6].spacing = 4;
  s.patterns[7].layout = 9;  // no layout at all: saved as no selection
  s.unread_option_lines = {"3.handrail=through", "2.turn=ninety"};
  PutSettings(s);
  TForm1& f = Start();
  forms_headless::UserClick(f.Button1);
  const PatternSettings saved = SavedSettings();
  EXPECT_EQ(saved.patterns[0].turn, 90.0);
  EXPECT_EQ(saved.patterns[0].justify, kJustifyStart);
  EXPECT_EQ(saved.patterns[4].side_offset, -1000.0);
  EXPECT_EQ(saved.patterns[4].start_offset, 250.0);
  EXPECT_EQ(saved.patterns[5].layout, kLayoutLargestGap);
  EXPECT_EQ(saved.patterns[5].spacing, 110.0);
  EXPECT_EQ(saved.patterns[6].layout, kLayoutCountEndsOpen);
  EXPECT_EQ(saved.patterns[6].spacing, 4.0);
  EXPECT_EQ(saved.patterns[7].layout, -1);
  EXPECT_EQ(saved.unread_option_lines, s.unread_option_lines);
}

TEST_F(Dialog, CurrentPatternOutOfRangeChecksNoRadioButton) {
  PatternSettings s;
  s.current_pattern = 13;
  PutSettings(s);
  TForm1& f = Start();
  for (int i = 1; i <= 12; ++i) EXPECT_FALSE(f.Row(i).RadioButton.Checked());
  // OK with none checked keeps the stored number.
  forms_headless::UserClick(f.Button1);
  EXPECT_EQ(SavedSettings().current_pattern, 13);
}

// Spacing: a number of 0 or more, or nothing (0). Anything else is not
// stored as 0 without a word: a message says why, and the dialog stays open
// with the spacing box focused and nothing saved.
TEST_F(Dialog, OkStoresSpacingOrSaysWhyNot) {
  struct Case {
    const char* text;
    double spacing;      // stored
    const char* reason;  // or the message's reason, nullptr when stored
  };
  const Case cases[] = {
      {"", 0.0, nullptr},
      {"0", 0.0, nullptr},
      {"2.5", 2.5, nullptr},
      {"1e-3", 0.001, nullptr},
      {" 3 ", 3.0, nullptr},
      {"2e-8", 2e-8, nullptr},
      {"-3", 0, "間隔には 0 以上の"},
      {"-0.5", 0, "間隔には 0 以上の"},
      {"0abc", 0, "数値ではありません"},
      {"abc", 0, "数値ではありません"},
      {"1e999", 0, "数値ではありません"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ScratchCase scratch(*this);
    TForm1& f = Start();
    forms_headless::UserType(f.Row(4).EditD, c.text);
    forms_headless::UserClick(f.Button1);
    const std::vector<std::string> messages = forms_headless::ShownMessages();
    if (c.reason == nullptr) {
      EXPECT_TRUE(messages.empty());
      EXPECT_FALSE(f.Showing());
      const PatternSettings saved = SavedSettings();
      EXPECT_EQ(saved.patterns[3].spacing, c.spacing);
      EXPECT_EQ(saved.patterns[3].width, 1.0);  // no figures: stored as 1
      continue;
    }
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(forms_headless::ShownWarnings(), std::vector<std::size_t>{0});
    const std::string message = SjisToUtf8(messages[0]);
    EXPECT_NE(message.find("パターン 4"), std::string::npos) << message;
    EXPECT_NE(message.find(std::string("「") + c.text + "」"), std::string::npos) << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    EXPECT_TRUE(f.Showing());
    EXPECT_TRUE(f.Row(4).EditD.Focused());
    EXPECT_FALSE(Exists("k318.dat"));
    // Corrected, OK saves.
    forms_headless::UserType(f.Row(4).EditD, "4");
    forms_headless::UserClick(f.Button1);
    EXPECT_FALSE(f.Showing());
    EXPECT_EQ(SavedSettings().patterns[3].spacing, 4.0);
  }
}

// Japanese input often gives full-width digits: they, the full-width decimal
// point, signs and blanks are taken as their half-width forms, for a length
// and for a count, and OK stores the half-width value. Other full-width
// characters, and bytes that only look like a full-width digit (the trail
// byte of "モ" is 0x82, the lead byte of "０"), are not a number.
TEST_F(Dialog, FullWidthDigitsAreTakenAsHalfWidth) {
  struct Case {
    const char* text;  // UTF-8, typed as Shift-JIS
    bool count;        // the row lays copies out by count
    double stored;     // -1 when refused
    const char* reason = nullptr;
  };
  const Case cases[] = {
      {"１２．５", false, 12.5},
      {"　３　", false, 3.0},
      {"＋２", false, 2.0},
      {"1２.5", false, 12.5},
      {"１ｅ－３", false, 0.001},
      {"１２", true, 12.0},
      {"　４．０", true, 4.0},
      {"－１", false, -1, "間隔には 0 以上の"},
      {"−１", false, -1, "間隔には 0 以上の"},
      {"２，５", false, -1, "数値ではありません"},
      {"モO", false, -1, "数値ではありません"},
      {"１モ", false, -1, "数値ではありません"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ScratchCase scratch(*this);
    TForm1& f = Start();
    if (c.count) forms_headless::UserSelect(f.Row(4).ComboBoxA, 2);
    forms_headless::UserType(f.Row(4).EditD, Sjis(c.text));
    forms_headless::UserClick(f.Button1);
    const std::vector<std::string> messages = forms_headless::ShownMessages();
    if (c.reason == nullptr) {
      EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : SjisToUtf8(messages[0]));
      EXPECT_EQ(SavedSettings().patterns[3].spacing, c.stored);
      // The settings file holds the half-width number.
      EXPECT_NE(Get("k318.dat").find("\r\n" + RealToGeneralText(c.stored) + "\r\n"),
                std::string::npos);
      continue;
    }
    ASSERT_EQ(messages.size(), 1u);
    const std::string message = SjisToUtf8(messages[0]);
    // The message quotes the text as typed ("−" reads back as "－").
    EXPECT_NE(message.find("「" + SjisToUtf8(Sjis(c.text)) + "」"), std::string::npos) << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    EXPECT_FALSE(Exists("k318.dat"));
  }
}

// A row of copies by count (with its ends flush or open) takes a whole
// number of 1 or more in its spacing box; anything else is answered as a
// bad spacing is, naming the count. The same text stays a valid spacing
// once the row is laid out by length again.
TEST_F(Dialog, CountRowTakesAWholeNumberOfCopies) {
  struct Case {
    const char* text;
    double stored;        // 0 when refused
    bool length = false;  // refused as a count, taken as a length
  };
  const Case cases[] = {
      {"1", 1.0},       {"12", 12.0},     {" 3 ", 3.0}, {"4.0", 4.0}, {"", 0, true}, {"0", 0, true},
      {"0.5", 0, true}, {"2.5", 0, true}, {"-2", 0},    {"abc", 0},   {"1e999", 0},
  };
  for (const int layout : {kLayoutCount, kLayoutCountEndsOpen}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(layout) + " " + c.text);
      const ScratchCase scratch(*this);
      TForm1& f = Start();
      forms_headless::UserSelect(f.Row(9).ComboBoxA, layout);
      forms_headless::UserType(f.Row(9).EditD, c.text);
      forms_headless::UserClick(f.Button1);
      const std::vector<std::string> messages = forms_headless::ShownMessages();
      if (c.stored != 0) {
        EXPECT_TRUE(messages.empty());
        EXPECT_FALSE(f.Showing());
        EXPECT_EQ(SavedSettings().patterns[8].layout, layout);
        EXPECT_EQ(SavedSettings().patterns[8].spacing, c.stored);
        continue;
      }
      ASSERT_EQ(messages.size(), 1u);
      const std::string message = SjisToUtf8(messages[0]);
      EXPECT_NE(message.find(std::string("パターン 9 の間隔\r\n「") + c.text +
                             "」は\r\n個数として使えません"),
                std::string::npos)
          << message;
      EXPECT_NE(message.find("1 以上の整数"), std::string::npos) << message;
      EXPECT_TRUE(f.Showing());
      EXPECT_TRUE(f.Row(9).EditD.Focused());
      EXPECT_FALSE(Exists("k318.dat"));
      // Laid out by length again, the same text is stored when it is a length.
      forms_headless::UserSelect(f.Row(9).ComboBoxA, 0);
      forms_headless::UserClick(f.Button1);
      EXPECT_EQ(f.Showing(), !c.length);
    }
  }
}

// The largest gap allowed takes a length above 0: no gap at all, or an empty
// box (which a spacing reads as 0), would ask for copies without end.
TEST_F(Dialog, LargestGapTakesALengthAboveZero) {
  struct Case {
    const char* text;
    double stored;         // 0 when refused
    const char* reason{};  // of a refused one
  };
  const Case cases[] = {
      {"110", 110.0},
      {"0.5", 0.5},
      {"１１０", 110.0},
      {"0", 0, "最大間隔に使えません"},
      {"", 0, "最大間隔に使えません"},
      {"-5", 0, "使えません"},
      {"abc", 0, "数値ではありません"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ScratchCase scratch(*this);
    TForm1& f = Start();
    forms_headless::UserSelect(f.Row(2).ComboBoxA, kLayoutLargestGap);
    forms_headless::UserType(f.Row(2).EditD, Sjis(c.text));
    forms_headless::UserClick(f.Button1);
    const std::vector<std::string> messages = forms_headless::ShownMessages();
    if (c.reason == nullptr) {
      EXPECT_TRUE(messages.empty());
      EXPECT_EQ(SavedSettings().patterns[1].layout, kLayoutLargestGap);
      EXPECT_EQ(SavedSettings().patterns[1].spacing, c.stored);
      continue;
    }
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(forms_headless::ShownWarnings(), std::vector<std::size_t>{0});
    const std::string message = SjisToUtf8(messages[0]);
    EXPECT_NE(message.find(std::string("パターン 2 の間隔\r\n「") + c.text + "」は\r\n"),
              std::string::npos)
        << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    EXPECT_TRUE(f.Row(2).EditD.Focused());
    EXPECT_FALSE(Exists("k318.dat"));
  }
}

// A measured size is shown rounded to what its box holds and stored in
// full; one of 1e-8 or less is no figure: shown empty, stored as 1.
TEST_F(Dialog, SizesShowRoundedAndStoreInFull) {
  struct Case {
    const char* extent;  // of sel.txt
    const char* shown;
    double stored;
  };
  const Case cases[] = {
      {"0,0,767.19036865,767.19036865", "767.19", 767.19036865},
      {"-0.0625,0,0.0625,0.125", "0.13", 0.125},
      {"0,0,123456.789,123456.789", "123456.8", 123456.789},
      {"0,0,0.001,0.001", "0.001", 0.001},
      {"0,0,2e-8,2e-8", "0", 2e-8},
      {"0,0,1e-8,1e-8", "", 1.0},
      {"0,0,0,0", "", 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extent);
    const ScratchCase scratch(*this);
    Put("sel.txt", std::string(c.extent) + "\r\n");
    TForm1& f = Start();
    EXPECT_EQ(f.Row(6).EditW.Text(), c.shown);
    EXPECT_EQ(f.Row(6).EditH.Text(), c.shown);
    forms_headless::UserClick(f.Button1);
    const PatternSettings saved = SavedSettings();
    EXPECT_EQ(saved.patterns[5].width, c.stored);
    EXPECT_EQ(saved.patterns[5].height, c.stored);
  }
}

// OK stores the dialog's present state: window position, checked pattern,
// lists, check boxes, the JWS file; the file is complete (128 lines).
// OK replaces the settings and the JWS figure together under the lock of
// the tool's files; with a folder at the lock file's name there is no lock
// to keep a drawing run from reading them half replaced: nothing is saved,
// and Jw_cad is told why.
TEST_F(Dialog, OkWithoutALockSavesNothingAndSaysWhy) {
  PatternSettings s;
  PutSettings(s);
  const std::string stored = Get("k318.dat");
  std::filesystem::create_directory(dir_ / "k318.lck");
  Put("JWC_TEMP.TXT", "hq\r\n");
  TForm1& f = Start();
  forms_headless::UserType(f.Row(4).EditD, "7");
  forms_headless::UserClick(f.Button1);
  EXPECT_EQ(Get("k318.dat"), stored);
  EXPECT_EQ(SjisToUtf8(Get("JWC_TEMP.TXT")),
            "he図形ファイルをロックできません。k318.lck を確かめてください\r\n");
}

TEST_F(Dialog, OkWritesTheWholeSettingsFile) {
  Put("sel.txt", "-10,-4,10,4\r\n");
  PatternSettings s;
  s.jws_file = Sjis("/nowhere/図形.jws");
  PutSettings(s);
  TForm1& f = Start();
  f.SetLeft(120);  // the user moved the window
  f.SetTop(77);
  forms_headless::UserClick(f.Row(5).RadioButton);
  forms_headless::UserSelect(f.Row(5).ComboBoxA, 1);
  forms_headless::UserSelect(f.Row(5).ComboBoxB, 2);
  forms_headless::UserSelect(f.Row(5).ComboBoxU, 2);
  forms_headless::UserSelect(f.Row(5).ComboBoxC, 1);
  forms_headless::UserSelect(f.Row(5).ComboBoxD, 2);
  forms_headless::UserType(f.Row(5).EditD, "1.5");
  forms_headless::UserSelect(f.Row(5).ComboBoxO, 1);
  forms_headless::UserSelect(f.Row(7).ComboBoxA, 2);  // seven copies
  forms_headless::UserType(f.Row(7).EditD, "7");
  forms_headless::UserSelect(f.Row(7).ComboBoxO, 2);
  forms_headless::UserClick(f.CheckBox2);
  forms_headless::UserClick(f.CheckBox4);
  forms_headless::UserPressEnter(f);
  EXPECT_FALSE(f.Showing());

  std::string expected =
      "120\r\n77\r\n" + Sjis("/nowhere/図形.jws") + "\r\n0\r\n1\r\n0\r\n1\r\n5\r\n";
  for (int i = 1; i <= 12; ++i) {
    if (i == 5) {
      expected += "0\r\n20\r\n8\r\n1\r\n1.5\r\n2\r\n2\r\n1\r\n2\r\n";
    } else if (i == 7) {
      expected += "0\r\n20\r\n8\r\n2\r\n7\r\n1\r\n0\r\n0\r\n0\r\n";
    } else {
      expected += "0\r\n20\r\n8\r\n0\r\n0\r\n1\r\n0\r\n0\r\n0\r\n";
    }
  }
  for (int i = 1; i <= 12; ++i) {  // the orientations
    expected += i == 5 ? "1\r\n" : i == 7 ? "2\r\n" : "0\r\n";
  }
  EXPECT_EQ(Get("k318.dat"), expected);
  EXPECT_EQ(TForm1TestSeam::ReleaseCount(f), 1);
}

TEST_F(Dialog, CancelAndCloseDoNotSave) {
  for (int way = 0; way < 3; ++way) {
    SCOPED_TRACE(way);
    const ScratchCase scratch(*this);
    PatternSettings s;
    s.window_left = 3;
    PutSettings(s);
    const std::string before = Get("k318.dat");
    TForm1& f = Start();
    f.SetLeft(300);
    forms_headless::UserType(f.Row(1).EditD, "9");
    forms_headless::UserClick(f.CheckBox1);
    if (way == 0) forms_headless::UserClick(f.Button2);
    if (way == 1) forms_headless::UserPressEscape(f);
    if (way == 2) forms_headless::UserClose(f);
    EXPECT_FALSE(f.Showing());
    EXPECT_EQ(Get("k318.dat"), before);
    EXPECT_EQ(TForm1TestSeam::ReleaseCount(f), 1);
  }
  // Without a settings file, Cancel creates none.
  const ScratchCase scratch(*this);
  TForm1& f = Start();
  forms_headless::UserClick(f.Button2);
  EXPECT_FALSE(Exists("k318.dat"));
}

// A stored position that is no longer wholly on a monitor (a second monitor
// unplugged, a smaller screen) moves onto the nearest monitor's work area;
// one that is still on a monitor stays. The window is 1011 x 540 outside.
TEST_F(Dialog, WindowComesBackOntoTheNearestMonitor) {
  const TRect kMain{0, 0, 1920, 1040};  // a task bar of 40 pixels below
  const TRect kLeft{-1280, 0, 0, 1024};
  const TRect kRight{1920, 0, 3200, 1024};
  struct Case {
    const char* what;
    std::vector<TRect> monitors;
    int left, top;
    int placed_left, placed_top;
  };
  const Case cases[] = {
      {"on the monitor", {kMain}, 100, 50, 100, 50},
      {"second monitor unplugged", {kMain}, 2500, 300, 1920 - 1011, 300},
      {"far up and left", {kMain}, -5000, -3000, 0, 0},
      {"under the task bar", {kMain}, 200, 900, 200, 1040 - 540},
      {"on the left monitor", {kMain, kLeft}, -1100, 100, -1100, 100},
      {"across two monitors: onto the one holding more of it",
       {kMain, kRight},
       1500,
       100,
       1920,
       100},
      {"beyond the right monitor", {kMain, kRight}, 3300, 100, 3200 - 1011, 100},
      {"window larger than the screen", {TRect{0, 0, 800, 300}}, 50, 50, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ScratchCase scratch(*this);
    forms_headless::SetWorkAreas(c.monitors);
    PatternSettings s;
    s.window_left = c.left;
    s.window_top = c.top;
    PutSettings(s);
    TForm1& f = Start();
    EXPECT_EQ(f.Left(), c.placed_left);
    EXPECT_EQ(f.Top(), c.placed_top);
  }
}

TEST_F(Dialog, CheckBoxRules) {
  TForm1& f = Start();
  using forms_headless::UserClick;
  UserClick(f.CheckBox1);
  EXPECT_TRUE(f.CheckBox1.Checked());
  UserClick(f.CheckBox2);  // checking 2 unchecks 1
  EXPECT_TRUE(f.CheckBox2.Checked());
  EXPECT_FALSE(f.CheckBox1.Checked());
  UserClick(f.CheckBox1);  // and the other way round
  EXPECT_TRUE(f.CheckBox1.Checked());
  EXPECT_FALSE(f.CheckBox2.Checked());
  UserClick(f.CheckBox1);  // both may be unchecked
  EXPECT_FALSE(f.CheckBox1.Checked() || f.CheckBox2.Checked());
  UserClick(f.CheckBox3);
  UserClick(f.CheckBox4);
  UserClick(f.CheckBox2);
  EXPECT_TRUE(f.CheckBox3.Checked() && f.CheckBox4.Checked() && f.CheckBox2.Checked());
  UserClick(f.Button4);  // all four cleared
  EXPECT_FALSE(f.CheckBox1.Checked() || f.CheckBox2.Checked() || f.CheckBox3.Checked() ||
               f.CheckBox4.Checked());
  // The program setting a box runs the same rule.
  f.CheckBox2.SetChecked(true);
  f.CheckBox1.SetChecked(true);
  EXPECT_FALSE(f.CheckBox2.Checked());
}

TEST_F(Dialog, BothPairFlagsInTheFileLoadAsCheckBox2) {
  Put("k318.dat", "0\r\n0\r\n\r\n1\r\n1\r\n0\r\n1\r\n1\r\n");
  TForm1& f = Start();
  EXPECT_FALSE(f.CheckBox1.Checked());
  EXPECT_TRUE(f.CheckBox2.Checked());
  EXPECT_FALSE(f.CheckBox3.Checked());
  EXPECT_TRUE(f.CheckBox4.Checked());
}

// ------------------------------------------------- figure kind changes

TEST_F(Dialog, SwitchingAFigureKindShowsTheMeasuredSize) {
  PatternSettings s;
  s.patterns[1].figure_kind = 1;
  PutSettings(s);
  TForm1& f = Start();
  PatternRow& r = f.Row(2);
  ASSERT_EQ(r.EditW.Text(), "");
  // No sel.txt: no size.
  forms_headless::UserSelect(r.ComboBoxZ, 0);
  EXPECT_EQ(r.EditW.Text(), "");
  EXPECT_EQ(r.EditH.Text(), "");
  // sel.txt appears: shown rounded, trailing zeros trimmed.
  Put("sel.txt", "-6.25,-1.0000000001,6.25,2\r\n");
  forms_headless::UserSelect(r.ComboBoxZ, 1);
  forms_headless::UserSelect(r.ComboBoxZ, 0);
  EXPECT_EQ(r.EditW.Text(), "12.5");
  EXPECT_EQ(r.EditH.Text(), "3");
  // A figure without height (a line) is still a figure.
  Put("sel.txt", "0,5,10,5\r\n");
  forms_headless::UserSelect(r.ComboBoxZ, 0);
  EXPECT_EQ(r.EditW.Text(), "10");
  EXPECT_EQ(r.EditH.Text(), "0");
  Put("sel.txt", "-6.25,-1.0000000001,6.25,2\r\n");
  forms_headless::UserSelect(r.ComboBoxZ, 0);
  // The stored pattern is untouched until OK.
  EXPECT_EQ(TForm1TestSeam::Settings(f).patterns[1].figure_kind, 1);
  // A box of another name changes no row, even with a figure to measure;
  // the last name shows that the same box does reach a row of its number.
  Put("sel.txt", "-6.25,-1,6.25,1\r\n");
  const auto sizes = [&f] {
    std::vector<std::string> texts;
    for (int i = 1; i <= kPatternCount; ++i) {
      texts.push_back(f.Row(i).EditW.Text());
      texts.push_back(f.Row(i).EditH.Text());
    }
    return texts;
  };
  const std::vector<std::string> before = sizes();
  for (const char* name : {"ComboBoxZ13", "ComboBoxZ0", "ComboBoxZ-1", "ComboBoxZ", "Edit1"}) {
    SCOPED_TRACE(name);
    TComboBox stray(&f);
    stray.Name = name;
    stray.AddItem("x");
    stray.SetItemIndex(0);
    TForm1TestSeam::ComboBoxZChange(f, stray);
    EXPECT_EQ(sizes(), before);
  }
  TComboBox twelfth(&f);
  twelfth.Name = "ComboBoxZ12";
  twelfth.AddItem("x");
  twelfth.SetItemIndex(0);
  TForm1TestSeam::ComboBoxZChange(f, twelfth);
  EXPECT_EQ(f.Row(12).EditW.Text(), "12.5");
  EXPECT_EQ(f.Row(12).EditH.Text(), "2");
}

TEST_F(Dialog, MeasuringFigureFiles) {
  struct Case {
    const char* first_line;
    double width, height;
  };
  const Case cases[] = {
      {"-5,-2,5,2", 10, 4},     {"5,2,-5,-2", 10, 4},
      {"-5, -2 ,5,2,9", 10, 4},  // blanks also separate fields
      {"1,2,3", 0, 0},          {"", 0, 0},
      {"a,b,4,3", 4, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first_line);
    Put("fig.txt", std::string(c.first_line) + "\r\nN,0\r\n");
    const FigureSize size = MeasureFigureFile(dir_ / "fig.txt");
    EXPECT_EQ(size.width, c.width);
    EXPECT_EQ(size.height, c.height);
  }
  EXPECT_EQ(MeasureFigureFile(dir_ / "missing.txt").width, 0.0);
}

// ------------------------------------------------------------ converter

#ifndef _WIN32
namespace {

// A stand-in converter: records its arguments and writes a figure list file
// of 12.5 x 4 to its second argument.
void PutFakeConverter(const fs::path& dir, const std::string& extent = "-6.25,-2,6.25,2") {
  std::ofstream out(dir / "m4k", std::ios::binary);
  out << "#!/bin/sh\n"
         "printf '%s\\n' \"$@\" >> \"$(dirname \"$0\")/m4k-args.txt\"\n"
         "printf '%s\\r\\nN,0\\r\\nBD,0\\r\\n' '"
      << extent << "' > \"$2\"\n";
  out.close();
  fs::permissions(dir / "m4k", fs::perms::owner_all);
}

}  // namespace

// A JWS path with blanks, quotes and Japanese characters reaches the
// converter as one argument, unchanged.
TEST_F(Dialog, ConverterGetsOneArgumentPerPiece) {
  PutFakeConverter(dir_);
  const fs::path jws = dir_ / "a b \"c\" $(x) 図形.jws";
  Put(jws.filename().string(), "");
  PatternSettings s;
  s.jws_file = Utf8ToSjis(jws.string());
  s.patterns[0].figure_kind = 1;
  PutSettings(s);
  Put("jws.txt", "stale\r\n");
  TForm1& f = Start();
  // While the dialog is open the converter writes beside jws.txt.
  EXPECT_EQ(Get("m4k-args.txt"),
            "/1\n" + (dir_ / "jws_new.txt").string() + "\n" + jws.string() + "\n/q\n");
  EXPECT_EQ(f.Row(1).EditW.Text(), "12.5");
  EXPECT_EQ(f.Row(1).EditH.Text(), "4");
  EXPECT_EQ(f.Row(2).EditW.Text(), "");  // kind 0, no sel.txt
}

// No JWS file chosen: no converter runs and the rows of the JWS figure show
// no size; Cancel keeps the old jws.txt, OK removes it, as the settings now
// name no figure.
TEST_F(Dialog, NoJwsFileStartsNothingAndOkDropsJwsTxt) {
  PutFakeConverter(dir_);
  for (const bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    PatternSettings s;
    s.patterns[0].figure_kind = 1;
    PutSettings(s);
    Put("jws.txt", "-50,-50,50,50\r\n");
    TForm1& f = Start();
    EXPECT_FALSE(Exists("m4k-args.txt"));
    EXPECT_EQ(f.Row(1).EditW.Text(), "");
    EXPECT_FALSE(f.LabelJwsMissing.Visible());
    forms_headless::UserClick(ok ? f.Button1 : f.Button2);
    EXPECT_EQ(Exists("jws.txt"), !ok);
    if (ok) {
      EXPECT_EQ(SavedSettings().patterns[0].width, 1.0);
    }
  }
}

// The JWS file chosen before was moved or renamed: its converted figure
// (jws.txt) stays the figure of the JWS rows, with its size, through
// opening, switching a row to it and OK; the window says that the file is
// missing until Browse chooses another.
TEST_F(Dialog, MovedJwsFileKeepsTheConvertedFigure) {
  PutFakeConverter(dir_, "-1.5,-1,1.5,1");
  Put("new.jws", "");
  PatternSettings s;
  s.jws_file = Utf8ToSjis((dir_ / "moved" / "fig.jws").string());
  s.patterns[0].figure_kind = 1;
  s.patterns[0].width = 100;
  s.patterns[0].height = 40;
  PutSettings(s);
  const std::string figure = "-50,-20,50,20\r\nN,0\r\nBD,0\r\n";
  Put("jws.txt", figure);
  {
    TForm1& f = Start();
    EXPECT_FALSE(Exists("m4k-args.txt"));
    EXPECT_EQ(f.Row(1).EditW.Text(), "100");
    EXPECT_EQ(f.Row(1).EditH.Text(), "40");
    EXPECT_TRUE(f.LabelJwsMissing.Visible());
    EXPECT_EQ(SjisToUtf8(f.LabelJwsMissing.Caption()), "（ファイルが見つかりません）");
    // Beside the path's title: right of it in a font of 13 pixels, whose
    // characters are at most 7 pixels wide a byte.
    EXPECT_GE(f.LabelJwsMissing.Left(),
              f.Label2.Left() + 7 * static_cast<int>(f.Label2.Caption().size()));
    EXPECT_EQ(f.LabelJwsMissing.Top(), f.Label2.Top());
    forms_headless::UserSelect(f.Row(2).ComboBoxZ, 1);
    EXPECT_EQ(f.Row(2).EditW.Text(), "100");
    forms_headless::UserClick(f.Button1);
    EXPECT_EQ(Get("jws.txt"), figure);
    const PatternSettings saved = SavedSettings();
    EXPECT_EQ(saved.jws_file, s.jws_file);
    EXPECT_EQ(saved.patterns[0].width, 100.0);
    EXPECT_EQ(saved.patterns[0].height, 40.0);
    EXPECT_EQ(saved.patterns[1].figure_kind, 1);
    EXPECT_EQ(saved.patterns[1].width, 100.0);
  }
  // Browse chooses a file that is there: the note goes.
  TForm1& f = Start();
  EXPECT_TRUE(f.LabelJwsMissing.Visible());
  forms_headless::QueueOpenDialogAnswer(Utf8ToSjis((dir_ / "new.jws").string()));
  forms_headless::UserClick(f.Button3);
  EXPECT_FALSE(f.LabelJwsMissing.Visible());
  EXPECT_EQ(f.Row(1).EditW.Text(), "3");
}

// A converter that cannot be started: the dialog opens all the same.
TEST_F(Dialog, MissingConverterMeasuresZero) {
  Put("fig.jws", "");
  PatternSettings s;
  s.jws_file = Utf8ToSjis((dir_ / "fig.jws").string());
  s.patterns[0].figure_kind = 1;
  PutSettings(s);
  TForm1& f = Start();
  EXPECT_TRUE(f.Showing());
  EXPECT_EQ(f.Row(1).EditW.Text(), "");
}

TEST_F(Dialog, SwitchingToJwsRunsTheConverter) {
  PutFakeConverter(dir_);
  Put("fig.jws", "");
  PatternSettings s;
  s.jws_file = Utf8ToSjis((dir_ / "fig.jws").string());
  PutSettings(s);
  TForm1& f = Start();
  fs::remove(dir_ / "m4k-args.txt");
  forms_headless::UserSelect(f.Row(7).ComboBoxZ, 1);
  EXPECT_TRUE(Exists("m4k-args.txt"));
  EXPECT_EQ(f.Row(7).EditW.Text(), "12.5");
  EXPECT_EQ(f.Row(7).EditH.Text(), "4");
}

// A converted figure holds paper millimetres and the scale of each layer
// group: the dialog shows it at its real size, or at the paper size of the
// writing layer group's scale in a paper-size run.
TEST_F(Dialog, JwsFigureShowsItsTrueSize) {
  // 6 x 6 paper millimetres in a layer group of scale 100.
  PutFakeConverter(dir_,
                   "0,-3,6,3\r\n100,100,100,100,100,100,100,100,100,100,100,100,100,100,100,100\r\n"
                   "N,1\r\nL,0,0,0,1,1,0,0,0,-3,6,3\r\nBD,0");
  Put("fig.jws", "");
  struct Case {
    const char* exchange;
    const char* size;
  };
  const Case cases[] = {
      {"hs 100 50 1 1 1 1 1 1 1 1 1 1 1 1 1 1\r\nlg1\r\nhp1 0 0\r\n", "600"},
      {"hs 100 50 1 1 1 1 1 1 1 1 1 1 1 1 1 1\r\nbz\r\nlg1\r\nhp1 0 0\r\n", "12"},
      {"hs 100 50 1 1 1 1 1 1 1 1 1 1 1 1 1 1\r\nbz\r\nlg0\r\nhp1 0 0\r\n", "6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exchange);
    PatternSettings s;
    s.jws_file = Utf8ToSjis((dir_ / "fig.jws").string());
    s.patterns[0].figure_kind = 1;
    PutSettings(s);
    Put("JWC_TEMP.TXT", c.exchange);
    TForm1& f = Start();
    EXPECT_EQ(f.Row(1).EditW.Text(), c.size);
    EXPECT_EQ(f.Row(1).EditH.Text(), c.size);
    forms_headless::UserSelect(f.Row(2).ComboBoxZ, 1);
    EXPECT_EQ(f.Row(2).EditW.Text(), c.size);
    forms_headless::UserClick(f.Button2);
  }
}

// Browsing: the dialog opens at the current file; a ".jws" in any case is
// taken and measured, and every row whose box shows the JWS figure now shows
// its size, also one switched to it since the dialog opened.
TEST_F(Dialog, BrowseTakesAJwsFile) {
  PutFakeConverter(dir_, "-1.5,-1,1.5,1");
  fs::create_directories(dir_ / "figs");
  fs::create_directories(dir_ / "old");
  Put("figs/FIG.JWS", "");
  PatternSettings s;
  s.jws_file = Utf8ToSjis((dir_ / "old" / "first.jws").string());
  s.patterns[0].figure_kind = 1;
  s.patterns[1].figure_kind = 1;
  s.patterns[2].figure_kind = 0;
  PutSettings(s);
  TForm1& f = Start();
  forms_headless::UserSelect(f.Row(2).ComboBoxZ, 0);  // no sel.txt: no size
  forms_headless::UserSelect(f.Row(3).ComboBoxZ, 1);  // JWS not there yet: no size

  forms_headless::QueueOpenDialogAnswer(Utf8ToSjis((dir_ / "figs" / "FIG.JWS").string()));
  forms_headless::UserClick(f.Button3);
  const auto requests = forms_headless::OpenDialogRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].initial_dir, dir_ / "old");
  EXPECT_EQ(requests[0].file_name, "first.jws");
  EXPECT_EQ(SjisToUtf8(f.Edit1.Text()), (dir_ / "figs" / "FIG.JWS").string());
  EXPECT_EQ(f.Row(1).EditW.Text(), "3");
  EXPECT_EQ(f.Row(1).EditH.Text(), "2");
  EXPECT_EQ(f.Row(2).EditW.Text(), "");
  EXPECT_EQ(f.Row(3).EditW.Text(), "3");
  EXPECT_EQ(f.Row(3).EditH.Text(), "2");

  forms_headless::UserClick(f.Button1);
  const PatternSettings saved = SavedSettings();
  EXPECT_EQ(SjisToUtf8(saved.jws_file), (dir_ / "figs" / "FIG.JWS").string());
  EXPECT_EQ(saved.patterns[0].width, 3.0);
  EXPECT_EQ(saved.patterns[2].figure_kind, 1);
  EXPECT_EQ(saved.patterns[2].width, 3.0);
  EXPECT_EQ(saved.patterns[2].height, 2.0);
}

// The JWS file may have been redrawn since it was chosen: opening the dialog
// converts it afresh, beside jws.txt. Cancel, Escape and the close box leave
// jws.txt and the settings byte for byte as they were; OK makes the new
// conversion jws.txt and stores its size, in full, with it.
TEST_F(Dialog, OpeningConvertsBesideJwsTxtAndOnlyOkKeepsIt) {
  const char* const ways[] = {"Cancel", "Escape", "close box", "OK"};
  for (const char* way : ways) {
    SCOPED_TRACE(way);
    const ScratchCase scratch(*this);
    PutFakeConverter(dir_, "0,0,767.19036865,410");  // the redrawn figure
    Put("fig.jws", "");
    PatternSettings s;
    s.jws_file = Utf8ToSjis((dir_ / "fig.jws").string());
    s.patterns[0].figure_kind = 1;
    s.patterns[0].width = 600;
    s.patterns[0].height = 600;
    PutSettings(s);
    Put("jws.txt", "-300,-300,300,300\r\nN,0\r\nBD,0\r\n");
    const std::string settings = Get("k318.dat");
    const std::string figure = Get("jws.txt");
    TForm1& f = Start();
    EXPECT_EQ(f.Row(1).EditW.Text(), "767.19");
    EXPECT_EQ(f.Row(1).EditH.Text(), "410");
    EXPECT_EQ(Get("jws.txt"), figure);
    const std::string w = way;
    if (w == "Cancel") forms_headless::UserClick(f.Button2);
    if (w == "Escape") forms_headless::UserPressEscape(f);
    if (w == "close box") forms_headless::UserClose(f);
    if (w == "OK") forms_headless::UserClick(f.Button1);
    EXPECT_FALSE(f.Showing());
    EXPECT_FALSE(Exists("jws_new.txt"));
    if (w != "OK") {
      EXPECT_EQ(Get("jws.txt"), figure);
      EXPECT_EQ(Get("k318.dat"), settings);
      continue;
    }
    const FigureSize written = MeasureConvertedFigureFile(dir_ / "jws.txt", 1.0);
    EXPECT_EQ(written.width, 767.19036865);
    EXPECT_EQ(SavedSettings().patterns[0].width, written.width);
    EXPECT_EQ(SavedSettings().patterns[0].height, written.height);
  }
}

// A row switched to the JWS figure before there is one shows no size, not
// the size of the figure it showed before; it gets one once a file is chosen.
TEST_F(Dialog, RowWithoutAFigureShowsNoSize) {
  PutFakeConverter(dir_, "-1.5,-1,1.5,1");
  Put("sel.txt", "-35.76545,-25.54675,35.76545,25.54675\r\n");
  Put("new.jws", "");
  TForm1& f = Start();
  PatternRow& r = f.Row(1);
  EXPECT_EQ(r.EditW.Text(), "71.53");
  forms_headless::UserSelect(r.ComboBoxZ, 1);
  EXPECT_EQ(r.EditW.Text(), "");
  EXPECT_EQ(r.EditH.Text(), "");
  forms_headless::QueueOpenDialogAnswer(Utf8ToSjis((dir_ / "new.jws").string()));
  forms_headless::UserClick(f.Button3);
  EXPECT_EQ(r.EditW.Text(), "3");
  EXPECT_EQ(r.EditH.Text(), "2");
}

// A figure browsed to is converted beside jws.txt and replaces it only on
// OK; Cancel leaves jws.txt and the settings exactly as they were, so a row
// never stamps the new figure at the old figure's size.
TEST_F(Dialog, BrowsedFigureReplacesJwsTxtOnlyOnOk) {
  for (const bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    const ScratchCase scratch(*this);
    PutFakeConverter(dir_);  // 12.5 x 4
    Put("old.jws", "");
    Put("new.jws", "");
    PatternSettings s;
    s.jws_file = Utf8ToSjis((dir_ / "old.jws").string());
    s.patterns[0].figure_kind = 1;
    s.patterns[0].width = 12.5;
    s.patterns[0].height = 4;
    PutSettings(s);
    const std::string settings = Get("k318.dat");
    Put("jws.txt", "-6.25,-2,6.25,2\r\nN,0\r\nBD,0\r\n");
    const std::string old_figure = Get("jws.txt");
    TForm1& f = Start();

    PutFakeConverter(dir_, "-1.5,-1,1.5,1");
    forms_headless::QueueOpenDialogAnswer(Utf8ToSjis((dir_ / "new.jws").string()));
    forms_headless::UserClick(f.Button3);
    EXPECT_EQ(f.Row(1).EditW.Text(), "3");
    EXPECT_EQ(Get("jws.txt"), old_figure);

    forms_headless::UserClick(ok ? f.Button1 : f.Button2);
    EXPECT_FALSE(Exists("jws_new.txt"));
    if (ok) {
      EXPECT_EQ(Get("jws.txt").substr(0, 15), "-1.5,-1,1.5,1\r\n");
      EXPECT_EQ(SavedSettings().patterns[0].width, 3.0);
    } else {
      EXPECT_EQ(Get("jws.txt"), old_figure);
      EXPECT_EQ(Get("k318.dat"), settings);
    }
  }
}

// OK with a settings file that cannot be saved: Jw_cad is told, and the
// figure browsed to does not replace jws.txt either.
TEST_F(Dialog, UnsavableSettingsAnswerWithAnErrorLine) {
  PutFakeConverter(dir_, "-1.5,-1,1.5,1");
  Put("new.jws", "");
  fs::create_directories(dir_ / "k318.dat");
  Put("JWC_TEMP.TXT", "hq\r\n");
  TForm1& f = Start();
  Put("jws.txt", "old\r\n");
  forms_headless::QueueOpenDialogAnswer(Utf8ToSjis((dir_ / "new.jws").string()));
  forms_headless::UserClick(f.Button3);
  forms_headless::UserClick(f.Button1);
  EXPECT_FALSE(f.Showing());
  EXPECT_EQ(SjisToUtf8(Get("JWC_TEMP.TXT")), "he設定ファイルを保存できません\r\n");
  EXPECT_EQ(Get("jws.txt"), "old\r\n");
  EXPECT_FALSE(Exists("jws_new.txt"));
}

TEST_F(Dialog, BrowseIgnoresOtherFilesAndCancel) {
  PutFakeConverter(dir_);
  Put("a.jww", "");
  TForm1& f = Start();
  fs::remove(dir_ / "m4k-args.txt");
  forms_headless::QueueOpenDialogAnswer(Utf8ToSjis((dir_ / "a.jww").string()));
  forms_headless::QueueOpenDialogAnswer(std::nullopt);
  forms_headless::UserClick(f.Button3);
  forms_headless::UserClick(f.Button3);
  EXPECT_EQ(f.Edit1.Text(), "");
  EXPECT_FALSE(Exists("m4k-args.txt"));
  // With Edit1 empty and no figure library of Jw_cad's, the dialog starts
  // in the tool's folder (browse_start_test.cpp has the library).
  const auto requests = forms_headless::OpenDialogRequests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].initial_dir, dir_);
  EXPECT_EQ(requests[0].file_name, "");
}

#endif
