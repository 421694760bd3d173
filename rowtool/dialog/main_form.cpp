#include "rowtool/dialog/main_form.h"

#include <cmath>
#include <new>
#include <span>
#include <string>

#include "common/numtext.h"
#include "common/sjis.h"
#include "rowtool/dialog/dialog_texts.h"
#include "rowtool/dialog/option_controls.h"
#include "rowtool/dialog/pattern_columns.h"
#include "rowtool/dialog/row_option_texts.h"
#include "rowtool/dialog/typed_number.h"
#include "rowtool/figure/converter_command.h"
#include "rowtool/figure/figure_scale.h"
#include "rowtool/layout/placement.h"
#include "rowtool/run/clipboard_figure.h"
#include "rowtool/run/drawing_run.h"
#include "rowtool/run/memory_reply.h"
#include "rowtool/run/registration.h"
#include "rowtool/run/run_mode.h"
#include "rowtool/run/run_reply.h"

const int k318_settings_form_linked = 1;

namespace dt = dialog_texts;
namespace pc = pattern_columns;
namespace ot = row_option_texts;

namespace {

// Jw_cad waits while a drawing run works; a row that would take it long to
// load is drawn only when the user says so.
bool AskBeforeLargeRow(const RowSize& size) {
  return AskYesNo(LargeRowQuestion(size.copies, size.bytes));
}

// The row's number stands level with its radio button's circle.
constexpr int kNumberDrop = 7;
constexpr std::size_t kSizeMaxLength = 8;
constexpr TColor kHelpColour = 16051131;  // red 187, green 235, blue 244
constexpr double kSizeEpsilon = 1e-8;
// The picture of the current pattern, below the controls of the old window.
constexpr int kFormHeight = 354;
constexpr int kPictureTop = kFormHeight;
constexpr int kPictureHeight = 150;
// The window ends a margin right of the last column (the orientation list,
// right of the help text and the group box, where the window grew for it).
constexpr int kClientWidth = pc::kColumns.back().left + pc::kColumns.back().width + 8;

std::string Str(std::string_view text) {
  return std::string(text);
}

void FillList(TComboBox& box, std::span<const std::string_view> items) {
  box.ClearItems();
  for (std::string_view item : items) box.AddItem(Str(item));
}

bool IsCountLayout(int layout) {
  return layout == kLayoutCount || layout == kLayoutCountEndsOpen;
}

SpacingCheck ReadRowSpacing(const PatternRow& row, double& spacing) {
  return ReadLayoutSpacing(row.ComboBoxA.ItemIndex(), row.EditD.Text(), spacing);
}

// Width and height of this or less are "no figure": stored as 1.
double StoredSize(double value) {
  return value <= kSizeEpsilon ? 1.0 : value;
}

// A size as its box can show it whole: two decimals, fewer when the number
// is long, more when two would show a figure smaller than 0.01 as "0".
std::string SizeText(double value) {
  std::string text = RealToShortText(2, value);
  for (int decimals = 1; text.size() > kSizeMaxLength && decimals >= 0; --decimals) {
    text = RealToShortText(decimals, value);
  }
  for (int decimals = 3;
       text == "0" && value > 0.0 && decimals <= static_cast<int>(kSizeMaxLength) - 2; ++decimals) {
    text = RealToShortText(decimals, value);
  }
  return text;
}

}  // namespace

PatternRow::PatternRow(TWinControl* parent)
    : RadioButton(parent),
      ComboBoxZ(parent),
      EditW(parent),
      EditH(parent),
      ComboBoxA(parent),
      EditD(parent),
      ComboBoxB(parent),
      ComboBoxU(parent),
      ComboBoxC(parent),
      ComboBoxD(parent),
      ComboBoxO(parent),
      ButtonDetail(parent) {}

TControl& PatternRow::Column(std::size_t c) {
  TControl* const controls[] = {&RadioButton, &ComboBoxZ, &EditW,     &EditH,
                                &ComboBoxA,   &EditD,     &ComboBoxB, &ComboBoxU,
                                &ComboBoxC,   &ComboBoxD, &ComboBoxO, &ButtonDetail};
  static_assert(sizeof controls / sizeof controls[0] == pc::kColumns.size());
  return *controls[c];
}

