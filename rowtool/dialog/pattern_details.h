// The details window of one pattern: every option of the pattern, each in
// the control that option_controls::kOptionControls gives it, in two groups,
// with the pattern's picture drawn as the row will be. It is shown over the
// settings window as its modal window; OK hands the options back to it (the
// settings window's own OK saves them), Cancel and the system menu drop them.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "forms/forms.h"
#include "rowtool/dialog/option_values.h"
#include "rowtool/dialog/pattern_picture.h"
#include "rowtool/patterns.h"

class TPatternDetails : public TForm {
 public:
  TPatternDetails();
  ~TPatternDetails() override;

  // Shows the options of pattern `number` (1 to 12) over owner. `shown` is
  // the pattern as its row shows it now, which the picture draws with the
  // options as they are set here; figure must live while the window shows.
  // others are the twelve patterns (copied) and the figures by kind (which
  // must live while the window shows) that the posts and a sequence take:
  // the picture draws them, and OK refuses a pattern they name whose
  // figure is lacking. OK calls keep with `shown` and the options set here.
  void Open(TForm& owner, int number, const Pattern& shown, const PictureFigure& figure,
            const PictureOthers& others, std::function<void(const Pattern&)> keep);

  // The control of an option, named as the option (a list, an edit box or a
  // check box); nullptr for a name that is none.
  TControl* OptionControl(std::string_view name);

  TGroupBox GroupBox1{this};  // the row's course
  TGroupBox GroupBox2{this};  // numbers and rows
  TButton Button1{this};      // OK
  TButton Button2{this};      // Cancel
  TPaintBox PaintBox1{this};

 private:
  void Button1Click();
  // Reads option i's control into the pattern, which keeps its value unless
  // the check is kOk.
  OptionCheck ReadControl(std::size_t i, Pattern& pattern) const;
  // The pattern as the controls give it; what cannot be read keeps the
  // value the window opened with.
  Pattern ControlsPattern() const;
  void RedrawPicture();

  // One control, and its two labels, per option in the table's order.
  std::vector<std::unique_ptr<TControl>> controls_;
  std::vector<std::unique_ptr<TLabel>> labels_;
  int number_ = 0;
  Pattern shown_;
  const PictureFigure* figure_ = nullptr;
  std::array<Pattern, kPatternCount> other_patterns_{};
  const std::array<PictureFigure, 2>* figures_by_kind_ = nullptr;
  std::function<void(const Pattern&)> keep_;
};
