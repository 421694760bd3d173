#include "rowtool/dialog/preview_form.h"

#include <cmath>
#include <new>
#include <span>
#include <string_view>
#include <vector>

#include "common/file_lock.h"
#include "common/numtext.h"
#include "rowtool/dialog/dialog_texts.h"
#include "rowtool/dialog/pattern_columns.h"
#include "rowtool/dialog/preview_texts.h"
#include "rowtool/dialog/row_option_texts.h"
#include "rowtool/dialog/typed_number.h"
#include "rowtool/run/memory_reply.h"
#include "rowtool/run/run_mode.h"
#include "rowtool/run/run_reply.h"

namespace {

namespace dt = dialog_texts;
namespace ot = row_option_texts;
namespace pc = pattern_columns;
namespace vt = preview_texts;
namespace rt = reply_texts;

constexpr int kClientWidth = 860;
constexpr int kTitleTop = 8;
constexpr int kControlTop = 26;
constexpr int kRowHeight = 21;
constexpr int kPictureTop = 56;
constexpr int kPictureHeight = 400;
constexpr int kViewButtonsTop = kPictureTop + kPictureHeight + 6;
constexpr int kFactsTop = kViewButtonsTop + 32;
constexpr int kFactHeight = 18;
constexpr int kButtonsTop = kFactsTop + 4 * kFactHeight + 28;
constexpr int kClientHeight = kButtonsTop + 25 + 10;
constexpr double kZoomStep = 1.5;
constexpr double kWheelStep = 1.25;  // one notch of the wheel

std::string Str(std::string_view text) {
  return std::string(text);
}

void FillList(TComboBox& box, std::span<const std::string_view> items) {
  box.ClearItems();
  for (std::string_view item : items) box.AddItem(Str(item));
}

// The column of the settings window that a control of this window stands
// for: its list's items and its title.
const pc::PatternColumn& ColumnNamed(std::string_view name) {
  for (const pc::PatternColumn& column : pc::kColumns) {
    if (column.name == name) return column;
  }
  return pc::kColumns.front();
}

}  // namespace

TPreviewForm::TPreviewForm() {
  Name = "PreviewForm";
  SetCaption(Str(vt::kFormCaption));
  SetBorderStyle(TFormBorderStyle::bsSingle);
  SetBorderIcons(biSystemMenu);
  SetColor(clWhite);
  SetFont(TFont{Str(dialog_texts::kFontName), 13, SHIFTJIS_CHARSET_, clBlack});
  SetClientSize(kClientWidth, kClientHeight);
  SetUpControls();
  OnShow = [this](TForm&) { FormShow(); };
  OnClose = [this](TForm&) { FormClose(); };
}

TPreviewForm::~TPreviewForm() = default;

