// TForm1, the one window of k318. Every run happens in its show event: the
// exchange file is read, and the run mode picks the job. Run mode 0 keeps
// the window open as the settings dialog of the twelve patterns; the other
// modes work minimised and close the window when done.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "exchange/jww_gaibu.h"
#include "forms/forms.h"
#include "rowtool/figure_source.h"
#include "rowtool/patterns.h"
#include "rowtool/tool_paths.h"

// The ten controls of one pattern row, in tab order.
struct PatternRow {
  explicit PatternRow(TWinControl* parent);
  TRadioButton RadioButton;
  TComboBox ComboBoxZ;  // figure kind
  TEdit EditW;          // width
  TEdit EditH;          // height
  TComboBox ComboBoxA;  // layout
  TEdit EditD;          // spacing
  TComboBox ComboBoxB;  // reference
  TComboBox ComboBoxU;  // upper line
  TComboBox ComboBoxC;  // middle line
  TComboBox ComboBoxD;  // lower line
};

class TForm1 : public TForm {
 public:
  TForm1();
  ~TForm1() override;

  // Row i, 1 to 12.
  PatternRow& Row(int i) { return *rows_[static_cast<std::size_t>(i - 1)]; }

  // The controls, declared in tab order; a group box's controls follow it.
  std::array<std::unique_ptr<PatternRow>, kPatternCount> rows_;
  std::unique_ptr<TEdit> Edit1;
  std::unique_ptr<TButton> Button3;
  std::unique_ptr<TMemo> Memo1;
  std::unique_ptr<TButton> Button1;
  std::unique_ptr<TButton> Button2;
  std::unique_ptr<TGroupBox> GroupBox1;
  std::unique_ptr<TCheckBox> CheckBox1;
  std::unique_ptr<TCheckBox> CheckBox2;
  std::unique_ptr<TButton> Button4;
  std::unique_ptr<TCheckBox> CheckBox3;
  std::unique_ptr<TCheckBox> CheckBox4;
  std::unique_ptr<TLabel> Label1;
  std::unique_ptr<TLabel> LabelU;
  std::unique_ptr<TLabel> Label2;
  TOpenDialog OpenDialog1{this};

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

  // The jobs and steps of the dialog.
  void ShowSettingsDialog();
  void LoadSettings();
  void FillPatternRows(double ws, double hs, double wj, double hj);
  void RunConverter();
  FigureSize MeasureFigure(int kind);

  const ToolPaths& Paths() const { return paths_; }
  const PatternSettings& Settings() const { return settings_; }
  const ExchangeData& Exchange() const { return exchange_; }
  int RunMode() const { return run_mode_; }
  int ReleaseCount() const { return release_count_; }

 private:
  void CreateControls();
  void ShowSize(PatternRow& row, const std::string& width, const std::string& height);
  void PlaceWindow(int left, int top);
  // The files a conversion uses now: once the dialog is open, the JWS figure
  // goes to the pending file, which OK makes jws.txt and Cancel discards.
  ToolPaths ConversionPaths() const;

  ExchangeData exchange_;
  PatternSettings settings_;
  RunState run_;
  ToolPaths paths_;
  int run_mode_ = 0;
  int release_count_ = 0;
  bool dialog_open_ = false;
  bool converted_while_open_ = false;
};