TForm1::TForm1() {
  Name = "Form1";
  SetCaption(Str(dt::kFormCaption));
  SetBorderStyle(TFormBorderStyle::bsSingle);
  SetBorderIcons(biSystemMenu | biMinimize);
  SetColor(clWhite);
  SetFont(TFont{Str(dt::kFontName), 13, SHIFTJIS_CHARSET_, clBlack});
  SetClientSize(kClientWidth, kFormHeight + kPictureHeight + 8);
  SetUpControls();
  OnShow = [this](TForm&) { FormShow(); };
  OnClose = [this](TForm&) { FormClose(); };
}

TForm1::~TForm1() = default;

void TForm1::SetUpControls() {
  for (int i = 1; i <= kPatternCount; ++i) {
    PatternRow* row = &Row(i);
    const std::string n = std::to_string(i);
    const int y = pc::RowTop(i);
    for (std::size_t c = 0; c < pc::kColumns.size(); ++c) {
      const pc::PatternColumn& column = pc::kColumns[c];
      TControl& control = row->Column(c);
      control.Name = std::string(column.name) + n;
      const int drop = column.kind == pc::ColumnKind::kRadioButton ? pc::kRadioDrop : 0;
      control.SetBounds(column.left, y + drop, column.width, pc::kRowHeight);
      if (column.kind == pc::ColumnKind::kList) {
        FillList(static_cast<TComboBox&>(control), column.items);
      }
    }
    row->RadioButton.SetCaption(Str(dt::kRadioCaption));

    row->ComboBoxZ.SetEnabled(false);
    row->ComboBoxZ.SetImeDisabled(true);
    row->ComboBoxZ.OnChange = [this](TComboBox& box) { ComboBoxZ1Change(box); };

    for (TEdit* edit : {&row->EditW, &row->EditH}) {
      edit->SetReadOnly(true);
      edit->SetMaxLength(static_cast<int>(kSizeMaxLength));
      edit->SetImeDisabled(true);
    }
    row->EditD.SetMaxLength(static_cast<int>(kSizeMaxLength));
    row->EditD.SetImeDisabled(true);

    // Any change of the row the picture shows draws it again.
    row->RadioButton.OnClick = [this](TRadioButton&) { RedrawPicture(); };
    for (TEdit* edit : {&row->EditW, &row->EditH, &row->EditD}) {
      edit->OnChange = [this](TEdit&) { RedrawPicture(); };
    }
    for (TComboBox* box : {&row->ComboBoxA, &row->ComboBoxB, &row->ComboBoxU, &row->ComboBoxC,
                           &row->ComboBoxD, &row->ComboBoxO}) {
      box->OnChange = [this](TComboBox&) { RedrawPicture(); };
    }
    row->ButtonDetail.SetCaption(Str(option_controls::kDetailsButton));
    row->ButtonDetail.OnClick = [this, i](TButton&) { ButtonDetailClick(i); };
  }

  Edit1.Name = "Edit1";
  Edit1.SetBounds(32, 320, 489, pc::kRowHeight);
  Edit1.SetReadOnly(true);

  Button3.Name = "Button3";
  Button3.SetBounds(520, 320, 57, 25);
  Button3.SetCaption(Str(dt::kButton3Caption));
  Button3.OnClick = [this](TButton&) { Button3Click(); };

  Memo1.Name = "Memo1";
  Memo1.SetBounds(584, 16, 265, 137);
  Memo1.SetReadOnly(true);
  Memo1.SetColor(kHelpColour);
  Memo1.SetScrollBars(TScrollStyle::ssVertical);
  Memo1.SetWordWrap(false);
  Memo1.SetTabStop(false);
  std::vector<std::string> help;
  for (std::string_view line : dt::kHelpLines) help.emplace_back(line);
  Memo1.Lines()->Assign(help);

  Button1.Name = "Button1";
  Button1.SetBounds(584, 320, 121, 25);
  Button1.SetCaption(Str(dt::kButton1Caption));
  Button1.SetDefault(true);
  Button1.OnClick = [this](TButton&) { Button1Click(); };

  Button2.Name = "Button2";
  Button2.SetBounds(720, 320, 121, 25);
  Button2.SetCaption(Str(dt::kButton2Caption));
  Button2.SetCancel(true);
  Button2.OnClick = [this](TButton&) { Button2Click(); };

  GroupBox1.Name = "GroupBox1";
  GroupBox1.SetBounds(584, 160, 265, 153);
  GroupBox1.SetCaption(Str(dt::kGroupCaption));

  const auto set_up_check = [](TCheckBox& box, const char* name, int top,
                               std::string_view caption) {
    box.Name = name;
    box.SetBounds(16, top, 233, 17);
    box.SetCaption(Str(caption));
  };
  set_up_check(CheckBox1, "CheckBox1", 24, dt::kCheckBox1Caption);
  CheckBox1.OnClick = [this](TCheckBox&) { CheckBox1Click(); };
  set_up_check(CheckBox2, "CheckBox2", 48, dt::kCheckBox2Caption);
  CheckBox2.OnClick = [this](TCheckBox&) { CheckBox2Click(); };

  Button4.Name = "Button4";
  Button4.SetBounds(16, 72, 233, 25);
  Button4.SetCaption(Str(dt::kButton4Caption));
  Button4.OnClick = [this](TButton&) { Button4Click(); };

  set_up_check(CheckBox3, "CheckBox3", 104, dt::kCheckBox3Caption);
  set_up_check(CheckBox4, "CheckBox4", 128, dt::kCheckBox4Caption);

  // Labels take no focus; made last, they lie beneath the other controls.
  // The title of each column that has one, centred over it: Label1 over
  // the figure kinds, then the others in the table's order.
  std::size_t title_count = 0;
  for (const pc::PatternColumn& column : pc::kColumns) {
    if (column.title.empty()) continue;
    TLabel& title = title_count == 0 ? Label1 : ColumnTitles[title_count - 1];
    title.Name = title_count == 0 ? "Label1" : "LabelColumn" + std::to_string(title_count + 1);
    title.SetLeft(pc::TitleLeft(column));
    title.SetTop(pc::kTitleTop);
    title.SetCaption(Str(column.title));
    ++title_count;
  }

  LabelU.Name = "LabelU";
  LabelU.SetLeft(592);
  LabelU.SetTop(0);
  LabelU.SetCaption(Str(dt::kUnitUnset));

  Label2.Name = "Label2";
  Label2.SetLeft(8);
  Label2.SetTop(304);
  Label2.SetCaption(Str(dt::kLabel2Caption));

  LabelJwsMissing.Name = "LabelJwsMissing";
  LabelJwsMissing.SetLeft(144);
  LabelJwsMissing.SetTop(304);
  LabelJwsMissing.SetCaption(Str(dt::kJwsFileMissing));
  LabelJwsMissing.SetVisible(false);

  for (int i = 1; i <= kPatternCount; ++i) {
    TLabel& number = RowNumbers[static_cast<std::size_t>(i - 1)];
    number.Name = "LabelRow" + std::to_string(i);
    // Ends at one place whatever its digits: "10" to "12" stay clear of
    // their radio buttons as "1" does.
    const std::string text = std::to_string(i);
    number.SetLeft(pc::kRowNumberRight - pc::TextWidth(text));
    number.SetTop(pc::RowTop(i) + kNumberDrop);
    number.SetCaption(text);
  }

  PaintBox1.Name = "PaintBox1";
  PaintBox1.SetBounds(8, kPictureTop, 841, kPictureHeight);

  OpenDialog1.Filter = Str(dt::kOpenDialogFilter);
  OpenDialog1.Options = ofHideReadOnly | ofPathMustExist | ofFileMustExist | ofEnableSizing;
}