void TPreviewForm::SetUpControls() {
  struct Setting {
    TControl* control;
    const char* name;  // the control's, and the settings window's column
    int left;
    int width;
  };
  const Setting settings[] = {
      {&ComboBoxZ, "ComboBoxZ", 80, 96},  {&ComboBoxA, "ComboBoxA", 184, 96},
      {&EditD, "EditD", 288, 64},         {&ComboBoxB, "ComboBoxB", 360, 48},
      {&ComboBoxU, "ComboBoxU", 416, 57}, {&ComboBoxC, "ComboBoxC", 480, 57},
      {&ComboBoxD, "ComboBoxD", 544, 57}, {&ComboBoxO, "ComboBoxO", 608, 96},
  };
  ComboBoxP.Name = "ComboBoxP";
  ComboBoxP.SetBounds(8, kControlTop, 64, kRowHeight);
  for (int i = 1; i <= kPatternCount; ++i) ComboBoxP.AddItem(std::to_string(i));
  ComboBoxP.OnChange = [this](TComboBox&) { PatternChange(); };
  Titles[0].Name = "LabelPattern";
  Titles[0].SetLeft(8);
  Titles[0].SetTop(kTitleTop);
  Titles[0].SetCaption(Str(vt::kPatternTitle));

  std::size_t title = 1;
  for (const Setting& s : settings) {
    const pc::PatternColumn& column = ColumnNamed(s.name);
    s.control->Name = s.name;
    s.control->SetBounds(s.left, kControlTop, s.width, kRowHeight);
    if (column.kind == pc::ColumnKind::kList) {
      auto& box = static_cast<TComboBox&>(*s.control);
      FillList(box, column.items);
      box.OnChange = [this](TComboBox&) { SettingChange(); };
    }
    TLabel& label = Titles[title++];
    label.Name = std::string("LabelTitle") + s.name;
    label.SetLeft(s.left);
    label.SetTop(kTitleTop);
    label.SetCaption(Str(column.title));
  }
  EditD.SetMaxLength(8);
  EditD.SetImeDisabled(true);
  EditD.OnChange = [this](TEdit&) { SettingChange(); };

  ButtonDetails.Name = "ButtonDetails";
  ButtonDetails.SetBounds(720, kControlTop - 2, 89, 25);
  ButtonDetails.SetCaption(Str(vt::kDetailsCaption));
  ButtonDetails.SetEnabled(false);  // until a pattern is shown
  ButtonDetails.OnClick = [this](TButton&) { ButtonDetailsClick(); };

  PaintBox1.Name = "PaintBox1";
  PaintBox1.SetBounds(8, kPictureTop, kClientWidth - 16, kPictureHeight);
  // The wheel zooms about the pointer; a drag moves the picture with it.
  PaintBox1.OnMouseWheel = [this](TPaintBox&, int notches, TPoint at) {
    zoom_ = ZoomAbout(zoom_, std::pow(kWheelStep, notches), at.x, at.y, PaintBox1.Width(),
                      PaintBox1.Height());
    Redraw();
  };
  PaintBox1.OnMouseDrag = [this](TPaintBox&, TPoint moved) { Pan(moved.x, moved.y); };

  struct ViewButton {
    TButton* button;
    const char* name;
    std::string_view caption;
    int left;
  };
  const ViewButton view_buttons[] = {
      {&ButtonZoomIn, "ButtonZoomIn", vt::kZoomInCaption, 8},
      {&ButtonZoomOut, "ButtonZoomOut", vt::kZoomOutCaption, 64},
      {&ButtonFit, "ButtonFit", vt::kFitCaption, 120},
      {&ButtonLeft, "ButtonLeft", vt::kPanLeftCaption, 192},
      {&ButtonRight, "ButtonRight", vt::kPanRightCaption, 224},
      {&ButtonUp, "ButtonUp", vt::kPanUpCaption, 256},
      {&ButtonDown, "ButtonDown", vt::kPanDownCaption, 288},
  };
  for (const ViewButton& b : view_buttons) {
    b.button->Name = b.name;
    const bool arrow = b.left >= 192;
    b.button->SetBounds(b.left, kViewButtonsTop, arrow ? 29 : 53, 25);
    b.button->SetCaption(Str(b.caption));
  }
  const int step_x = PaintBox1.Width() / 4, step_y = PaintBox1.Height() / 4;
  ButtonZoomIn.OnClick = [this](TButton&) { Zoom(kZoomStep); };
  ButtonZoomOut.OnClick = [this](TButton&) { Zoom(1 / kZoomStep); };
  ButtonFit.OnClick = [this](TButton&) {
    zoom_ = {};
    Redraw();
  };
  // A button moves the view: the picture goes the other way.
  ButtonLeft.OnClick = [this, step_x](TButton&) { Pan(step_x, 0); };
  ButtonRight.OnClick = [this, step_x](TButton&) { Pan(-step_x, 0); };
  ButtonUp.OnClick = [this, step_y](TButton&) { Pan(0, step_y); };
  ButtonDown.OnClick = [this, step_y](TButton&) { Pan(0, -step_y); };

  LabelHint.Name = "LabelHint";
  LabelHint.SetLeft(336);
  LabelHint.SetTop(kViewButtonsTop + 6);
  LabelHint.SetCaption(Str(vt::kHint));

  for (std::size_t i = 0; i < LabelFacts.size(); ++i) {
    LabelFacts[i].Name = "LabelFact" + std::to_string(i + 1);
    LabelFacts[i].SetLeft(8);
    LabelFacts[i].SetTop(kFactsTop + static_cast<int>(i) * kFactHeight);
  }
  LabelOutlines.Name = "LabelOutlines";
  LabelOutlines.SetLeft(8);
  LabelOutlines.SetTop(kFactsTop + 4 * kFactHeight);
  LabelOutlines.SetCaption(Str(vt::kOutlines));
  LabelOutlines.SetVisible(false);

  Button1.Name = "Button1";
  Button1.SetBounds(kClientWidth - 272, kButtonsTop, 121, 25);
  Button1.SetCaption(Str(vt::kDrawCaption));
  Button1.SetDefault(true);
  Button1.OnClick = [this](TButton&) { Button1Click(); };
  Button2.Name = "Button2";
  Button2.SetBounds(kClientWidth - 136, kButtonsTop, 121, 25);
  Button2.SetCaption(Str(vt::kCancelCaption));
  Button2.SetCancel(true);
  Button2.OnClick = [this](TButton&) { Close(); };
}

