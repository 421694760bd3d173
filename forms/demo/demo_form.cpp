#include "forms/demo/demo_form.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/sjis.h"

namespace {

// The gap from 0xA0 to 0xDF must stay out: half-width katakana there are single bytes and would
// otherwise swallow the byte after them.
bool IsLeadByte(unsigned char b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

const TFont kDemoFont{"\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e", 13, SHIFTJIS_CHARSET_,
                      clBlack};  // "ＭＳ ゴシック"

}  // namespace

// Walks whole characters from the front. For C:\表.txt, bytes 43 3A 5C 95 5C 2E and so on, cut
// becomes 3 at the first 5C, 95 skips the second, and the drive root is returned. A path without a
// separator gives an empty string.
std::string FolderOfSjisPath(const std::string& path) {
  std::size_t cut = 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const auto b = static_cast<unsigned char>(path[i]);
    if (IsLeadByte(b)) {
      ++i;
      continue;
    }
    if (b == '\\' || b == '/') cut = i + 1;
  }
  return path.substr(0, cut);
}

std::string PathSeparator() {
#ifdef _WIN32
  return "\\";
#else
  return "/";
#endif
}

bool WriteDemoFile(const std::string& sjis_path, const std::string& bytes) {
  // Binary mode keeps CR LF pairs in bytes unchanged on Windows; an existing file is replaced.
  std::ofstream out(SjisToPath(sjis_path), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// An empty file is a success with empty bytes. A failed open returns false and leaves bytes as it
// was.
bool ReadDemoFile(const std::string& sjis_path, std::string& bytes) {
  std::ifstream in(SjisToPath(sjis_path), std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

void DeleteDemoFile(const std::string& sjis_path) {
  std::error_code ignored;
  // The error_code overload reports a failure without throwing, so callers may delete without
  // checking first.
  std::filesystem::remove(SjisToPath(sjis_path), ignored);
}

void PutDemoClipboard(const std::string& text) {
  const unsigned format = Clipboard()->RegisterFormat(kDemoClipboardFormat);
  Clipboard()->SetAsBytes(format, text);
}

// Emptying text first means a false result leaves no old content. After Open there is no early
// return, because the unlock and the Close have to follow.
bool GetDemoClipboard(std::string& text) {
  text.clear();
  const unsigned format = Clipboard()->RegisterFormat(kDemoClipboardFormat);
  if (format == 0) return false;
  Clipboard()->Open();
  const TClipboardHandle handle = Clipboard()->GetAsHandle(format);
  bool found = false;
  if (handle != 0) {
    const std::size_t size = ClipboardBlockSize(handle);
    const unsigned char* bytes = LockClipboardBlock(handle);
    // A block of size zero counts as found with empty text, even if its lock gives a null pointer;
    // a null pointer with a larger size counts as absent.
    if (bytes != nullptr || size == 0) {
      if (size > 0) text.assign(reinterpret_cast<const char*>(bytes), size);
      found = true;
    }
    UnlockClipboardBlock(handle);
  }
  Clipboard()->Close();
  return found;
}

// ---------------------------------------------------------------- demo form

TDemoForm::TDemoForm() {
  Name = "DemoForm";
  SetCaption("\x83\x74\x83\x48\x81\x5b\x83\x80\x82\xcc\x8c\xa9\x96\x7b");  // "フォームの見本"
  SetBorderStyle(TFormBorderStyle::bsSingle);
  SetBorderIcons(biSystemMenu | biMinimize);
  SetFont(kDemoFont);
  SetColor(clWhite);
  // The zero width and height only fill the call; SetClientSize has to follow, as it sets the real
  // size from the 480 by 300 interior.
  SetBounds(40, 40, 0, 0);
  SetClientSize(480, 300);

  Label1.Name = "Label1";
  Label1.SetBounds(8, 8, 48, 13);
  Label1.SetCaption("\x8e\x81\x96\xbc\x81\x46");  // "氏名："
  Edit1.Name = "Edit1";
  Edit1.SetBounds(64, 4, 160, 21);
  Edit1.SetMaxLength(8);
  Edit1.SetText("\x8e\x52\x93\x63");  // "山田"
  ComboBox1.Name = "ComboBox1";
  ComboBox1.SetBounds(232, 4, 97, 21);
  for (const char* item : {"\x8f\xe3", "\x92\x86", "\x89\xba"})
    ComboBox1.AddItem(item);  // 上 中 下
  // Index 1 is the middle item. Label2's first caption repeats that choice by hand, since the
  // change handler isn't attached yet.
  ComboBox1.SetItemIndex(1);
  ComboBox1.OnChange = [this](TComboBox&) { ComboBox1Change(); };

  RadioButton1.Name = "RadioButton1";
  RadioButton1.SetBounds(8, 36, 90, 21);
  RadioButton1.SetCaption("\x8a\xd4\x8a\x75\x8e\x77\x92\xe8");  // "間隔指定"
  RadioButton1.SetChecked(true);
  RadioButton2.Name = "RadioButton2";
  RadioButton2.SetBounds(104, 36, 90, 21);
  RadioButton2.SetCaption("\x8b\xcf\x93\x99\x94\x7a\x92\x75");  // "均等配置"
  CheckBox1.Name = "CheckBox1";
  CheckBox1.SetBounds(208, 36, 120, 21);
  CheckBox1.SetCaption("\x8d\xec\x90\x7d\x82\xb7\x82\xe9");  // "作図する"
  CheckBox1.OnClick = [this](TCheckBox&) { CheckBox1Click(); };

  GroupBox1.Name = "GroupBox1";
  GroupBox1.SetBounds(8, 64, 220, 80);
  GroupBox1.SetCaption("\x8d\xec\x90\x7d\x91\xae\x90\xab\x90\xdd\x92\xe8");  // "作図属性設定"
  CheckBox2.Name = "CheckBox2";
  // The parent is GroupBox1, so positions count from the box: 12, 24 in a box at 8, 64 lies near
  // 20, 88 on the form.
  CheckBox2.SetBounds(12, 24, 200, 21);
  CheckBox2.SetCaption(
      "\x81\x9c\x8f\x91\x8d\x9e\x82\xdd\x83\x8c\x83\x43\x83\x84");  // "●書込みレイヤ"
  CheckBox3.Name = "CheckBox3";
  CheckBox3.SetBounds(12, 48, 200, 21);
  CheckBox3.SetCaption("\x81\x9c\x8f\x91\x8d\x9e\x82\xdd\x90\xfc\x90\x46");  // "●書込み線色"

  Memo1.Name = "Memo1";
  Memo1.SetBounds(240, 64, 232, 160);
  Memo1.SetReadOnly(true);
  Memo1.SetColor(16051131);
  Memo1.SetScrollBars(TScrollStyle::ssVertical);
  Memo1.SetWordWrap(false);
  Memo1.SetTabStop(false);
  Memo1.Lines()->Add("\x83\x81\x83\x82\x82\xcc\x88\xea\x8d\x73\x96\xda");  // "メモの一行目"
  Memo1.Lines()->Add("\x81\x40");                                          // "　"

  Label2.Name = "Label2";
  Label2.SetBounds(8, 152, 200, 13);
  Label2.SetCaption("\x91\x49\x91\xf0\x81\x46\x92\x86");  // "選択：中"
  Label3.Name = "Label3";
  Label3.SetBounds(8, 176, 200, 13);
  // The closing 0 is written as \x30 because a plain 0 after \x46 would be read as part of that
  // escape.
  Label3.SetCaption("\x83\x5e\x83\x43\x83\x7d\x81\x5b\x81\x46\x30");  // "タイマー：0"

  Button3.Name = "Button3";
  Button3.SetBounds(8, 200, 57, 25);
  Button3.SetCaption("\x8e\x51\x8f\xc6");  // "参照"
  Button3.OnClick = [this](TButton&) { Button3Click(); };
  Edit2.Name = "Edit2";
  Edit2.SetBounds(72, 202, 160, 21);
  Edit2.SetReadOnly(true);
  Button4.Name = "Button4";
  Button4.SetBounds(8, 232, 97, 25);
  Button4.SetCaption("\x8e\x71\x83\x76\x83\x8d\x83\x5a\x83\x58");  // "子プロセス"
  Button4.OnClick = [this](TButton&) { Button4Click(); };
  Button5.Name = "Button5";
  Button5.SetBounds(112, 232, 57, 25);
  Button5.SetCaption("\x83\x52\x83\x73\x81\x5b");  // "コピー"
  Button5.OnClick = [this](TButton&) { Button5Click(); };
  Button6.Name = "Button6";
  Button6.SetBounds(176, 232, 65, 25);
  Button6.SetCaption("\x93\x5c\x82\xe8\x95\x74\x82\xaf");  // "貼り付け"
  Button6.OnClick = [this](TButton&) { Button6Click(); };

  Panel1.Name = "Panel1";
  Panel1.SetHeight(33);
  // Bottom alignment supplies the width and place, so only the height is set. The buttons count
  // from the panel: 356 + 121 = 477 leaves 3 of 480 pixels.
  Panel1.SetAlign(TAlign::alBottom);
  Panel1.SetColor(clBtnFace);
  Button1.Name = "Button1";
  Button1.SetBounds(232, 4, 121, 25);
  Button1.SetCaption("\x82\x6e\x82\x6a(&Y)");  // "ＯＫ(&Y)"
  Button1.SetDefault(true);
  Button1.OnClick = [this](TButton&) { Button1Click(); };
  Button2.Name = "Button2";
  Button2.SetBounds(356, 4, 121, 25);
  Button2.SetCaption("\x83\x4c\x83\x83\x83\x93\x83\x5a\x83\x8b(&N)");  // "キャンセル(&N)"
  Button2.SetCancel(true);
  // Leaves ok_pressed alone, so it stays false unless Button1 was used.
  Button2.OnClick = [this](TButton&) { Close(); };

  OpenDialog1.Filter =
      "Jw_cad \x90\x7d\x8c\x60\x83\x74\x83\x40\x83\x43\x83\x8b(*.jws)|*.jws";  // 図形ファイル
  OpenDialog1.Options = ofHideReadOnly | ofPathMustExist | ofFileMustExist | ofEnableSizing;
  Timer1.SetInterval(200);
  Timer1.OnTimer = [this](TTimer&) { Timer1Timer(); };
  OnShow = [this](TForm&) { FormShow(); };
}

std::string TDemoForm::ChildOutputPath() const {
  // "子 出力.txt"
  return FolderOfSjisPath(Application->ExeName()) + "\x8e\x71 \x8f\x6f\x97\xcd.txt";
}

// The child merely echoes this path back, so neither the folder nor the file has to exist.
std::string TDemoForm::ChildArgumentPath() const {
  // "図形 フォルダ" + separator + "表 図形.jws": blanks, Japanese, and "表",
  // whose trail byte is a backslash.
  return FolderOfSjisPath(Application->ExeName()) +
         "\x90\x7d\x8c\x60 \x83\x74\x83\x48\x83\x8b\x83\x5f" + PathSeparator() +
         "\x95\x5c \x90\x7d\x8c\x60.jws";
}

// Describes one start in two forms that must stay in step: command_line needs quotes to hold paths
// with blanks together, while argv lists the same arguments unquoted. The child reads /child as
// parameter 1, the output path as 2 and the argument path as 3.
ProcessCommand TDemoForm::ChildCommand() const {
  ProcessCommand command;
  const std::string exe = Application->ExeName();
  command.command_line =
      "\"" + exe + "\" /child \"" + ChildOutputPath() + "\" \"" + ChildArgumentPath() + "\"";
  command.argv = {exe, "/child", ChildOutputPath(), ChildArgumentPath()};
  return command;
}

void TDemoForm::FormShow() {
  Timer1.SetEnabled(true);
  Edit1.SetFocus();
}

void TDemoForm::ComboBox1Change() {
  Label2.SetCaption("\x91\x49\x91\xf0\x81\x46" + ComboBox1.Text());  // "選択："
}

void TDemoForm::CheckBox1Click() {
  // "チェック：オン" / "チェック：オフ"
  Memo1.Lines()->Add(CheckBox1.Checked()
                         ? "\x83\x60\x83\x46\x83\x62\x83\x4e\x81\x46\x83\x49\x83\x93"
                         : "\x83\x60\x83\x46\x83\x62\x83\x4e\x81\x46\x83\x49\x83\x74");
}

// At 200 ms an interval the label reaches 5 after about a second and the timer stops. ticks isn't
// reset, so showing the form again would add one tick, to 6, and stop again.
void TDemoForm::Timer1Timer() {
  ++ticks;
  Label3.SetCaption("\x83\x5e\x83\x43\x83\x7d\x81\x5b\x81\x46" +
                    std::to_string(ticks));  // "タイマー："
  if (ticks >= 5) Timer1.SetEnabled(false);
}

void TDemoForm::Button1Click() {
  ok_pressed = true;
  Close();
}

void TDemoForm::Button3Click() {
  OpenDialog1.InitialDir = Application->ExePath().parent_path();
  OpenDialog1.FileName = Edit2.Text();
  if (OpenDialog1.Execute()) Edit2.SetText(OpenDialog1.FileName);
}

// Old output is deleted first; otherwise a child that starts but writes nothing would leave an
// earlier run's lines to be taken for its own. If the start or the read fails, child_arguments
// ends up empty.
void TDemoForm::Button4Click() {
  DeleteDemoFile(ChildOutputPath());
  const ProcessResult result = RunProcessAndWait(ChildCommand());
  child_arguments.clear();
  std::string bytes;
  if (result.started && ReadDemoFile(ChildOutputPath(), bytes)) {
    // For a\r\nb\r\n the loop takes a at 0 and b at 3, then stops at 6, so the final CR LF adds no
    // empty entry. A last line without CR LF ends at size().
    std::size_t start = 0;
    while (start < bytes.size()) {
      std::size_t end = bytes.find("\r\n", start);
      if (end == std::string::npos) end = bytes.size();
      child_arguments.push_back(bytes.substr(start, end - start));
      start = end + 2;
    }
  }
  // "子：" + what the child received
  for (const auto& argument : child_arguments) Memo1.Lines()->Add("\x8e\x71\x81\x46" + argument);
}

void TDemoForm::Button5Click() {
  PutDemoClipboard(Edit1.Text());
}

// Edit2 keeps its text when the format is absent, but data of length zero clears it.
void TDemoForm::Button6Click() {
  std::string text;
  if (GetDemoClipboard(text)) Edit2.SetText(text);
}

// ---------------------------------------------------------------- child form

TDemoChildForm::TDemoChildForm(std::string output, std::vector<std::string> arguments)
    : output_(std::move(output)), arguments_(std::move(arguments)) {
  Name = "DemoChild";
  SetCaption("\x8e\x71");  // "子"
  SetBounds(0, 0, 200, 80);
  Label1.SetBounds(8, 8, 100, 13);
  Label1.SetCaption("\x8e\xf3\x90\x4d");  // "受信"
  Timer1.SetInterval(100);
  // Switching the timer off first makes this a one-shot. Close comes last, so the output is
  // written before the program ends and the waiting parent reads it.
  Timer1.OnTimer = [this](TTimer& timer) {
    timer.SetEnabled(false);
    std::string lines;
    for (const auto& argument : arguments_) lines += argument + "\r\n";
    WriteDemoFile(output_, lines);
    Close();
  };
  OnShow = [this](TForm&) { Timer1.SetEnabled(true); };
}

// ------------------------------------------------------------------- program

namespace {

// An off-screen window that keeps the desktop (and the clipboard's data)
// alive for other processes until it is closed.
class THoldForm : public TForm {
 public:
  // The timer bounds the wait: unless closed earlier, the window closes itself after 120000 ms,
  // two minutes.
  THoldForm() {
    Name = "DemoHold";
    SetCaption("hold");
    SetBounds(-3000, -3000, 120, 60);
    Timer1.SetInterval(120000);
    Timer1.OnTimer = [this](TTimer&) { Close(); };
    OnShow = [this](TForm&) { Timer1.SetEnabled(true); };
  }
  TTimer Timer1{this};
};

}  // namespace

// A mode whose parameter count doesn't fit isn't rejected: /put with two texts, a count of 3,
// falls through to the demo form. Each form is a local that must outlive Run, since Application is
// given its address.
int RunDemoProgram() {
  const std::string mode = Application->ParamStr(1);
  if (mode == "/child" && Application->ParamCount() >= 2) {
    std::vector<std::string> arguments;
    // Parameters 1 and 2 are the mode and the output path. With nothing from 3 on, the child
    // writes an empty file.
    for (int i = 3; i <= Application->ParamCount(); ++i)
      arguments.push_back(Application->ParamStr(i));
    TDemoChildForm form(Application->ParamStr(2), arguments);
    Application->SetMainForm(&form);
    Application->Run();
    return 0;
  }
  if (mode == "/put" && Application->ParamCount() == 2) {
    PutDemoClipboard(Application->ParamStr(2));
    return 0;
  }
  if (mode == "/get" && Application->ParamCount() == 2) {
    std::string text;
    if (GetDemoClipboard(text)) {
      WriteDemoFile(Application->ParamStr(2), text);
    } else {
      // Removing the file lets the caller tell absent data, no file, from empty data, a file of
      // length zero.
      DeleteDemoFile(Application->ParamStr(2));
    }
    return 0;
  }
  if (mode == "/hold") {
    THoldForm form;
    Application->SetMainForm(&form);
    Application->Run();
    return 0;
  }
  Application->SetTitle("forms_demo");
  TDemoForm form;
  Application->SetMainForm(&form);
  Application->Run();
  return 0;
}