// ------------------------------------------------------------ start-up

void TForm1::FormShow() {
  ResetExchange(exchange_);
  paths_ = MakeToolPaths(Application->ExePath());
  run_mode_ = RunModeFromArgument(Application->ParamCount() >= 1 ? Application->ParamStr(1) : "");
  run_.repeat = RepeatFromArgument(Application->ParamCount() >= 2 ? Application->ParamStr(2) : "");

  // A missing or unreadable exchange file leaves the defaults: every job
  // still runs. A drawing or registration that runs out of memory, in the
  // reading too, frees what the run holds and tells Jw_cad so instead of
  // ending the program.
  const auto free_run_memory = [this] {
    ReleaseExchange(exchange_);
    run_ = {};
  };
  switch (run_mode_) {
    case kRunModeTwoPoints:
    case kRunModePolyline:
      Minimize();
      RunAnsweringOutOfMemory(
          paths_.exchange_file,
          [this] {
            exchange_.keep_entities = false;  // the selection plays no part in a row
            ReadExchangeFile(exchange_, paths_.exchange_file);
            DrawRun(run_mode_, exchange_, settings_, run_, paths_, AskBeforeLargeRow);
          },
          free_run_memory);
      Close();
      break;
    case kRunModeRegister:
      Minimize();
      RunAnsweringOutOfMemory(
          paths_.exchange_file,
          [this] {
            // Read in parts: a selection of any size is never held whole.
            RegistrationRun(SelectionOfExchangeFile(paths_.exchange_file), settings_, paths_);
          },
          free_run_memory);
      Close();
      break;
    case kRunModePath:
      Minimize();
      RunAnsweringOutOfMemory(
          paths_.exchange_file,
          [this] {
            ReadExchangeFile(exchange_, paths_.exchange_file);  // the selection is the path
            DrawRun(run_mode_, exchange_, settings_, run_, paths_, AskBeforeLargeRow);
          },
          free_run_memory);
      Close();
      break;
    case kRunModeClipboard:
      Minimize();
      RunAnsweringOutOfMemory(
          paths_.exchange_file,
          [this] {
            ReadExchangeFile(exchange_, paths_.exchange_file);  // "bz": sizes in paper mm
            ClipboardFigureRun(exchange_, settings_, paths_,
                               [this](const std::filesystem::path& out) {
                                 ProcessCommand command;
                                 command.native_argv = ClipboardConverterArgumentPaths(paths_, out);
                                 command.time_limit_ms = kClipboardConverterTimeLimitMs;
                                 const ProcessResult result = RunProcessAndWait(command);
                                 ClipboardConverterRun run;
                                 run.started = result.started;
                                 run.timed_out = result.timed_out;
                                 run.exit_code = result.exit_code;
                                 return run;
                               });
          },
          free_run_memory);
      Close();
      break;
    default:
      try {
        ReadExchangeFile(exchange_, paths_.exchange_file);
      } catch (const std::bad_alloc&) {
        ReleaseExchange(exchange_);  // the dialog opens with the defaults
      }
      ShowSettingsDialog();
      break;
  }
}