// ------------------------------------------------------------ the run

void TPreviewForm::FormShow() {
  ResetExchange(exchange_);
  paths_ = MakeToolPaths(Application->ExePath());
  mode_ = RunModeFromArgument(Application->ParamCount() >= 1 ? Application->ParamStr(1) : "");
  run_.repeat = false;  // a row drawn from the window is drawn once
  bool started = false;
  RunAnsweringOutOfMemory(
      paths_.exchange_file,
      [this, &started] {
        // The selection is the path of run mode 4 and plays no part otherwise.
        exchange_.keep_entities = mode_ == kRunModePath;
        ReadExchangeFile(exchange_, paths_.exchange_file);
        FileLock lock;
        if (const std::string reason =
                StartDrawing(mode_, exchange_, settings_, run_, paths_, lock, course_);
            !reason.empty()) {
          WriteReply(paths_.exchange_file, ReplyKind::kError, reason);
          return;
        }
        // Both figures under the run's lock, as the plain run loads its one:
        // the window may switch to a pattern of the other kind.
        for (const int kind : {kFigureSelected, kFigureJws}) {
          Pattern of_kind;
          of_kind.figure_kind = kind;
          const auto k = static_cast<std::size_t>(kind);
          figure_reasons_[k] = Str(LoadPatternFigure(of_kind, paths_, exchange_, figures_[k]));
        }
        started = true;
      },
      [this] {
        ReleaseExchange(exchange_);
        figures_ = {};
      });
  if (!started) {
    answered_ = true;
    Close();
    return;
  }
  // In the middle of the main monitor's work area, where a user looks
  // first; Jw_cad waits behind it.
  const TRect area = Screen->WorkAreaNear({0, 0, Width(), Height()});
  const TRect placed = MoveInside({area.left + (area.right - area.left - Width()) / 2,
                                   area.top + (area.bottom - area.top - Height()) / 2,
                                   area.left + (area.right - area.left + Width()) / 2,
                                   area.top + (area.bottom - area.top + Height()) / 2},
                                  area);
  SetLeft(placed.left);
  SetTop(placed.top);
  for (int i = 1; i <= kPatternCount; ++i) {
    shown_[static_cast<std::size_t>(i - 1)] = settings_.patterns[static_cast<std::size_t>(i - 1)];
  }
  number_ = settings_.current_pattern >= 1 && settings_.current_pattern <= kPatternCount
                ? settings_.current_pattern
                : 0;
  ComboBoxP.SetItemIndex(number_ - 1);
  ShowPattern(number_);
  ready_ = true;
  Replan();
}

void TPreviewForm::FormClose() {
  // Escape, [キャンセル] and the close box: nothing is drawn, and Jw_cad says so.
  if (!answered_) WriteReply(paths_.exchange_file, ReplyKind::kNotice, rt::kRowDeclined);
  answered_ = true;
  ReleaseExchange(exchange_);
}

FiguresByKind TPreviewForm::FiguresByKindShown() const {
  return {&figures_[0], &figures_[1]};
}

const PatternFigure& TPreviewForm::FigureOf(int kind) {
  if (kind != kFigureSelected && kind != kFigureJws) return no_figure_;
  return figures_[static_cast<std::size_t>(kind)];
}

