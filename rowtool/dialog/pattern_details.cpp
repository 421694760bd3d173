/*
 * Builds the window's controls from the option table and moves a pattern's values between them and
 * a Pattern. The constructor makes one control per table entry, and Open fills them from the
 * caller's pattern. Each edit then reads them back into a fresh copy and redraws the picture. OK
 * reads them again, stops at the first value it cannot take, and otherwise hands the copy to the
 * callback given to Open. The table and controls_ share one order, so index i means the same
 * option in both.
 */
#include "rowtool/dialog/pattern_details.h"

#include <algorithm>
#include <string>

#include "rowtool/dialog/dialog_texts.h"
#include "rowtool/dialog/option_controls.h"
#include "rowtool/dialog/option_values.h"

namespace oc = option_controls;
using oc::OptionKind;

namespace {

// Places in the window, in pixels. Each group holds its options one under
// the other: the label, the control and the unit beside it.
constexpr int kMargin = 8;
constexpr int kFirstTop = 20;  // of the first option in its group
constexpr int kPitch = 26;     // from one option to the next
constexpr int kControlHeight = 21;
constexpr int kLabelLeft = 10;
constexpr int kLabelDrop = 4;  // a label's text level with its box's
constexpr int kControlLeft = 174;
constexpr int kControlWidth = 136;
constexpr int kUnitLeft = kControlLeft + kControlWidth + 4;
constexpr int kGroupWidth = kUnitLeft + 44 + kMargin;
constexpr int kTextMaxLength = 32;    // of the texts around a number, and of a sequence
constexpr int kNumberMaxLength = 16;  // of a number

// Adds one for each option whose group matches, since the comparison counts as 0 or 1. It runs at
// compile time, so the window's height follows the table.
constexpr int GroupRows(int group) {
  int rows = 0;
  for (const oc::OptionControl& option : oc::kOptionControls) rows += option.group == group;
  return rows;
}
// The taller group sets the height of both. The last row needs no gap below its control, so that
// gap, 26 - 21 = 5, is taken off: ten rows give 20 + 260 + 8 - 5 = 283.
constexpr int kGroupHeight =
    kFirstTop + kPitch * std::max(GroupRows(0), GroupRows(1)) + kMargin - (kPitch - kControlHeight);
// A margin at each side and one between the groups: kGroupWidth is 314 + 44 + 8 = 366, so this is
// 24 + 732 = 756.
constexpr int kClientWidth = 3 * kMargin + 2 * kGroupWidth;
constexpr int kPictureTop = kMargin + kGroupHeight + kMargin;
constexpr int kPictureHeight = 150;
constexpr int kButtonTop = kPictureTop + kPictureHeight + kMargin;
constexpr int kButtonWidth = 121;
constexpr int kButtonHeight = 25;
// Groups, picture and buttons are stacked with a margin around each, so the height is kGroupHeight
// + 207.
constexpr int kClientHeight = kButtonTop + kButtonHeight + kMargin;

std::string Str(std::string_view text) {
  return std::string(text);
}

}  // namespace