void TForm1::FormClose() {
  // Whatever closed the dialog, a figure not taken by OK is not kept.
  if (dialog_open_) DiscardPendingJwsFigure(paths_);
  ReleaseExchange(exchange_);
  ++release_count_;
}

// ------------------------------------------------------------ settings

void TForm1::LoadSettings() {
  ::LoadSettings(paths_.settings_file, settings_);
  Edit1.SetText(settings_.jws_file);
  ShowJwsFileState();
  // Through the boxes' own rule, in file order: with both flags set only
  // CheckBox2 stays checked (the loader has applied the same rule).
  CheckBox1.SetChecked(settings_.check_boxes.writing_layer_group);
  CheckBox2.SetChecked(settings_.check_boxes.writing_layer);
  CheckBox3.SetChecked(settings_.check_boxes.writing_colour);
  CheckBox4.SetChecked(settings_.check_boxes.writing_line_type);
}

void TForm1::FillPatternRows(double ws, double hs, double wj, double hj) {
  for (int i = 1; i <= kPatternCount; ++i) {
    PatternRow& row = Row(i);
    Pattern& p = settings_.patterns[static_cast<std::size_t>(i - 1)];
    row.RadioButton.SetChecked(false);
    if (i == settings_.current_pattern) {
      row.RadioButton.SetChecked(true);
      row.RadioButton.SetFocus();
    }
    FillList(row.ComboBoxZ, pc::kFigureItems);
    row.ComboBoxZ.SetItemIndex(p.figure_kind);
    row.ComboBoxZ.SetEnabled(true);
    if (p.figure_kind == kFigureSelected) {
      p.width = ws;
      p.height = hs;
    } else if (p.figure_kind == kFigureJws) {
      p.width = wj;
      p.height = hj;
    }
    ShowSize(i, {p.width, p.height});
    row.EditD.SetText(RealToGeneralText(p.spacing));
    row.ComboBoxA.SetItemIndex(p.layout);
    row.ComboBoxB.SetItemIndex(p.reference);
    row.ComboBoxU.SetItemIndex(p.upper_line);
    row.ComboBoxC.SetItemIndex(p.middle_line);
    row.ComboBoxD.SetItemIndex(p.lower_line);
    row.ComboBoxO.SetItemIndex(p.orientation);
    MarkDetails(i);
  }
}

