#include "converter/m4k_form.h"

#include <algorithm>
#include <exception>
#include <string_view>

#include "common/converter_command_line.h"
#include "common/file_io.h"
#include "common/numtext.h"
#include "common/sjis.h"
#include "converter/clipboard_take.h"
#include "converter/clipboards.h"
#include "converter/figure_list_writer.h"
#include "converter/m4k_texts.h"

const int m4k_converter_form_linked = 1;

namespace {

constexpr const char* kScratchFileName = "prev.1";

int ArgumentCount() {
  const int count = Application->ParamCount();
  const bool quiet = count >= 1 && Application->ParamStr(count) == m4k_command::kQuietSwitch;
  return quiet ? count - 1 : count;
}

std::string Number(std::size_t n) {
  return std::to_string(n);
}

// Removes a file when it goes out of scope, however the scope is left.
struct RemovedAtExit {
  const std::filesystem::path& path;
  ~RemovedAtExit() { DeleteFileAt(path); }
};

}  // namespace

std::string LowerExtension(const std::string& sjis_path) {
  // Walk by characters: the second byte of a double-byte character may look
  // like a separator or a dot.
  std::size_t dot = std::string::npos;
  for (std::size_t i = 0; i < sjis_path.size(); ++i) {
    const auto c = static_cast<unsigned char>(sjis_path[i]);
    if (IsLeadByte(c)) {
      ++i;
    } else if (c == '\\' || c == '/' || c == ':') {
      dot = std::string::npos;
    } else if (c == '.') {
      dot = i;
    }
  }
  if (dot == std::string::npos) return "";
  return LowerAsciiLetters(std::string_view(sjis_path).substr(dot));
}

bool IsAllowedOutputPath(const std::string& sjis_path) {
  const std::string ext = LowerExtension(sjis_path);
  return std::ranges::find(m4k_command::kOutputExtensions, ext) !=
         m4k_command::kOutputExtensions.end();
}

TForm1::TForm1() {
  Name = "Form1";
  SetCaption("m4k");
  // Tall enough for the memo to show the report's eight lines at once, with
  // its horizontal scroll bar: a person reads them before the window closes.
  SetBounds(0, 0, 327, kWindowHeight);
  SetColor(clBtnFace);
  TFont font;
  font.Name = m4k_texts::kFontName;
  font.Height = 12;
  font.Charset = SHIFTJIS_CHARSET_;
  SetFont(font);

  Panel1.Name = "Panel1";
  Panel1.SetCaption("");
  Panel1.SetHeight(27);
  Panel1.SetAlign(TAlign::alBottom);
  Button1.Name = "Button1";
  Button1.SetCaption(m4k_texts::kBrowseCaption);
  Button1.SetBounds(0, 0, 57, 25);
  Button1.OnClick = [this](TButton&) { Button1Click(); };
  Edit1.Name = "Edit1";
  Edit1.SetBounds(64, 5, 233, 20);
  Edit1.SetText("Edit1");

  Button2.Name = "Button2";
  Button2.SetCaption(m4k_texts::kReimportCaption);
  Button2.SetBounds(232, 0, 59, 25);
  Button2.OnClick = [this](TButton&) { Button2Click(); };

  Memo1.Name = "Memo1";
  Memo1.SetAlign(TAlign::alClient);
  Memo1.SetScrollBars(TScrollStyle::ssBoth);
  Memo1.Lines()->Add("Memo1");

  OpenDialog1.Filter = "JWS Files (*.jws)|*.jws";
  OpenDialog1.DefaultExt = "jws";

  Timer1.SetEnabled(false);
  Timer1.OnTimer = [this](TTimer&) { Timer1Timer(); };

  CloseKey.Name = "CloseKey";
  CloseKey.SetCaption("");
  // A button of no size: no one sees or tabs to it, but as the default and
  // cancel button it takes Enter and Escape wherever the focus is.
  CloseKey.SetBounds(0, 0, 0, 0);
  CloseKey.SetTabStop(false);
  CloseKey.SetDefault(true);
  CloseKey.SetCancel(true);
  CloseKey.OnClick = [this](TButton&) {
    if (converted_) Close();
  };

  OnShow = [this](TForm&) { FormShow(); };
  OnClose = [this](TForm&) { FormClose(); };
}

void TForm1::FormShow() {
  SetLeft(0);
  SetTop(Screen->Height() - Height());
  if (!PrepareRun()) {
    Close();
    return;
  }
  Timer1.SetInterval(100);
  Timer1.SetEnabled(true);
}