void TPreviewForm::ShowPattern(int number) {
  const Pattern p = number >= 1 ? shown_[static_cast<std::size_t>(number - 1)]
                                : CurrentPatternOrDefault(settings_);
  ComboBoxZ.SetItemIndex(p.figure_kind);
  ComboBoxA.SetItemIndex(p.layout);
  EditD.SetText(RealToGeneralText(p.spacing));
  ComboBoxB.SetItemIndex(p.reference);
  ComboBoxU.SetItemIndex(p.upper_line);
  ComboBoxC.SetItemIndex(p.middle_line);
  ComboBoxD.SetItemIndex(p.lower_line);
  ComboBoxO.SetItemIndex(p.orientation);
  // The details keep their options for a pattern of the twelve only.
  ButtonDetails.SetEnabled(number >= 1);
}

void TPreviewForm::MakePictureFigures() {
  if (picture_figures_made_) return;
  for (const int kind : {kFigureSelected, kFigureJws}) {
    const auto k = static_cast<std::size_t>(kind);
    PictureFigure& picture = picture_figures_[k];
    picture.kind = kind;
    if (figure_reasons_[k].empty() && figures_[k].loaded) {
      picture.state = PictureFigure::State::kLoaded;
      picture.figure = figures_[k].figure;
    } else {
      picture.state = figure_reasons_[k] == rt::kFigureNotRead ? PictureFigure::State::kUnreadable
                                                               : PictureFigure::State::kMissing;
    }
  }
  picture_figures_made_ = true;
}

void TPreviewForm::ButtonDetailsClick() {
  if (!ready_ || number_ < 1) return;
  MakePictureFigures();
  const Pattern shown = ShownPattern();
  static const PictureFigure kNoFigure{};
  const PictureFigure& figure =
      shown.figure_kind == kFigureSelected || shown.figure_kind == kFigureJws
          ? picture_figures_[static_cast<std::size_t>(shown.figure_kind)]
          : kNoFigure;
  // The posts and a sequence take the patterns the row is planned with.
  Details.Open(*this, number_, shown, figure, {&settings_.patterns, &picture_figures_},
               [this](const Pattern& set) {
                 // The options only: this window's own boxes keep the rest.
                 shown_[static_cast<std::size_t>(number_ - 1)] = set;
                 Replan();
               });
}

Pattern TPreviewForm::ShownPattern() const {
  // The options the window does not show stay as the pattern holds them.
  Pattern p = number_ >= 1 ? shown_[static_cast<std::size_t>(number_ - 1)]
                           : CurrentPatternOrDefault(settings_);
  // A list without a selection keeps what the pattern holds (a layout the
  // list lacks, a value a hand-edited file gave).
  const auto take = [](const TComboBox& box, int& value) {
    if (box.ItemIndex() >= 0) value = box.ItemIndex();
  };
  take(ComboBoxZ, p.figure_kind);
  take(ComboBoxA, p.layout);
  take(ComboBoxB, p.reference);
  take(ComboBoxU, p.upper_line);
  take(ComboBoxC, p.middle_line);
  take(ComboBoxD, p.lower_line);
  take(ComboBoxO, p.orientation);
  double spacing = p.spacing;
  if (ReadShownSpacing(p.layout, spacing) == SpacingCheck::kOk) p.spacing = spacing;
  return p;
}

SpacingCheck TPreviewForm::ReadShownSpacing(int layout, double& spacing) const {
  return ReadLayoutSpacing(layout, EditD.Text(), spacing);
}

void TPreviewForm::PatternChange() {
  if (!ready_) return;
  if (number_ >= 1) shown_[static_cast<std::size_t>(number_ - 1)] = ShownPattern();
  number_ = ComboBoxP.ItemIndex() + 1;
  ready_ = false;  // filling the boxes plans once, after
  ShowPattern(number_);
  ready_ = true;
  zoom_ = {};
  Replan();
}

void TPreviewForm::SettingChange() {
  if (ready_) Replan();
}