void TForm1::ShowSize(int i, FigureSize size) {
  row_sizes_[static_cast<std::size_t>(i - 1)] = size;
  const bool none = size.width <= kSizeEpsilon && size.height <= kSizeEpsilon;
  Row(i).EditW.SetText(none ? std::string() : SizeText(size.width));
  Row(i).EditH.SetText(none ? std::string() : SizeText(size.height));
}

bool TForm1::CheckSpacings() {
  for (int i = 1; i <= kPatternCount; ++i) {
    TEdit& box = Row(i).EditD;
    double spacing = 0.0;
    const SpacingCheck check = ReadRowSpacing(Row(i), spacing);
    if (check == SpacingCheck::kOk) continue;
    const int layout = Row(i).ComboBoxA.ItemIndex();
    const bool count = IsCountLayout(layout);
    const bool largest_gap = layout == kLayoutLargestGap && check == SpacingCheck::kNotPositive;
    // As a Windows dialog answers a value it cannot take: say why, with
    // the warning icon, and put the user back in the box.
    std::string message = Str(dt::kSpacingPattern) + std::to_string(i) + Str(dt::kSpacingOpen);
    message += "\r\n";
    message += Str(dt::kSpacingQuoteOpen);
    message += box.Text();
    message += Str(dt::kSpacingQuoteClose);
    message += "\r\n";
    if (count) {
      message += Str(ot::kCountNotWhole);
    } else if (largest_gap) {
      message += Str(ot::kLargestGapNotPositive);
    } else {
      message +=
          Str(check == SpacingCheck::kNegative ? dt::kSpacingNegative : dt::kSpacingNotANumber);
    }
    message += "\r\n";
    const std::span<const std::string_view> hint = count         ? ot::kCountHint
                                                   : largest_gap ? ot::kLargestGapHint
                                                                 : dt::kSpacingHint;
    for (const std::string_view line : hint) {
      message += "\r\n";
      message += Str(line);
    }
    ShowWarning(message);
    box.SetFocus();
    return false;
  }
  return true;
}