TPatternDetails::TPatternDetails() {
  Name = "FormDetails";
  SetBorderStyle(TFormBorderStyle::bsSingle);
  SetBorderIcons(biSystemMenu);
  SetColor(clWhite);
  SetFont(TFont{Str(dialog_texts::kFontName), 13, SHIFTJIS_CHARSET_, clBlack});
  SetClientSize(kClientWidth, kClientHeight);

  TGroupBox* const groups[] = {&GroupBox1, &GroupBox2};
  for (int g = 0; g < 2; ++g) {
    groups[g]->Name = "GroupBox" + std::to_string(g + 1);
    groups[g]->SetBounds(kMargin + g * (kGroupWidth + kMargin), kMargin, kGroupWidth, kGroupHeight);
    groups[g]->SetCaption(Str(oc::kGroupCaptions[static_cast<std::size_t>(g)]));
    groups[g]->SetColor(clWhite);
  }
  // Rows are counted per group, so the table may mix the groups' options. The third option of a
  // group lands at 20 + 26 * 2 = 72, whatever stands between. An option's group must be 0 or 1, as
  // it indexes both arrays.
  int rows[2] = {0, 0};
  for (const oc::OptionControl& option : oc::kOptionControls) {
    TGroupBox* group = groups[option.group];
    const int top = kFirstTop + kPitch * rows[option.group]++;
    auto label = std::make_unique<TLabel>(group);
    label->SetBounds(kLabelLeft, top + kLabelDrop, 0, 0);
    label->SetCaption(Str(option.label));
    std::unique_ptr<TControl> control;
    switch (option.kind) {
      case OptionKind::kList: {
        auto list = std::make_unique<TComboBox>(group);
        for (std::string_view item : option.items) list->AddItem(Str(item));
        list->OnChange = [this](TComboBox&) { RedrawPicture(); };
        control = std::move(list);
        break;
      }
      case OptionKind::kCheck: {
        auto check = std::make_unique<TCheckBox>(group);
        check->OnClick = [this](TCheckBox&) { RedrawPicture(); };
        control = std::move(check);
        break;
      }
      default: {
        auto edit = std::make_unique<TEdit>(group);
        // Numbers are typed half-width; the texts around a number are
        // Japanese as often as not. A number's box holds what a warning
        // can quote on one line.
        edit->SetImeDisabled(option.kind != OptionKind::kText);
        const bool long_text =
            option.kind == OptionKind::kText || option.kind == OptionKind::kSequence;
        edit->SetMaxLength(long_text ? kTextMaxLength : kNumberMaxLength);
        edit->OnChange = [this](TEdit&) { RedrawPicture(); };
        control = std::move(edit);
        break;
      }
    }
    // OptionControl finds the control by this name, so it must equal the table's.
    control->Name = Str(option.name);
    control->SetBounds(kControlLeft, top, kControlWidth, kControlHeight);
    auto unit = std::make_unique<TLabel>(group);
    unit->SetBounds(kUnitLeft, top + kLabelDrop, 0, 0);
    unit->SetCaption(Str(option.unit));
    // The vectors own the controls and labels. Exactly one control is added per option, which
    // keeps controls_[i] in step with kOptionControls[i]; option i's label and unit are labels_[2
    // * i] and labels_[2 * i + 1].
    labels_.push_back(std::move(label));
    controls_.push_back(std::move(control));
    labels_.push_back(std::move(unit));
  }

  // Places the pair against the right margin: 756 - 8 - 242 - 16 = 490, and the second button then
  // starts at 627 and ends at 748.
  const int buttons_left = kClientWidth - kMargin - 2 * kButtonWidth - 2 * kMargin;
  Button1.Name = "Button1";
  Button1.SetBounds(buttons_left, kButtonTop, kButtonWidth, kButtonHeight);
  Button1.SetCaption(Str(oc::kOk));
  Button1.SetDefault(true);
  Button1.OnClick = [this](TButton&) { Button1Click(); };
  Button2.Name = "Button2";
  Button2.SetBounds(buttons_left + kButtonWidth + 2 * kMargin, kButtonTop, kButtonWidth,
                    kButtonHeight);
  Button2.SetCaption(Str(oc::kCancel));
  Button2.SetCancel(true);
  // Closes without calling keep_, so the edits are dropped.
  Button2.OnClick = [this](TButton&) { Close(); };
  PaintBox1.Name = "PaintBox1";
  PaintBox1.SetBounds(kMargin, kPictureTop, kClientWidth - 2 * kMargin, kPictureHeight);
  PaintBox1.SetColor(clWhite);
}

TPatternDetails::~TPatternDetails() = default;

TControl* TPatternDetails::OptionControl(std::string_view name) {
  for (const auto& control : controls_) {
    if (control->Name == name) return control.get();
  }
  return nullptr;
}

