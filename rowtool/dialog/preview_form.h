// The preview window of a drawing run (K318_1P, K318_2P, K318_4P): the row
// that the run would draw, shown before it is drawn, with the current
// pattern's settings to change. [作図] draws what it shows, through the same
// steps as the plain run (drawing_run.h), and keeps the shown settings as
// the current pattern's; every other way out answers that nothing was
// drawn and changes nothing.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <utility>

#include "exchange/jww_gaibu.h"
#include "forms/forms.h"
#include "rowtool/dialog/pattern_details.h"
#include "rowtool/dialog/pattern_picture.h"
#include "rowtool/dialog/row_preview.h"
#include "rowtool/dialog/typed_number.h"
#include "rowtool/patterns.h"
#include "rowtool/run/drawing_run.h"
#include "rowtool/run/run_state.h"
#include "rowtool/tool_paths.h"

// The control titles over the settings, made in order like the controls.
template <std::size_t... I>
std::array<TLabel, sizeof...(I)> MakePreviewLabels(TWinControl* parent, std::index_sequence<I...>) {
  return {((void)I, TLabel(parent))...};
}

class TPreviewForm : public TForm {
 public:
  TPreviewForm();
  ~TPreviewForm() override;

  // The controls, in tab order.
  TComboBox ComboBoxP{this};  // the pattern, 1 to 12
  TComboBox ComboBoxZ{this};  // figure kind
  TComboBox ComboBoxA{this};  // layout
  TEdit EditD{this};          // spacing, or the count
  TComboBox ComboBoxB{this};  // reference
  TComboBox ComboBoxU{this};  // upper line
  TComboBox ComboBoxC{this};  // middle line
  TComboBox ComboBoxD{this};  // lower line
  TComboBox ComboBoxO{this};  // orientation
  // The other options of the shown pattern, in the details window.
  TButton ButtonDetails{this};
  TButton Button1{this};  // 作図
  TButton Button2{this};  // キャンセル
  TButton ButtonZoomIn{this};
  TButton ButtonZoomOut{this};
  TButton ButtonFit{this};
  TButton ButtonLeft{this};
  TButton ButtonRight{this};
  TButton ButtonUp{this};
  TButton ButtonDown{this};
  TPaintBox PaintBox1{this};
  // The titles over the settings, then the figures under the picture.
  std::array<TLabel, 9> Titles = MakePreviewLabels(this, std::make_index_sequence<9>{});
  std::array<TLabel, 4> LabelFacts = MakePreviewLabels(this, std::make_index_sequence<4>{});
  TLabel LabelOutlines{this};
  TLabel LabelHint{this};
  // The details of the shown pattern, shown over this window by
  // ButtonDetails.
  TPatternDetails Details;

 private:
  friend struct TPreviewFormTestSeam;

  void FormShow();
  void FormClose();
  void Button1Click();  // 作図
  void PatternChange();
  void ButtonDetailsClick();
  void SettingChange();
  void Zoom(double factor);
  void Pan(int dx, int dy);

  void SetUpControls();
  // The shown pattern's values into the controls.
  void ShowPattern(int number);
  // The pattern as the controls set it; a spacing the box holds that OK
  // would refuse leaves the pattern's own.
  Pattern ShownPattern() const;
  // The spacing box read as OK reads it for the layout.
  SpacingCheck ReadShownSpacing(int layout, double& spacing) const;
  // Plans the shown pattern's row and shows its figures and picture.
  void Replan();
  void Redraw();
  // The figure of a kind, loaded once from the tool's folder; the reason
  // it cannot be used, or empty.
  const PatternFigure& FigureOf(int kind);
  // Both loaded figures, for the posts and the sequence of the shown pattern.
  FiguresByKind FiguresByKindShown() const;
  // The loaded figures as the details window's picture takes them.
  void MakePictureFigures();

  ExchangeData exchange_;
  PatternSettings settings_;
  RunState run_;
  ToolPaths paths_;
  int mode_ = 0;
  RowCourse course_;
  // The patterns as the window shows them, edits kept while another is
  // chosen; only the chosen one is kept by [作図].
  std::array<Pattern, kPatternCount> shown_{};
  int number_ = 0;  // the pattern shown, 1..12 (0: none, the defaults)
  std::array<PatternFigure, 2> figures_{};
  std::array<std::string, 2> figure_reasons_{};
  PatternFigure no_figure_;
  // Made from figures_ when the details are first opened.
  std::array<PictureFigure, 2> picture_figures_{};
  bool picture_figures_made_ = false;
  PreviewRow row_;
  PreviewZoom zoom_;
  bool ready_ = false;     // the run started: the controls follow the row
  bool answered_ = false;  // the run's answer is written
};