void TForm1::Button1Click() {
  if (!CheckSpacings()) return;
  settings_.window_left = Left();
  settings_.window_top = Top();
  // The rows of the JWS figure store the size of the jws.txt that OK writes,
  // whatever they showed: the two must never disagree.
  const FigureSize jws =
      MeasureConvertedFigureFile(paths_.jws_figure_pending, OutputScale(exchange_));
  for (int i = 1; i <= kPatternCount; ++i) {
    PatternRow& row = Row(i);
    Pattern& p = settings_.patterns[static_cast<std::size_t>(i - 1)];
    if (row.RadioButton.Checked()) settings_.current_pattern = i;
    p.figure_kind = row.ComboBoxZ.ItemIndex();
    p.layout = row.ComboBoxA.ItemIndex();
    p.reference = row.ComboBoxB.ItemIndex();
    p.upper_line = row.ComboBoxU.ItemIndex();
    p.middle_line = row.ComboBoxC.ItemIndex();
    p.lower_line = row.ComboBoxD.ItemIndex();
    p.orientation = row.ComboBoxO.ItemIndex();
    const FigureSize shown = row_sizes_[static_cast<std::size_t>(i - 1)];
    const FigureSize size = p.figure_kind == kFigureJws && converted_while_open_ ? jws : shown;
    p.width = StoredSize(size.width);
    p.height = StoredSize(size.height);
    ReadRowSpacing(row, p.spacing);  // checked above
  }
  settings_.jws_file = Edit1.Text();
  settings_.check_boxes.writing_layer_group = CheckBox1.Checked();
  settings_.check_boxes.writing_layer = CheckBox2.Checked();
  settings_.check_boxes.writing_colour = CheckBox3.Checked();
  settings_.check_boxes.writing_line_type = CheckBox4.Checked();
  // The settings first: a new jws.txt with the old settings would stamp the
  // new figure at the old figure's spacing. Both are replaced under the lock
  // that drawing runs read them under.
  // Without the lock (another run holds it, or no lock file of its own can
  // be had) nothing is replaced: a drawing run could read them half done.
  const FileLock lock = LockToolFiles(paths_, LockMode::kExclusive);
  if (lock.state() != LockState::kHeld) {
    WriteReply(paths_.exchange_file, ReplyKind::kError,
               lock.busy() ? reply_texts::kFilesInUse : reply_texts::kFilesNotLockable);
  } else if (!SaveSettings(paths_.settings_file, settings_)) {
    WriteReply(paths_.exchange_file, ReplyKind::kError, reply_texts::kSettingsNotSaved);
  } else if (converted_while_open_ && !CommitPendingJwsFigure(paths_)) {
    WriteReply(paths_.exchange_file, ReplyKind::kError, reply_texts::kJwsFigureNotReplaced);
  }
  Close();
}

void TForm1::Button2Click() {
  Close();
}

void TForm1::CheckBox1Click() {
  if (CheckBox1.Checked()) CheckBox2.SetChecked(false);
}

void TForm1::CheckBox2Click() {
  if (CheckBox2.Checked()) CheckBox1.SetChecked(false);
}

void TForm1::Button4Click() {
  CheckBox1.SetChecked(false);
  CheckBox2.SetChecked(false);
  CheckBox3.SetChecked(false);
  CheckBox4.SetChecked(false);
}

// ------------------------------------------------------ figure sources

void TForm1::ShowSettingsDialog() {
  // One settings window per tool folder: a second one would convert into
  // the first one's pending figure and save over its settings. The second
  // brings the first to the front and ends, touching nothing.
  if (!ClaimSingleWindow(*this, SettingsWindowName(paths_))) {
    Close();
    return;
  }
  dialog_open_ = true;  // measuring the JWS figure already converts it
  LoadSettings();
  const FigureSize selected = MeasureFigure(kFigureSelected);
  const FigureSize jws = MeasureFigure(kFigureJws);
  PlaceWindow(settings_.window_left, settings_.window_top);
  LabelU.SetCaption(Str(exchange_.paper_size ? dt::kUnitPaper : dt::kUnitReal));
  if (exchange_.paper_size) {
    std::vector<std::string> help = Memo1.Lines()->ToVector();
    help[dt::kHelpUnitLine] = Str(dt::kHelpUnitPaper);
    Memo1.Lines()->Assign(help);
  }
  FillPatternRows(selected.width, selected.height, jws.width, jws.height);
  picture_ready_ = true;
  ReloadPicture();
}