bool TForm1::PrepareRun() {
  jcf_data = std::make_unique<TJcfData>();
  jws_data = std::make_unique<TJwsData>();
  folder = Application->ExePath().parent_path();
  output_path.clear();
  output_file.clear();
  Edit1.SetText("");
  Memo1.Lines()->Clear();
  failure.clear();
  output_written = false;
  owner_silent = false;
  quiet = Application->ParamCount() >= 1 &&
          Application->ParamStr(Application->ParamCount()) == m4k_command::kQuietSwitch;

  converted_ = false;
  if (ArgumentCount() < 2) {
    // Only a person starts m4k this way (k318 always passes the output and
    // the JWS file): say how it is used rather than vanish without a word.
    Fail(m4k_texts::kUsageMessage);
    return false;
  }
  output_path = Application->ParamStr(2);
  output_file = Application->ParamPath(2);
  if (!IsAllowedOutputPath(output_path)) {
    Fail(m4k_texts::kBadOutputExtension + output_path);
    output_path.clear();
    output_file.clear();
    return false;
  }
  // The output is left alone until a conversion has written its whole
  // replacement (the writer renames it over the output): a run that
  // converts nothing keeps the file that was there. k318 deletes its own
  // outputs before it starts m4k, so there a missing file still means
  // failure.
  return true;
}

void TForm1::Timer1Timer() {
  Timer1.SetEnabled(false);
  if (!converted_) {
    ConvertOnce();
    converted_ = true;
    // A person sees what was converted before the window goes.
    if (failure.empty()) {
      Timer1.SetInterval(kReportShownMs);
      Timer1.SetEnabled(true);
      return;
    }
  }
  Close();
}

void TForm1::RunWithoutWindow() {
  if (PrepareRun()) ConvertOnce();
  converted_ = true;
  FormClose();
}

void RunConverter(TForm1& form) {
  const int count = Application->ParamCount();
  if (count >= 1 && Application->ParamStr(count) == m4k_command::kQuietSwitch) {
    form.RunWithoutWindow();
  } else {
    Application->Run();
  }
}

void TForm1::ConvertOnce() {
  try {
    const std::string mode = Application->ParamStr(1);
    if (mode == m4k_command::kJwsFileMode) {
      // The file named by the argument itself, whatever the edit box can show.
      if (ArgumentCount() == 3) {
        Edit1.SetText(Application->ParamStr(3));
        ConvertJwsFile(Application->ParamPath(3));
      } else {
        Fail(m4k_texts::kJwsArguments);
      }
    } else if (mode == m4k_command::kClipboardMode) {
      ConvertClipboard();
    } else {
      Fail(m4k_texts::kUnknownMode + mode);
    }
  } catch (const EClipboardError&) {
    Fail(m4k_texts::kClipboardBusy);
  } catch (const std::exception&) {
    // Each event handler is where an error of its work stops (no memory):
    // nothing leaves the message loop. The output stays as it was (k318,
    // which deletes its own before starting m4k, sees none), and m4k closes
    // as after any run.
    Fail(m4k_texts::kFailed);
  }
  // A conversion that got through without an error but left no file.
  if (failure.empty() && !output_written) Fail(m4k_texts::kNotWritten + output_path);
}

void TForm1::ReportFigure(const JwFigure& figure) {
  const JwEntityLists& e = figure.entities;
  TMemoLines& lines = *Memo1.Lines();
  lines.Add(" (V" + std::to_string(figure.version) + ")");
  lines.Add(m4k_texts::kLinesLabel + Number(e.lines.size()));
  lines.Add(m4k_texts::kArcsLabel + Number(e.arcs.size()));
  lines.Add(m4k_texts::kPointsLabel + Number(e.points.size()));
  lines.Add(m4k_texts::kTextsLabel + Number(e.texts.size()));
  lines.Add(m4k_texts::kDimensionsLabel + Number(e.dimensions.size()));
  lines.Add(m4k_texts::kSolidsLabel + Number(e.solids.size()));
  lines.Add(m4k_texts::kBlocksLabel + Number(e.block_refs.size()));
}

void TForm1::Fail(const std::string& reason) {
  if (!failure.empty()) return;  // the first reason is the one that counts
  failure = reason;
  if (!quiet) ShowMessage(reason);
}