void TPatternDetails::Open(TForm& owner, int number, const Pattern& shown,
                           const PictureFigure& figure, const PictureOthers& others,
                           std::function<void(const Pattern&)> keep) {
  number_ = number;
  shown_ = shown;
  // Copied, so the caller's array need not outlive this call. The figures are only pointed to, and
  // are taken only together with the patterns.
  other_patterns_ =
      others.patterns != nullptr ? *others.patterns : std::array<Pattern, kPatternCount>{};
  figures_by_kind_ = others.patterns != nullptr ? others.figures_by_kind : nullptr;
  // RedrawPicture returns at once while this is null, so a change event during filling cannot draw
  // a mix of old and new options, or use the figure of an earlier opening.
  figure_ = nullptr;  // no picture while the controls fill
  keep_ = std::move(keep);
  SetCaption(Str(oc::kCaptionBefore) + std::to_string(number) + Str(oc::kCaptionAfter));
  for (std::size_t i = 0; i < oc::kOptionControls.size(); ++i) {
    const oc::OptionControl& option = oc::kOptionControls[i];
    TControl& control = *controls_[i];
    switch (option.kind) {
      case OptionKind::kList:
        // A value outside the list (a hand-edited file) shows no selection.
        static_cast<TComboBox&>(control).SetItemIndex(OptionChoice(option, shown));
        break;
      case OptionKind::kCheck:
        static_cast<TCheckBox&>(control).SetChecked(OptionChoice(option, shown) != 0);
        break;
      default:
        control.SetText(OptionBoxText(option, shown));
        break;
    }
  }
  figure_ = &figure;
  RedrawPicture();
  // In the middle of the settings window, and wholly on its monitor.
  const int left = owner.Left() + (owner.Width() - Width()) / 2;
  const int top = owner.Top() + (owner.Height() - Height()) / 2;
  const TRect wanted{left, top, left + Width(), top + Height()};
  // The monitor is chosen by the centred position, then the window is shifted into its work area.
  const TRect placed = MoveInside(wanted, Screen->WorkAreaNear(wanted));
  SetLeft(placed.left);
  SetTop(placed.top);
  ShowOver(owner);
  controls_.front()->SetFocus();
}

OptionCheck TPatternDetails::ReadControl(std::size_t i, Pattern& pattern) const {
  const oc::OptionControl& option = oc::kOptionControls[i];
  const TControl& control = *controls_[i];
  switch (option.kind) {
    case OptionKind::kList: {
      const int index = static_cast<const TComboBox&>(control).ItemIndex();
      // With nothing selected the pattern keeps its value. The picture goes on with that value,
      // but OK is refused until an item is chosen.
      if (index < 0) return OptionCheck::kNoChoice;
      SetOptionChoice(option, index, pattern);
      return OptionCheck::kOk;
    }
    case OptionKind::kCheck:
      SetOptionChoice(option, static_cast<const TCheckBox&>(control).Checked() ? 1 : 0, pattern);
      return OptionCheck::kOk;
    default:
      return TakeOptionText(option, control.Text(), pattern);
  }
}

Pattern TPatternDetails::ControlsPattern() const {
  // Starting from shown_ keeps the fields that no control sets. The check results are ignored on
  // purpose: a half-typed number is normal during editing, and the picture then uses the value
  // from opening.
  Pattern p = shown_;
  for (std::size_t i = 0; i < controls_.size(); ++i) ReadControl(i, p);
  return p;
}

void TPatternDetails::RedrawPicture() {
  if (figure_ == nullptr) return;
  // A picture that is only a message also comes as shapes, so it needs no case here. With
  // figures_by_kind_ null, the posts and the sequence are left out.
  PaintBox1.SetShapes(DrawPatternPicture(ControlsPattern(), *figure_, PaintBox1.Width(),
                                         PaintBox1.Height(), {&other_patterns_, figures_by_kind_})
                          .shapes);
}

void TPatternDetails::Button1Click() {
  // Works on a local copy, so a refused OK changes neither shown_ nor the caller's pattern.
  Pattern p = shown_;
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    const OptionCheck check = ReadControl(i, p);
    if (check == OptionCheck::kOk) continue;
    // As the settings window answers a spacing it cannot take: say why,
    // with the warning icon, and put the user back in the box.
    TControl& control = *controls_[i];
    ShowWarning(OptionCheckMessage(number_, oc::kOptionControls[i], control.Text(), check));
    control.SetFocus();
    return;
  }
  // The posts and a sequence need their patterns' figures, which the
  // picture's figures show to be there or not.
  if (figures_by_kind_ != nullptr) {
    // Runs after every control has been read, because it needs the posts and sequence as they are
    // now set.
    if (const NamedFigureCheck named = CheckNamedFigures(p, other_patterns_, *figures_by_kind_);
        named.lack != NamedFigureLack::kNone) {
      // The check gives the option by name; the table search turns it into the index that also
      // finds the control.
      for (std::size_t i = 0; i < oc::kOptionControls.size(); ++i) {
        if (oc::kOptionControls[i].name != named.option) continue;
        ShowWarning(NamedFigureMessage(number_, oc::kOptionControls[i], named));
        controls_[i]->SetFocus();
      }
      return;
    }
  }
  // Reached only when all checks passed. An empty std::function would throw when called, hence the
  // test.
  if (keep_) keep_(p);
  Close();
}