Pattern TForm1::ShownPattern(int i) {
  PatternRow& row = Row(i);
  // The options the rows do not show draw as the row will be.
  const Pattern& stored = settings_.patterns[static_cast<std::size_t>(i - 1)];
  Pattern p = stored;
  p.figure_kind = row.ComboBoxZ.ItemIndex();
  p.width = row_sizes_[static_cast<std::size_t>(i - 1)].width;
  p.height = row_sizes_[static_cast<std::size_t>(i - 1)].height;
  p.layout = row.ComboBoxA.ItemIndex();
  ReadSpacing(row.EditD.Text(), p.spacing);  // what OK would refuse draws as 0
  p.reference = row.ComboBoxB.ItemIndex();
  p.upper_line = row.ComboBoxU.ItemIndex();
  p.middle_line = row.ComboBoxC.ItemIndex();
  p.lower_line = row.ComboBoxD.ItemIndex();
  // The picture's row runs left to right, where the three orientations draw
  // alike; it still takes the box, as OK saves it.
  p.orientation = row.ComboBoxO.ItemIndex();
  return p;
}

void TForm1::ReloadPicture() {
  for (const int kind : {kFigureSelected, kFigureJws}) {
    picture_figures_[static_cast<std::size_t>(kind)] =
        LoadPictureFigure(kind, ConversionPaths(), OutputScale(exchange_));
  }
  RedrawPicture();
}

const PictureFigure& TForm1::PictureFigureOf(const Pattern& pattern) const {
  static const PictureFigure kNoFigure{};
  return pattern.figure_kind == kFigureSelected || pattern.figure_kind == kFigureJws
             ? picture_figures_[static_cast<std::size_t>(pattern.figure_kind)]
             : kNoFigure;
}

void TForm1::RedrawPicture() {
  // Filling the rows changes every box; the picture is drawn once after.
  if (!picture_ready_) return;
  for (int i = 1; i <= kPatternCount; ++i) {
    if (!Row(i).RadioButton.Checked()) continue;
    const Pattern pattern = ShownPattern(i);
    // The posts and a sequence take the other rows as they are shown.
    std::array<Pattern, kPatternCount> shown;
    for (int j = 1; j <= kPatternCount; ++j)
      shown[static_cast<std::size_t>(j - 1)] = ShownPattern(j);
    PaintBox1.SetShapes(DrawPatternPicture(pattern, PictureFigureOf(pattern), PaintBox1.Width(),
                                           PaintBox1.Height(), {&shown, &picture_figures_})
                            .shapes);
    return;
  }
  PaintBox1.SetShapes({});
}

void TForm1::MarkDetails(int i) {
  const Pattern& p = settings_.patterns[static_cast<std::size_t>(i - 1)];
  Row(i).ButtonDetail.SetCaption(Str(OptionsAtDefaults(p) ? option_controls::kDetailsButton
                                                          : option_controls::kDetailsButtonSet));
}

void TForm1::ButtonDetailClick(int i) {
  if (!picture_ready_) return;  // the rows are not filled yet
  const Pattern shown = ShownPattern(i);
  // The picture's figures stay as loaded while the details show: this
  // window takes no input meanwhile. The posts and a sequence take the
  // other rows as they are shown.
  std::array<Pattern, kPatternCount> rows;
  for (int j = 1; j <= kPatternCount; ++j) rows[static_cast<std::size_t>(j - 1)] = ShownPattern(j);
  Details.Open(*this, i, shown, PictureFigureOf(shown), {&rows, &picture_figures_},
               [this, i](const Pattern& set) {
                 // The options only: the row's own boxes keep the rest, which OK reads.
                 Pattern& stored = settings_.patterns[static_cast<std::size_t>(i - 1)];
                 const Pattern row = stored;
                 stored = set;
                 stored.figure_kind = row.figure_kind;
                 stored.width = row.width;
                 stored.height = row.height;
                 stored.layout = row.layout;
                 stored.spacing = row.spacing;
                 stored.reference = row.reference;
                 stored.upper_line = row.upper_line;
                 stored.middle_line = row.middle_line;
                 stored.lower_line = row.lower_line;
                 stored.orientation = row.orientation;
                 MarkDetails(i);
                 RedrawPicture();
               });
}