void TForm1::ConvertJwsFile(const std::filesystem::path& path) {
  if (!jws_data) return;
  const std::string name = PathToSjis(path);
  if (LowerExtension(name) != ".jws") return Fail(m4k_texts::kNotJwsName + name);
  if (!FileExists(path)) return Fail(m4k_texts::kNoSuchFile + name);
  if (!TJwsData::IsJwsFile(path)) return Fail(m4k_texts::kNotJwsFile + name);
  // What was read before an error is converted all the same.
  jws_data->LoadFromFile(path);
  Memo1.Lines()->Clear();
  ReportFigure(jws_data->figure);
  if (!output_file.empty() && WriteFigureList(*jws_data, output_file)) output_written = true;
}

void TForm1::Button1Click() {
  // A person who takes over keeps the window until closing it.
  if (converted_) Timer1.SetEnabled(false);
  try {
    if (!OpenDialog1.Execute()) return;
    Edit1.SetText(OpenDialog1.FileName);
    ConvertJwsFile(SjisToPath(OpenDialog1.FileName));
  } catch (const std::exception&) {
    // As in Timer1Timer: the memo keeps what it showed and no output file
    // is written.
  }
}

void TForm1::Button2Click() {
  if (converted_) Timer1.SetEnabled(false);
  try {
    ConvertClipboard();
  } catch (const std::exception&) {
    // As in Timer1Timer: with the clipboard held by another program, or a
    // failed conversion, the memo shows how far it got and no output file
    // is written.
  }
}

void TForm1::ConvertClipboard() {
  format_data_object = format_jw_win = format_ole_private = 0;
  TMemoLines& lines = *Memo1.Lines();
  lines.Clear();
  if (!jcf_data) return;
  const std::filesystem::path scratch = folder / kScratchFileName;
  const int count = ClipboardFormatCount();
  lines.Add(std::to_string(count));
  if (count < 3) return Fail(m4k_texts::kNoClipboardFigure);
  format_data_object = RegisterFormat("DataObject");
  format_jw_win = RegisterFormat("Jw_win");
  format_ole_private = RegisterFormat("Ole Private Data");
  for (unsigned format : {format_data_object, format_jw_win, format_ole_private}) {
    lines.Add(std::to_string(format));
  }
  if (format_data_object == 0 || format_jw_win == 0 || format_ole_private == 0) {
    return Fail(m4k_texts::kNoClipboardFigure);
  }
  // Past this point the scratch file may exist.
  const RemovedAtExit scratch_removal{scratch};
  // The figure's block first, then the sizes for the report: an owner that
  // renders the figure but never the other formats still gives a figure.
  const std::vector<unsigned> reported = {format_data_object, format_jw_win, format_ole_private};
  const ClipboardTake take =
      TakeClipboardFigure(format_jw_win, reported, scratch, kOwnerAnswerTime, kReportSizesTime);
  if (take.request_left_running) request_left_running = true;
  for (std::size_t i = 0; i < take.sizes.size(); ++i) {
    const ClipboardDataInfo& info = take.sizes[i];
    if (info.handle != 0 && info.size > 0) {
      lines.Add(std::to_string(reported[i]) + " S:" + std::to_string(info.size));
    }
  }
  if (take.outcome == ClipboardTakeOutcome::kBusy) throw EClipboardError("Cannot open clipboard");
  if (take.outcome == ClipboardTakeOutcome::kOwnerSilent) {
    // The owner (Jw_cad, waiting for the batch that started us) cannot
    // answer now. A request of a program of its own waits on, so that the
    // data are on the clipboard once the owner handles messages again and
    // the next run takes them.
    ProcessCommand request;
    request.native_argv = {Application->ExePath(), m4k_command::kRenderRequestSwitch};
    StartDetachedProcess(request);
    owner_silent = true;
    return Fail(m4k_texts::kOwnerSilent);
  }
  if (!FileExists(scratch)) return Fail(m4k_texts::kNoClipboardFigure);
  if (!TJcfData::IsClipboardFile(scratch)) return Fail(m4k_texts::kUnreadableClipboard);
  jcf_data->LoadFromFile(scratch);
  ReportFigure(jcf_data->figure);
  if (!output_file.empty() && WriteFigureList(*jcf_data, output_file)) output_written = true;
}

void TForm1::FormClose() {
  if (jws_data) jws_data->ReleaseData();
  if (jcf_data) jcf_data->ReleaseData();
  jws_data.reset();
  jcf_data.reset();
}
