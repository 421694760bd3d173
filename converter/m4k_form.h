// The window of m4k: one conversion per run. Run by a person, it shows at
// the bottom left of the screen, converts once after a 100 ms timer, and
// then shows the report of what it read (the counts of each kind) for two
// seconds, or until Enter or Escape, before it closes. Started by k318
// ("/q"), it converts without any window: k318's own window or Jw_cad's stays
// in front, and nothing flashes on the screen.
//
// Command line (common/converter_command_line.h): "/1" <output> <JWS file>
// converts a JWS figure file; "/2" <output> converts the figure Jw_cad put on
// the clipboard ("Jw_win"). The output must end ".txt", ".dat", ".tmp" or
// ".out". The output is replaced
// only by a whole converted figure; a run that converts nothing leaves it as
// it was.
//
// A run that writes no output says why: in a message box (on the headless
// backend, in its list of shown messages), and with exit status 1, or 2
// when the clipboard's owner did not give its data in time (a second run
// takes them: see clipboard_take.h). A last argument "/q" keeps the box
// away: k318 passes it, as it reports a missing figure itself.
//
// "/r" alone is the request that outlives a run whose clipboard owner did
// not answer (m4k_main.cpp); no window is shown for it.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "common/converter_command_line.h"
#include "converter/jclfunit.h"
#include "converter/jwsunit.h"
#include "forms/forms.h"

// Both programs name their window TForm1, as the Jw_cad tools they stand
// in for did. A target must hold one of them: every file that includes
// this header needs m4k_converter_form_linked, which only this program's form defines, and
// the two forms' members collide when both are linked.
extern const int m4k_converter_form_linked;
inline const int* const kThisProgramsForm = &m4k_converter_form_linked;

class TForm1 : public TForm {
 public:
  TForm1();

  // Controls, declared after the form that owns them. Button2 comes before
  // Memo1 so that it lies above the memo's upper right corner.
  TPanel Panel1{this};
  TButton Button1{&Panel1};
  TEdit Edit1{&Panel1};
  TButton Button2{this};
  TMemo Memo1{this};
  TOpenDialog OpenDialog1{this};
  TTimer Timer1{this};
  // Takes Enter and Escape while the report shows, and closes the window;
  // of no size, so never seen.
  TButton CloseKey{this};

  void FormShow();
  void FormClose();
  void Timer1Timer();
  void Button1Click();
  void Button2Click();
  void ConvertJwsFile(const std::filesystem::path& source);
  // The run of "/q": the conversion of FormShow and Timer1Timer without
  // showing the window.
  void RunWithoutWindow();

  std::filesystem::path folder;       // the converter's own folder
  std::string output_path;            // argument 2, Shift-JIS
  std::filesystem::path output_file;  // argument 2 as the system gave it
  // Why no output was written (Shift-JIS), empty after a conversion.
  std::string failure;
  bool output_written = false;  // a conversion replaced the output
  bool quiet = false;           // "/q" given: no message box
  bool owner_silent = false;    // the clipboard's owner did not answer in time
  // A clipboard request still waits on its owner on a worker thread: the
  // program must end without tearing down what that thread may touch.
  bool request_left_running = false;
  int ExitCode() const {
    if (failure.empty()) return 0;
    return owner_silent ? m4k_command::kExitOwnerSilent : 1;
  }
  std::unique_ptr<TJwsData> jws_data;
  std::unique_ptr<TJcfData> jcf_data;
  unsigned format_data_object = 0;
  unsigned format_jw_win = 0;
  unsigned format_ole_private = 0;

 private:
  // The start of a run, as FormShow does it: reads the arguments and deletes
  // an old output. False when there is nothing to convert (the reason given).
  bool PrepareRun();
  // The conversion the arguments ask for, as Timer1Timer does it.
  void ConvertOnce();
  // The conversion of "/2": the Jw_win block through a scratch file.
  void ConvertClipboard();
  void ReportFigure(const JwFigure& figure);
  // Notes the reason a run wrote nothing and, unless quiet, shows it.
  void Fail(const std::string& reason);

  bool converted_ = false;  // the run's conversion is done; the report shows
};

// The window's outer height in pixels (its width is 327).
inline constexpr int kWindowHeight = 190;
// How long a person sees the report before the window closes.
inline constexpr unsigned kReportShownMs = 2000;

// Runs the program's one conversion: with "/q" without a window, else in the
// window's message loop (Application->Run).
void RunConverter(TForm1& form);

// True when the path's extension, in any case, is one of the four that an
// output file may have.
bool IsAllowedOutputPath(const std::string& sjis_path);
// The extension of a Shift-JIS path, lower-cased ASCII, with its dot.
std::string LowerExtension(const std::string& sjis_path);