// The stored place, unless that is no longer wholly on a monitor (one
// unplugged since, a smaller screen): a window nobody can see would keep
// Jw_cad waiting for ever. It then moves onto the nearest monitor.
// A window that has no place of its own yet (no settings file, or the
// defaults 0, 0 that registration writes before the window was ever closed
// by OK) opens in the middle of the work area, where a user looks first.
void TForm1::PlaceWindow(int left, int top) {
  const TRect stored{left, top, left + Width(), top + Height()};
  const TRect area = Screen->WorkAreaNear(stored);
  if (left == 0 && top == 0) {
    left = area.left + (area.right - area.left - Width()) / 2;
    top = area.top + (area.bottom - area.top - Height()) / 2;
  }
  const TRect placed = MoveInside({left, top, left + Width(), top + Height()}, area);
  SetLeft(placed.left);
  SetTop(placed.top);
}

void TForm1::ShowJwsFileState() {
  const std::string jws_file = Edit1.Text();
  LabelJwsMissing.SetVisible(jws_file != kClipboardSource && JwsFileMissing(jws_file));
}

ToolPaths TForm1::ConversionPaths() const {
  ToolPaths paths = paths_;
  if (dialog_open_) paths.jws_figure = paths_.jws_figure_pending;
  return paths;
}

void TForm1::RunConverter() {
  const std::string jws_file = Edit1.Text();
  const ToolPaths paths = ConversionPaths();
  converted_while_open_ = dialog_open_;
  // Taken from the clipboard (K318_CB), or from a file moved or renamed
  // since: no file to convert again, and the figure converted from it stays
  // the JWS figure until Browse chooses another.
  if (jws_file == kClipboardSource || JwsFileMissing(jws_file)) {
    if (dialog_open_) CopyJwsFigureToPending(paths_);
    return;
  }
  if (!PrepareConverterRun(paths, jws_file)) return;
  ProcessCommand command;
  command.native_argv = ConverterArgumentPaths(paths, jws_file);
  // Success shows only as jws.txt; the exit code tells nothing.
  RunProcessAndWait(command);
}

FigureSize TForm1::MeasureFigure(int kind) {
  // The JWS figure is measured in the units the dialog shows: real
  // millimetres, or paper millimetres of the writing layer group's scale.
  return ::MeasureFigure(
      kind, ConversionPaths(), [this] { RunConverter(); }, OutputScale(exchange_));
}

void TForm1::Button3Click() {
  const BrowseStart start = JwsBrowseStart(paths_, Edit1.Text());
  OpenDialog1.InitialDir = start.initial_dir;
  OpenDialog1.FileName = start.file_name;
  if (!OpenDialog1.Execute()) return;

  const std::string chosen = OpenDialog1.FileName;
  // The extension by the platform's path rules (a name that is only ".jws"
  // has none), where m4k's LowerExtension walks the Shift-JIS text; for the
  // names the dialog's filter offers both agree.
  if (LowerAsciiLetters(PathToSjis(SjisToPath(chosen).extension())) != ".jws") return;

  Edit1.SetText(chosen);
  ShowJwsFileState();
  const FigureSize size = MeasureFigure(kFigureJws);
  // Every row that shows the JWS figure now, as the user set it in this
  // dialog; OK takes figure kinds and sizes from the rows.
  for (int i = 1; i <= kPatternCount; ++i) {
    Pattern& p = settings_.patterns[static_cast<std::size_t>(i - 1)];
    if (Row(i).ComboBoxZ.ItemIndex() != kFigureJws) continue;
    p.width = size.width;
    p.height = size.height;
    ShowSize(i, size);
  }
  ReloadPicture();
}

void TForm1::ComboBoxZ1Change(TComboBox& box) {
  const int i = box.Name.size() > 9 ? TextToInt(std::string_view(box.Name).substr(9)) : 0;
  if (i < 1 || i > kPatternCount) return;
  FigureSize size;
  switch (box.ItemIndex()) {
    case kFigureSelected:
      size = MeasureFigure(kFigureSelected);
      break;
    case kFigureJws:
      size = MeasureFigure(kFigureJws);
      break;
    default:
      return;
  }
  // A figure that is not there (no JWS file chosen yet, no sel.txt) shows
  // no size rather than the size of the figure the row showed before.
  ShowSize(i, size);
  ReloadPicture();
}
