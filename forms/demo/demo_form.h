// The form library's demonstration form: Japanese captions, one control of
// every kind, a timer, a child process started with a quoted path that holds
// blanks and Japanese characters, and clipboard data exchanged between two
// processes. The same source runs headless (tests) and as a Windows program.
#pragma once

#include <string>
#include <vector>

#include "forms/forms.h"

// The registered clipboard format the demo exchanges.
inline constexpr char kDemoClipboardFormat[] = "K318DemoData";

// The folder of a Shift-JIS path, with its separator (a trail byte 0x5C of a
// double-byte character is not a separator).
std::string FolderOfSjisPath(const std::string& path);
// The platform's path separator as a text.
std::string PathSeparator();
// Whole-file helpers on Shift-JIS paths for the demo's small files.
bool WriteDemoFile(const std::string& sjis_path, const std::string& bytes);
bool ReadDemoFile(const std::string& sjis_path, std::string& bytes);
void DeleteDemoFile(const std::string& sjis_path);

// Puts text on the clipboard as kDemoClipboardFormat.
void PutDemoClipboard(const std::string& text);
// Reads kDemoClipboardFormat the way a reader of foreign data does: nested
// open, handle, block size, lock, copy, unlock, close. False when absent.
bool GetDemoClipboard(std::string& text);

class TDemoForm : public TForm {
 public:
  TDemoForm();

  TLabel Label1{this};
  TEdit Edit1{this};
  TComboBox ComboBox1{this};
  TRadioButton RadioButton1{this};
  TRadioButton RadioButton2{this};
  TCheckBox CheckBox1{this};
  TGroupBox GroupBox1{this};
  TCheckBox CheckBox2{&GroupBox1};
  TCheckBox CheckBox3{&GroupBox1};
  TMemo Memo1{this};
  TLabel Label2{this};
  TLabel Label3{this};
  TButton Button3{this};
  TEdit Edit2{this};
  TButton Button4{this};
  TButton Button5{this};
  TButton Button6{this};
  TPanel Panel1{this};
  TButton Button1{&Panel1};
  TButton Button2{&Panel1};
  TOpenDialog OpenDialog1{this};
  TTimer Timer1{this};

  int ticks = 0;
  bool ok_pressed = false;
  std::vector<std::string> child_arguments;  // what the last child received

  // The child's output file and the path handed to it as one argument.
  std::string ChildOutputPath() const;
  std::string ChildArgumentPath() const;
  ProcessCommand ChildCommand() const;

 private:
  void FormShow();
  void ComboBox1Change();
  void CheckBox1Click();
  void Timer1Timer();
  void Button1Click();
  void Button3Click();
  void Button4Click();
  void Button5Click();
  void Button6Click();
};

// The child mode: a small form that, once its loop runs, writes each of its
// arguments as one line to the output file and closes.
class TDemoChildForm : public TForm {
 public:
  TDemoChildForm(std::string output, std::vector<std::string> arguments);
  TLabel Label1{this};
  TTimer Timer1{this};

 private:
  std::string output_;
  std::vector<std::string> arguments_;
};

// Runs the demo program with Application's arguments:
//   (none)             the demo form
//   /child OUT ARG...  writes ARG... one a line (CR LF) into OUT
//   /put TEXT          puts TEXT on the clipboard
//   /get OUT           writes the clipboard's demo data into OUT
//   /hold              keeps an off-screen window open until closed
int RunDemoProgram();