void TPreviewForm::Replan() {
  const Pattern pattern = ShownPattern();
  const PatternFigure& figure = FigureOf(pattern.figure_kind);
  const std::string* reason =
      pattern.figure_kind == kFigureSelected || pattern.figure_kind == kFigureJws
          ? &figure_reasons_[static_cast<std::size_t>(pattern.figure_kind)]
          : nullptr;
  double spacing = 0.0;
  const SpacingCheck spacing_check = ReadShownSpacing(pattern.layout, spacing);
  if (spacing_check != SpacingCheck::kOk) {
    // What OK would refuse is not drawn either, and said as OK says it.
    row_ = {};
    row_.planned.refusal = RowRefusal::kRowHasNoPitch;
    row_.facts.refusal = Str(dt::kSpacingQuoteOpen) + EditD.Text() + Str(dt::kSpacingQuoteClose);
    const bool count = pattern.layout == kLayoutCount || pattern.layout == kLayoutCountEndsOpen;
    row_.facts.refusal += count ? Str(ot::kCountNotWhole)
                          : spacing_check == SpacingCheck::kNotPositive
                              ? Str(ot::kLargestGapNotPositive)
                          : spacing_check == SpacingCheck::kNegative ? Str(dt::kSpacingNegative)
                                                                     : Str(dt::kSpacingNotANumber);
  } else if (reason && !reason->empty()) {
    row_ = {};
    row_.planned.refusal = RowRefusal::kFigureNotRead;
    row_.facts.refusal = *reason;
  } else {
    row_ = PlanPreviewRow(course_, exchange_, pattern, figure, run_, RowBounds{},
                          {&settings_.patterns, FiguresByKindShown()});
  }
  const std::vector<std::string> lines = PreviewFactLines(row_.facts);
  for (std::size_t i = 0; i < LabelFacts.size(); ++i) {
    LabelFacts[i].SetCaption(i < lines.size() ? lines[i] : std::string());
  }
  Button1.SetEnabled(row_.facts.refusal.empty());
  Redraw();
}

void TPreviewForm::Redraw() {
  const Pattern pattern = ShownPattern();
  const PreviewPicture picture =
      DrawPreviewPicture(row_, course_, exchange_, FigureOf(pattern.figure_kind), run_,
                         PaintBox1.Width(), PaintBox1.Height(), zoom_, FiguresByKindShown());
  LabelOutlines.SetVisible(picture.outlines);
  PaintBox1.SetShapes(picture.shapes);
}

void TPreviewForm::Zoom(double factor) {
  zoom_ = ZoomAbout(zoom_, factor, PaintBox1.Width() / 2, PaintBox1.Height() / 2, PaintBox1.Width(),
                    PaintBox1.Height());
  Redraw();
}

void TPreviewForm::Pan(int dx, int dy) {
  zoom_.pan_x += dx;
  zoom_.pan_y += dy;
  Redraw();
}

void TPreviewForm::Button1Click() {
  if (!row_.facts.refusal.empty()) return;
  // The shown settings become the current pattern's, saved as the settings
  // window's OK saves them: under the tool files' lock, or not at all.
  Pattern kept = ShownPattern();
  kept.width = row_.planned.plan.pattern.width;
  kept.height = row_.planned.plan.pattern.height;
  PatternSettings saved = settings_;
  if (number_ >= 1) {
    saved.current_pattern = number_;
    saved.patterns[static_cast<std::size_t>(number_ - 1)] = kept;
  }
  answered_ = true;
  {
    const FileLock lock = LockToolFiles(paths_, LockMode::kExclusive);
    if (lock.state() != LockState::kHeld) {
      WriteReply(paths_.exchange_file, ReplyKind::kError,
                 lock.busy() ? rt::kFilesInUse : rt::kFilesNotLockable);
      Close();
      return;
    }
    if (number_ >= 1 && !SaveSettings(paths_.settings_file, saved)) {
      WriteReply(paths_.exchange_file, ReplyKind::kError, rt::kSettingsNotSaved);
      Close();
      return;
    }
  }
  // The row as shown: the large-row question was answered by the window.
  RunAnsweringOutOfMemory(
      paths_.exchange_file,
      [this] {
        const int kind = row_.planned.plan.pattern.figure_kind;
        StampRun stamp = StampRunOf(FigureOf(kind), run_, RowBounds{});
        StampOtherFigures(stamp, kind, FiguresByKindShown());
        DrawPlannedRow(
            row_.planned.plan, stamp, exchange_, run_, paths_, [](const RowSize&) { return true; },
            RowBounds{});
      },
      [this] { ReleaseExchange(exchange_); });
  Close();
}
