// TForm1, the one window of k318. Every run happens in its show event: the
// exchange file is read, and the run mode picks the job. Run mode 0 keeps
// the window open as the settings dialog of the twelve patterns; the other
// modes work minimised and close the window when done.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <utility>

#include "exchange/jww_gaibu.h"
#include "forms/forms.h"
#include "rowtool/dialog/pattern_details.h"
#include "rowtool/dialog/pattern_picture.h"
#include "rowtool/figure/figure_source.h"
#include "rowtool/patterns.h"
#include "rowtool/run/run_state.h"
#include "rowtool/tool_paths.h"

// The twelve controls of one pattern row, in tab order: the columns of
// pattern_columns::kColumns.
struct PatternRow {
  explicit PatternRow(TWinControl* parent);
  // The control of column c of the table.
  TControl& Column(std::size_t c);
  TRadioButton RadioButton;
  TComboBox ComboBoxZ;   // figure kind
  TEdit EditW;           // width
  TEdit EditH;           // height
  TComboBox ComboBoxA;   // layout
  TEdit EditD;           // spacing
  TComboBox ComboBoxB;   // reference
  TComboBox ComboBoxU;   // upper line
  TComboBox ComboBoxC;   // middle line
  TComboBox ComboBoxD;   // lower line
  TComboBox ComboBoxO;   // orientation of the copies
  TButton ButtonDetail;  // opens the pattern's details
};

// The rows, made in order straight in their places (a row of controls
// cannot be moved).
template <std::size_t... I>
std::array<PatternRow, sizeof...(I)> MakePatternRows(TWinControl* parent,
                                                     std::index_sequence<I...>) {
  return {((void)I, PatternRow(parent))...};
}

// Labels made in order straight in their places, like the rows.
template <std::size_t... I>
std::array<TLabel, sizeof...(I)> MakeLabels(TWinControl* parent, std::index_sequence<I...>) {
  return {((void)I, TLabel(parent))...};
}

// The controls are members, as in m4k and every form of the form library:
// declared in tab order, they are created in it (and on Windows stacked in
// it: the labels, declared last, lie beneath the rest), live exactly as long
// as the form and are never null. Callers (the program and the tests) reach
// the form through its controls, as a user does; the handlers, the jobs and
// the state are private.
// Both programs name their window TForm1, as the Jw_cad tools they stand
// in for did. A target must hold one of them: every file that includes
// this header needs k318_settings_form_linked, which only this program's form defines, and
// the two forms' members collide when both are linked.
extern const int k318_settings_form_linked;
inline const int* const kThisProgramsForm = &k318_settings_form_linked;

class TForm1 : public TForm {
 public:
  TForm1();
  ~TForm1() override;

  // Row i, 1 to 12.
  PatternRow& Row(int i) { return rows_[static_cast<std::size_t>(i - 1)]; }

 private:
  std::array<PatternRow, kPatternCount> rows_ =
      MakePatternRows(this, std::make_index_sequence<kPatternCount>{});

 public:
  // The other controls, in tab order; a group box's controls follow it.
  TEdit Edit1{this};
  TButton Button3{this};
  TMemo Memo1{this};
  TButton Button1{this};
  TButton Button2{this};
  TGroupBox GroupBox1{this};
  TCheckBox CheckBox1{&GroupBox1};
  TCheckBox CheckBox2{&GroupBox1};
  TButton Button4{&GroupBox1};
  TCheckBox CheckBox3{&GroupBox1};
  TCheckBox CheckBox4{&GroupBox1};
  TLabel Label1{this};
  TLabel LabelU{this};
  TLabel Label2{this};
  // Beside Label2 while Edit1 names a JWS file that is not there (moved or
  // renamed since it was chosen): the rows keep its converted figure.
  TLabel LabelJwsMissing{this};
  // The titles of the columns after the first (Label1).
  std::array<TLabel, 9> ColumnTitles = MakeLabels(this, std::make_index_sequence<9>{});
  // The pattern numbers 1 to 12, left of the rows' radio buttons.
  std::array<TLabel, kPatternCount> RowNumbers =
      MakeLabels(this, std::make_index_sequence<kPatternCount>{});
  // The picture of the current pattern, below the controls.
  TPaintBox PaintBox1{this};
  TOpenDialog OpenDialog1{this};
  // The details of one pattern, shown over this window by a row's
  // ButtonDetail.
  TPatternDetails Details;

 private:
  // The tests' way to the state a user cannot see (rowtool/tests).
  friend struct TForm1TestSeam;

  // Event handlers.
  void FormShow();
  void FormClose();
  void Button1Click();  // OK
  void Button2Click();  // Cancel
  void Button3Click();  // browse for a JWS file
  void Button4Click();  // figures keep their own attributes
  void CheckBox1Click();
  void CheckBox2Click();
  void ComboBoxZ1Change(TComboBox& box);  // every ComboBoxZ shares it
  void ButtonDetailClick(int i);          // row i's details

  // The jobs and steps of the dialog.
  void ShowSettingsDialog();
  void LoadSettings();
  void FillPatternRows(double ws, double hs, double wj, double hj);
  void RunConverter();
  FigureSize MeasureFigure(int kind);

  void SetUpControls();
  // False, after saying why, when a spacing box holds what OK cannot store:
  // a length of 0 or more, or for a row of copies by count a whole number
  // of 1 or more.
  bool CheckSpacings();
  // Shows a row's figure size, rounded to what its boxes hold; OK stores the
  // full value kept here. A row with no figure (0 x 0) shows empty boxes.
  void ShowSize(int i, FigureSize size);
  // The pattern row i shows now, as OK would store it.
  Pattern ShownPattern(int i);
  // Loads the two figures anew (after measuring them) and draws the picture.
  void ReloadPicture();
  // Draws the current row's pattern into PaintBox1.
  void RedrawPicture();
  // Marks row i's details button when the pattern's options are not all at
  // their defaults.
  void MarkDetails(int i);
  // The figure the picture stamps for a pattern.
  const PictureFigure& PictureFigureOf(const Pattern& pattern) const;
  void PlaceWindow(int left, int top);
  // Shows LabelJwsMissing while Edit1 names a file that is not there.
  void ShowJwsFileState();
  // The files a conversion uses now: once the dialog is open, the JWS figure
  // goes to the pending file, which OK makes jws.txt and Cancel discards.
  ToolPaths ConversionPaths() const;

  ExchangeData exchange_;
  PatternSettings settings_;
  RunState run_;
  ToolPaths paths_;
  int run_mode_ = 0;
  // How often FormClose released the run's data; only the tests read it,
  // to see that every way of closing releases exactly once.
  int release_count_ = 0;
  // Set as the dialog starts: from then on every conversion goes to the
  // pending file, which OK makes jws.txt and every other way out discards.
  bool dialog_open_ = false;
  bool converted_while_open_ = false;
  // The size each row shows, in full.
  std::array<FigureSize, kPatternCount> row_sizes_{};
  // The figures the picture stamps, by figure kind, loaded when measured.
  std::array<PictureFigure, 2> picture_figures_{};
  // Set once the rows are filled: from then on a change redraws the picture.
  bool picture_ready_ = false;
};
