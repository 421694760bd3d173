// The platform-independent part of the form library: stored state, the rules
// that tie controls together (radio groups, alignment, tab order, closing)
// and the order in which handlers run. The backends do the rest.
#include <algorithm>
#include <utility>

#include "common/sjis.h"
#include "forms/forms.h"
#include "forms/src/backend.h"

using forms_detail::Aspect;
using forms_detail::Backend;

// ------------------------------------------------------------------ TControl

TControl::TControl(TControlKind kind, TWinControl* parent) : kind_(kind), parent_(parent) {
  // Children are appended in creation order, and that one list gives both the initial tab order
  // and the order of alignment. The parent's colour is copied once, here; a later SetColor on the
  // parent does not change the child's stored colour.
  if (parent_ != nullptr) {
    parent_->children_.push_back(this);
    color_ = parent_->color_;
  }
  // The kind's defaults come after the inherited colour and override it: a memo on a panel gets
  // clWindow, a button keeps the panel's colour. Backend::Attach is left to the concrete
  // constructors, because the derived part of the object does not exist yet at this point.
  switch (kind_) {
    case TControlKind::kEdit:
    case TControlKind::kComboBox:
    case TControlKind::kMemo:
      color_ = clWindow;
      tab_stop_ = true;
      break;
    case TControlKind::kPaintBox:
      color_ = clWindow;
      break;
    case TControlKind::kRadioButton:
    case TControlKind::kCheckBox:
    case TControlKind::kButton:
      tab_stop_ = true;
      break;
    case TControlKind::kForm:
      color_ = clBtnFace;
      break;
    default:
      break;
  }
}

TControl::~TControl() {
  // Detach runs first, while the native state and the parent link still exist. The derived part is
  // already destroyed by now, so Detach may use no more than TControl's own members.
  Backend::Detach(*this);
  native_.reset();
  if (parent_ != nullptr) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
}

// Walks up to the topmost control. The result is null when that control is not a form, for example
// below a container whose own parent is gone.
TForm* TControl::OwnerForm() const {
  const TControl* c = this;
  while (c->parent_ != nullptr) c = c->parent_;
  return c->kind_ == TControlKind::kForm ? static_cast<TForm*>(const_cast<TControl*>(c)) : nullptr;
}

// Negative sizes are stored as 0. A new size changes the room for the control's own children, and
// an aligned control also changes the room left to its siblings, so both levels are laid out
// again. For a visible alTop control the second pass keeps the height and replaces the rest.
void TControl::SetBounds(int left, int top, int width, int height) {
  left_ = left;
  top_ = top;
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  Backend::Update(*this, Aspect::kBounds);
  if (auto* self = dynamic_cast<TWinControl*>(this)) Backend::RealignChildren(*self);
  if (parent_ != nullptr && align_ != TAlign::alNone) Backend::RealignChildren(*parent_);
}

// The three unchanged values are read through the getters, not the fields, so that the backend can
// refresh them before they are written back.
void TControl::SetLeft(int left) {
  SetBounds(left, Top(), Width(), Height());
}
void TControl::SetTop(int top) {
  SetBounds(Left(), top, Width(), Height());
}
void TControl::SetWidth(int width) {
  SetBounds(Left(), Top(), width, Height());
}
void TControl::SetHeight(int height) {
  SetBounds(Left(), Top(), Width(), height);
}

int TControl::Left() const {
  Backend::Refresh(const_cast<TControl&>(*this));
  return left_;
}
int TControl::Top() const {
  Backend::Refresh(const_cast<TControl&>(*this));
  return top_;
}
int TControl::Width() const {
  Backend::Refresh(const_cast<TControl&>(*this));
  return width_;
}
int TControl::Height() const {
  Backend::Refresh(const_cast<TControl&>(*this));
  return height_;
}

// With alNone the control stays where the last layout put it, while the remaining aligned siblings
// take over the room it used.
void TControl::SetAlign(TAlign align) {
  align_ = align;
  if (parent_ != nullptr) Backend::RealignChildren(*parent_);
}

void TControl::SetText(const std::string& text) {
  if (kind_ == TControlKind::kMemo) {
    // A memo's text is its lines, separated by CR LF (or LF alone).
    std::vector<std::string> lines;
    std::size_t start = 0;
    // A final line end adds no empty line: both "a\r\nb" and "a\r\nb\r\n" give the two lines "a"
    // and "b". An empty text gives no lines at all.
    while (start < text.size()) {
      std::size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
      start = end + 1;
    }
    static_cast<TMemo&>(*this).Lines()->Assign(lines);
    return;
  }
  // The comparison below needs the current text, which may have changed in the backend since it
  // was last stored.
  Backend::Refresh(*this);
  const bool changed = text != text_;
  // Stored before Update, so that a change notice which the backend sends back for this same text
  // is dropped by UserChangedText and OnChange does not run twice.
  text_ = text;
  Backend::Update(*this, Aspect::kText);
  // OnChange also runs for changes made by the program, but not when the text is the same. A
  // handler that sets the same text again therefore does not recurse.
  if (changed && kind_ == TControlKind::kEdit) {
    auto& edit = static_cast<TEdit&>(*this);
    if (edit.OnChange) edit.OnChange(edit);
  }
}

std::string TControl::Text() const {
  Backend::Refresh(const_cast<TControl&>(*this));
  if (kind_ == TControlKind::kMemo) {
    std::string joined;
    const auto lines = const_cast<TMemo&>(static_cast<const TMemo&>(*this)).Lines()->ToVector();
    for (std::size_t i = 0; i < lines.size(); ++i) {
      // The separator goes between lines and not after the last, so "a" and "b" give "a\r\nb".
      // Whether the stored text ended with a line end cannot be seen from the result.
      if (i > 0) joined += "\r\n";
      joined += lines[i];
    }
    return joined;
  }
  // A combo box's text is its selected item, or empty when the index is -1.
  if (kind_ == TControlKind::kComboBox) {
    const auto& box = static_cast<const TComboBox&>(*this);
    return box.ItemIndex() >= 0 ? box.Item(box.ItemIndex()) : std::string();
  }
  return text_;
}

void TControl::SetEnabled(bool enabled) {
  enabled_ = enabled;
  Backend::Update(*this, Aspect::kEnabled);
}
bool TControl::Enabled() const {
  return enabled_;
}

void TControl::SetVisible(bool visible) {
  visible_ = visible;
  Backend::Update(*this, Aspect::kVisible);
}
bool TControl::Visible() const {
  return visible_;
}

void TControl::SetFont(const TFont& font) {
  font_ = font;
  // From here on the control has its own font, and changes to the parent's font no longer reach it
  // or the descendants that follow it.
  parent_font_ = false;
  Backend::Update(*this, Aspect::kFont);
  // Children that follow their parent's font change with it.
  if (auto* self = dynamic_cast<TWinControl*>(this)) {
    // Walks the tree with a stack of containers still to visit. A child with its own font is
    // skipped together with everything below it, since its descendants take their font from it. No
    // font is copied: Font() looks it up through the parents, and the update only tells the
    // backend that the result changed.
    std::vector<TWinControl*> pending{self};
    while (!pending.empty()) {
      TWinControl* w = pending.back();
      pending.pop_back();
      for (TControl* child : w->children_) {
        if (!child->parent_font_) continue;
        Backend::Update(*child, Aspect::kFont);
        if (auto* inner = dynamic_cast<TWinControl*>(child)) pending.push_back(inner);
      }
    }
  }
}

TFont TControl::Font() const {
  // The lookup climbs until it meets a control with its own font or one without a parent, whose
  // font_ is used in either case.
  if (parent_font_ && parent_ != nullptr) return parent_->Font();
  return font_;
}

void TControl::SetColor(TColor color) {
  color_ = color;
  Backend::Update(*this, Aspect::kColor);
}
TColor TControl::Color() const {
  return color_;
}

void TControl::SetTabOrder(int order) {
  if (parent_ == nullptr) return;
  auto& siblings = parent_->children_;
  // The control is taken out first, so the range is counted over the other siblings. With A, B, C,
  // moving A to 2 leaves B, C, clamps 2 to 0..2 and gives B, C, A; an order of 9 gives the same.
  // Since RealignChildren walks the same list, the next layout follows the new order too.
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  order = std::clamp(order, 0, static_cast<int>(siblings.size()));
  siblings.insert(siblings.begin() + order, this);
  Backend::Update(*this, Aspect::kTabOrder);
}

int TControl::TabOrder() const {
  if (parent_ == nullptr) return 0;
  const auto& siblings = parent_->children_;
  return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void TControl::SetTabStop(bool tab_stop) {
  tab_stop_ = tab_stop;
  Backend::Update(*this, Aspect::kStyle);
}

void TControl::SetFocus() {
  Backend::Update(*this, Aspect::kFocus);
}
bool TControl::Focused() const {
  return Backend::HasFocus(*this);
}

// -------------------------------------------------------------- TWinControl

TWinControl::TWinControl(TControlKind kind, TWinControl* parent) : TControl(kind, parent) {}

TWinControl::~TWinControl() {
  // Children normally go first (they are declared after their parent); any
  // left behind must not point back at a parent that no longer exists.
  for (TControl* child : children_) child->parent_ = nullptr;
}

// Returns a copy, so a loop over it is not disturbed when a handler adds or removes controls. The
// pointers are not owned, and one goes stale when its control is destroyed.
std::vector<TControl*> TWinControl::Controls() const {
  return children_;
}

// Only a form has a frame to subtract; for other containers the client area is the whole control.
// A form smaller than its frame reports 0.
int TWinControl::ClientWidth() const {
  if (Kind() != TControlKind::kForm) return Width();
  int dx = 0, dy = 0;
  Backend::FrameExtent(static_cast<const TForm&>(*this), dx, dy);
  return std::max(0, Width() - dx);
}

int TWinControl::ClientHeight() const {
  if (Kind() != TControlKind::kForm) return Height();
  int dx = 0, dy = 0;
  Backend::FrameExtent(static_cast<const TForm&>(*this), dx, dy);
  return std::max(0, Height() - dy);
}

// The four edges describe the free rectangle, which shrinks as each control takes its strip. In a
// 200 x 100 client area, alTop with height 20 gets 200 x 20, alBottom with height 10 gets 200 x 10
// at top 90, alLeft with width 50 gets 50 x 70 at top 20, and alClient gets 150 x 70 at (50, 20).
// Top and bottom go before left and right, so they span the full width. Hidden and alNone controls
// take no room.
void Backend::RealignChildren(TWinControl& parent) {
  int left = 0, top = 0;
  int right = parent.ClientWidth(), bottom = parent.ClientHeight();
  // Edges first in tab order, then the client-filling control in the rest.
  for (TAlign pass : {TAlign::alTop, TAlign::alBottom, TAlign::alLeft, TAlign::alRight}) {
    for (TControl* c : parent.children_) {
      if (c->align_ != pass || !c->visible_) continue;
      int l = c->left_, t = c->top_, w = c->width_, h = c->height_;
      switch (pass) {
        case TAlign::alTop:
          l = left, t = top, w = right - left;
          top += h;
          break;
        case TAlign::alBottom:
          l = left, t = bottom - h, w = right - left;
          bottom -= h;
          break;
        case TAlign::alLeft:
          l = left, t = top, h = bottom - top;
          left += w;
          break;
        default:
          l = right - w, t = top, h = bottom - top;
          right -= w;
          break;
      }
      // The bounds are stored directly because SetBounds on an aligned control would lay out this
      // parent again and never end. When the edges have used up more than the client area, the
      // remaining width or height is negative and becomes 0.
      StoreBounds(*c, l, t, std::max(0, w), std::max(0, h));
      Update(*c, Aspect::kBounds);
      if (auto* inner = dynamic_cast<TWinControl*>(c)) RealignChildren(*inner);
    }
  }
  // An alClient control takes nothing away from the free rectangle, so several of them all receive
  // the same bounds.
  for (TControl* c : parent.children_) {
    if (c->align_ != TAlign::alClient || !c->visible_) continue;
    StoreBounds(*c, left, top, std::max(0, right - left), std::max(0, bottom - top));
    Update(*c, Aspect::kBounds);
    if (auto* inner = dynamic_cast<TWinControl*>(c)) RealignChildren(*inner);
  }
}

// ------------------------------------------------------------------ controls

TLabel::TLabel(TWinControl* parent) : TControl(TControlKind::kLabel, parent) {
  Backend::Attach(*this);
}
void TLabel::SetAutoSize(bool auto_size) {
  auto_size_ = auto_size;
  Backend::Update(*this, Aspect::kStyle);
}

TEdit::TEdit(TWinControl* parent) : TControl(TControlKind::kEdit, parent) {
  Backend::Attach(*this);
}
void TEdit::SetReadOnly(bool read_only) {
  read_only_ = read_only;
  Backend::Update(*this, Aspect::kReadOnly);
}
void TEdit::SetMaxLength(int max_length) {
  // Negative limits become 0, which the headless typing treats as no limit. SetText stores its
  // text without applying the limit.
  max_length_ = std::max(0, max_length);
  Backend::Update(*this, Aspect::kMaxLength);
}

TComboBox::TComboBox(TWinControl* parent) : TControl(TControlKind::kComboBox, parent) {
  Backend::Attach(*this);
}
void TComboBox::ClearItems() {
  items_.clear();
  // The selection goes with the items, since the old index would point past the end of the empty
  // list.
  item_index_ = -1;
  Backend::Update(*this, Aspect::kItems);
}
void TComboBox::AddItem(const std::string& item) {
  // Picks up the current selection before the items change, so that the update below starts from
  // the right item_index_.
  Backend::Refresh(*this);
  items_.push_back(item);
  Backend::Update(*this, Aspect::kItems);
}
int TComboBox::ItemCount() const {
  return static_cast<int>(items_.size());
}
std::string TComboBox::Item(int index) const {
  return index >= 0 && index < ItemCount() ? items_[static_cast<std::size_t>(index)]
                                           : std::string();
}
void TComboBox::SetItemIndex(int index) {
  // Any index outside the list means no selection and is stored as -1. OnChange does not run here;
  // UserSelected raises it for the user's choices.
  item_index_ = index >= 0 && index < ItemCount() ? index : -1;
  Backend::Update(*this, Aspect::kItemIndex);
}
int TComboBox::ItemIndex() const {
  Backend::Refresh(const_cast<TComboBox&>(*this));
  return item_index_;
}

TRadioButton::TRadioButton(TWinControl* parent) : TControl(TControlKind::kRadioButton, parent) {
  Backend::Attach(*this);
}
void TRadioButton::SetChecked(bool checked) {
  Backend::Refresh(*this);
  // Setting the present state again does nothing, which also ends the recursion when a click
  // handler checks its own button.
  if (checked == checked_) return;
  checked_ = checked;
  Backend::Update(*this, Aspect::kChecked);
  // Unchecking stops here: no sibling is checked in its place and OnClick does not run.
  if (!checked) return;
  if (Parent() != nullptr) {
    // A group is the set of radio buttons with the same direct parent, so buttons on an inner
    // panel form a group of their own. The others are cleared through the field, without events.
    for (TControl* sibling : Parent()->Controls()) {
      if (sibling == this || sibling->Kind() != TControlKind::kRadioButton) continue;
      auto& other = static_cast<TRadioButton&>(*sibling);
      Backend::Refresh(other);
      if (!other.checked_) continue;
      other.checked_ = false;
      Backend::Update(other, Aspect::kChecked);
    }
  }
  // The handler runs last, when the rest of the group is already cleared and Checked() gives the
  // new state for each button.
  if (OnClick) OnClick(*this);
}
bool TRadioButton::Checked() const {
  Backend::Refresh(const_cast<TRadioButton&>(*this));
  return checked_;
}

TCheckBox::TCheckBox(TWinControl* parent) : TControl(TControlKind::kCheckBox, parent) {
  Backend::Attach(*this);
}
void TCheckBox::SetChecked(bool checked) {
  Backend::Refresh(*this);
  if (checked == checked_) return;
  checked_ = checked;
  Backend::Update(*this, Aspect::kChecked);
  // Unlike a radio button, a check box reports both directions, whether the user or the program
  // made the change.
  if (OnClick) OnClick(*this);
}
bool TCheckBox::Checked() const {
  Backend::Refresh(const_cast<TCheckBox&>(*this));
  return checked_;
}

TButton::TButton(TWinControl* parent) : TControl(TControlKind::kButton, parent) {
  Backend::Attach(*this);
}
void TButton::SetDefault(bool is_default) {
  default_ = is_default;
  Backend::Update(*this, Aspect::kDefault);
}
// Needs no backend update, because ButtonForKey reads the flag at the moment it looks for a
// button.
void TButton::SetCancel(bool is_cancel) {
  cancel_ = is_cancel;
}
void TButton::Click() {
  // User clicks and the headless Enter and Escape keys also come through here, so this one test
  // keeps a disabled or hidden button from acting.
  if (!Enabled() || !Visible()) return;
  if (OnClick) OnClick(*this);
}

TGroupBox::TGroupBox(TWinControl* parent) : TWinControl(TControlKind::kGroupBox, parent) {
  Backend::Attach(*this);
}

TPanel::TPanel(TWinControl* parent) : TWinControl(TControlKind::kPanel, parent) {
  Backend::Attach(*this);
}

void TMemoLines::Add(const std::string& line) {
  // Brings in what the user typed since the last refresh; otherwise the new line would be appended
  // to an old text and the update would overwrite the typing.
  Backend::Refresh(memo_);
  Backend::TextField(memo_).append(line).push_back('\n');
  Backend::Update(memo_, Aspect::kLines);
}
void TMemoLines::Clear() {
  Backend::TextField(memo_).clear();
  Backend::Update(memo_, Aspect::kLines);
}
// Each call splits the whole text again, as does operator[]. A loop over many lines is cheaper
// with a single ToVector.
int TMemoLines::Count() const {
  return static_cast<int>(ToVector().size());
}
std::string TMemoLines::operator[](int index) const {
  const auto lines = ToVector();
  return index >= 0 && index < static_cast<int>(lines.size())
             ? lines[static_cast<std::size_t>(index)]
             : std::string();
}
void TMemoLines::Assign(const std::vector<std::string>& lines) {
  std::string& text = Backend::TextField(memo_);
  text.clear();
  // Ending each line, the last one included, keeps empty lines countable: one empty line is stored
  // as "\n" and no lines as an empty text. A line that itself contains "\n" reads back as two.
  for (const auto& line : lines) text.append(line).push_back('\n');
  Backend::Update(memo_, Aspect::kLines);
}
// The memo keeps its lines as one text, each line ended by "\n"; a text
// whose last line has no end still counts that line.
std::vector<std::string> TMemoLines::ToVector() const {
  Backend::Refresh(memo_);
  const std::string& text = Backend::TextField(memo_);
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // For "a\nb" the second search finds no end and uses the size, 3; start then becomes 4 and the
    // loop stops after two lines.
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

TMemo::TMemo(TWinControl* parent) : TControl(TControlKind::kMemo, parent) {
  Backend::Attach(*this);
}
void TMemo::SetReadOnly(bool read_only) {
  read_only_ = read_only;
  Backend::Update(*this, Aspect::kReadOnly);
}
void TMemo::SetScrollBars(TScrollStyle scroll_bars) {
  scroll_bars_ = scroll_bars;
  Backend::Update(*this, Aspect::kStyle);
}
void TMemo::SetWordWrap(bool word_wrap) {
  word_wrap_ = word_wrap;
  Backend::Update(*this, Aspect::kStyle);
}

TShape LinesShape(TColor color, std::vector<TPoint> points, int pen_width) {
  TShape s;
  s.kind = TShapeKind::kLines;
  s.color = color;
  s.points = std::move(points);
  s.pen_width = pen_width;
  return s;
}
TShape PolygonShape(TColor color, std::vector<TPoint> points) {
  TShape s;
  s.kind = TShapeKind::kPolygon;
  s.color = color;
  s.points = std::move(points);
  return s;
}
// An ellipse stores its centre as the single point and its extent in rx and ry, whereas lines and
// polygons keep their whole outline in points.
TShape EllipseShape(TColor color, TPoint centre, int rx, int ry, double start_deg, double sweep_deg,
                    int pen_width) {
  TShape s;
  s.kind = TShapeKind::kEllipse;
  s.color = color;
  s.points = {centre};
  s.rx = rx;
  s.ry = ry;
  s.start_deg = start_deg;
  s.sweep_deg = sweep_deg;
  s.pen_width = pen_width;
  return s;
}
TShape TextShape(TColor color, TPoint top_left, std::string text, int font_height) {
  TShape s;
  s.kind = TShapeKind::kText;
  s.color = color;
  s.points = {top_left};
  s.text = std::move(text);
  s.font_height = font_height;
  return s;
}

TPaintBox::TPaintBox(TWinControl* parent) : TControl(TControlKind::kPaintBox, parent) {
  Backend::Attach(*this);
}
// Replaces the complete picture; shapes set earlier are not kept.
void TPaintBox::SetShapes(std::vector<TShape> shapes) {
  shapes_ = std::move(shapes);
  Backend::Update(*this, Aspect::kShapes);
}

// --------------------------------------------------------------------- TForm

TForm::TForm() : TWinControl(TControlKind::kForm, nullptr) {
  // The form starts hidden so that it does not appear before Show. This update reaches the backend
  // before Attach has run, so Update must cope with a control that has no native state yet.
  SetVisible(false);
  Backend::Attach(*this);
  // The first form created becomes the main form, whose closing ends the application. Later forms
  // leave it in place.
  if (Application->MainForm() == nullptr) Application->SetMainForm(this);
}

TForm::~TForm() {
  if (Application->MainForm() == this) Application->SetMainForm(nullptr);
  // A modal form that goes while it shows leaves its owner usable.
  if (modal_owner_ != nullptr) modal_owner_->SetEnabled(true);
}

void TForm::SetClientSize(int width, int height) {
  int dx = 0, dy = 0;
  Backend::FrameExtent(*this, dx, dy);
  // The inverse of ClientWidth and ClientHeight: the frame's extent is added to get the outer size
  // that SetBounds expects.
  SetBounds(Left(), Top(), width + dx, height + dy);
}

void TForm::SetBorderStyle(TFormBorderStyle style) {
  // The client size is measured with the old style and applied again after the update, because the
  // frame may differ between styles. The outer size absorbs the difference and the controls inside
  // keep their room.
  const int client_width = ClientWidth(), client_height = ClientHeight();
  border_style_ = style;
  Backend::Update(*this, Aspect::kStyle);
  SetClientSize(client_width, client_height);
}

void TForm::SetBorderIcons(unsigned icons) {
  // The same order as in SetBorderStyle: measure, change, then restore the client size.
  const int client_width = ClientWidth(), client_height = ClientHeight();
  border_icons_ = icons;
  Backend::Update(*this, Aspect::kStyle);
  SetClientSize(client_width, client_height);
}

void TForm::Show() {
  if (showing_) return;
  // Set before the handler runs, so that a nested Show returns at once and a Close from OnShow is
  // not ignored.
  showing_ = true;
  Backend::ShowForm(*this);
  if (OnShow) OnShow(*this);
  // OnShow may have closed the form, which must then stay hidden. Otherwise the form becomes
  // visible only now, after the handler has prepared its contents.
  if (showing_) {
    SetVisible(true);
    Backend::RevealForm(*this);
  }
}

void TForm::Close() {
  if (!showing_ || closing_) return;
  closing_ = true;
  if (OnClose) OnClose(*this);
  showing_ = false;
  closing_ = false;
  // The owner takes input again before this window goes, so that the
  // system gives the owner the activation rather than another program.
  ReleaseModalOwner();
  SetVisible(false);
  Backend::HideForm(*this);
  if (Application->MainForm() == this) Application->Terminate();
}

void TForm::ShowOver(TForm& owner) {
  if (showing_ || &owner == this) return;
  modal_owner_ = &owner;
  Backend::SetFormOwner(*this, &owner);
  owner.SetEnabled(false);
  Show();
  if (!showing_) ReleaseModalOwner();  // OnShow closed it
}

void TForm::ReleaseModalOwner() {
  if (modal_owner_ == nullptr) return;
  TForm* owner = modal_owner_;
  modal_owner_ = nullptr;
  owner->SetEnabled(true);
  Backend::SetFormOwner(*this, nullptr);
}

void TForm::Minimize() {
  minimized_ = true;
  Backend::Update(*this, Aspect::kStyle);
}

bool TForm::Minimized() const {
  return Backend::FormMinimized(*this);
}

// --------------------------------------------------------- user-caused events

void Backend::UserChangedText(TEdit& edit, const std::string& text) {
  // The text is already in the control, so it is stored without an update back to the backend. An
  // unchanged text raises no event.
  if (text == edit.text_) return;
  edit.text_ = text;
  if (edit.OnChange) edit.OnChange(edit);
}

void Backend::UserSelected(TComboBox& box, int index) {
  box.item_index_ = index >= 0 && index < box.ItemCount() ? index : -1;
  // Runs even when the user picks the item that was already selected, as there is no comparison
  // with the old index.
  if (box.OnChange) box.OnChange(box);
}

void Backend::UserClicked(TControl& control) {
  if (!control.enabled_) return;
  switch (control.kind_) {
    case TControlKind::kButton:
      static_cast<TButton&>(control).Click();
      break;
    case TControlKind::kCheckBox: {
      auto& box = static_cast<TCheckBox&>(control);
      box.SetChecked(!box.checked_);
      break;
    }
    case TControlKind::kRadioButton:
      // Clicking a button that is already checked changes nothing, since SetChecked returns on an
      // equal state; a user cannot clear a group this way.
      static_cast<TRadioButton&>(control).SetChecked(true);
      break;
    default:
      break;
  }
}

void Backend::UserClosed(TForm& form) {
  form.Close();
}

void Backend::FireTimer(TTimer& timer) {
  // The conditions are tested again at firing time, because a tick may arrive after the timer was
  // disabled or its interval set to 0.
  if (timer.enabled_ && timer.interval_ > 0 && timer.OnTimer) timer.OnTimer(timer);
}

TForm* Backend::OwnerOf(TOpenDialog& d) {
  return d.owner_;
}

// -------------------------------------------------------------------- TTimer

TTimer::TTimer(TForm* owner) : owner_(owner) {}
TTimer::~TTimer() {
  // Disabled first, so that a tick arriving during the teardown fires nothing; the backend then
  // forgets the timer before its native state is freed.
  enabled_ = false;
  Backend::DetachTimer(*this);
  native_.reset();
}
void TTimer::SetInterval(unsigned milliseconds) {
  interval_ = milliseconds;
  Backend::UpdateTimer(*this);
}
void TTimer::SetEnabled(bool enabled) {
  enabled_ = enabled;
  Backend::UpdateTimer(*this);
}

void ShowWarning(const std::string& text) {
  Backend::ShowWarning(text);
}

void ShowMessage(const std::string& text) {
  Backend::ShowMessage(text);
}

bool AskYesNo(const std::string& text) {
  return Backend::AskYesNo(text);
}

bool ClaimSingleWindow(TForm& form, const std::string& name) {
  std::string safe = name;
  for (char& c : safe) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!letter && !(c >= '0' && c <= '9')) c = '_';
  }
  return Backend::ClaimSingleWindow(form, safe);
}

bool TOpenDialog::Execute() {
  return Backend::ExecuteOpenDialog(*this);
}

// --------------------------------------------------------------- application

namespace {
TApplication the_application;
TScreen the_screen;
TClipboard the_clipboard;
}  // namespace

TApplication* const Application = &the_application;
TScreen* const Screen = &the_screen;
TClipboard* Clipboard() {
  return &the_clipboard;
}

void TApplication::Initialize(const std::filesystem::path& exe_path,
                              const std::vector<std::filesystem::path>& arguments) {
  // Each argument is kept both as a path and as Shift-JIS text, at the same index in two lists,
  // and ParamPath and ParamStr depend on the lists matching. Clearing them and terminated_ lets
  // the application be initialized again.
  exe_path_ = exe_path;
  exe_name_ = PathToSjis(exe_path);
  argument_paths_ = arguments;
  arguments_.clear();
  for (const std::filesystem::path& argument : arguments) {
    arguments_.push_back(PathToSjis(argument));
  }
  terminated_ = false;
}

void TApplication::Initialize(const std::string& exe_name,
                              const std::vector<std::string>& arguments) {
  exe_path_ = SjisToPath(exe_name);
  exe_name_ = exe_name;
  argument_paths_.clear();
  for (const std::string& argument : arguments) argument_paths_.push_back(SjisToPath(argument));
  arguments_ = arguments;
  terminated_ = false;
}

void TApplication::SetTitle(const std::string& title) {
  title_ = title;
  Backend::SetTitle(title);
}

std::filesystem::path TApplication::ParamPath(int index) const {
  if (index == 0) return exe_path_;
  if (index < 0 || index > ParamCount()) return {};
  // Index 0 is the program itself and the arguments count from 1, so index 1 reads element 0. With
  // two arguments, index 3 gives an empty path.
  return argument_paths_[static_cast<std::size_t>(index - 1)];
}

std::string TApplication::ParamStr(int index) const {
  if (index == 0) return exe_name_;
  if (index < 0 || index > ParamCount()) return std::string();
  return arguments_[static_cast<std::size_t>(index - 1)];
}

void TApplication::Run() {
  if (main_form_ == nullptr || terminated_) return;
  main_form_->Show();
  // The main form's OnShow may already have terminated the application, in which case the loop
  // must not start.
  if (!terminated_) Backend::RunLoop();
}

void TApplication::ProcessMessages() {
  Backend::ProcessMessages();
}

void TApplication::Terminate() {
  // The flag is set before Quit, so a loop that tests Terminated() stops even where Quit does
  // nothing, as in the headless backend.
  terminated_ = true;
  Backend::Quit();
}

void TApplication::Minimize() {
  Backend::MinimizeApplication();
}

TRect MoveInside(const TRect& rect, const TRect& area) {
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  TRect moved = rect;
  // Right and bottom edges first, so that a rectangle larger than the area
  // ends with its left and top edges on the area's.
  if (moved.right > area.right) moved.left = area.right - width;
  if (moved.bottom > area.bottom) moved.top = area.bottom - height;
  if (moved.left < area.left) moved.left = area.left;
  if (moved.top < area.top) moved.top = area.top;
  moved.right = moved.left + width;
  moved.bottom = moved.top + height;
  return moved;
}

TRect TScreen::WorkAreaNear(const TRect& rect) const {
  return Backend::WorkAreaNear(rect);
}

int TScreen::Width() const {
  return Backend::ScreenWidth();
}
int TScreen::Height() const {
  return Backend::ScreenHeight();
}

// ----------------------------------------------------------------- clipboard

void TClipboard::Open() {
  // Opens nest, and only the outermost reaches the backend. The count goes up after OpenClipboard
  // has returned, so a failed open leaves it unchanged and needs no Close.
  if (open_count_ == 0) {
    Backend::OpenClipboard();
    emptied_ = false;
  }
  ++open_count_;
}

void TClipboard::Close() {
  // A Close without a matching Open is ignored, so the count cannot fall below 0.
  if (open_count_ == 0) return;
  if (--open_count_ == 0) Backend::CloseClipboard();
}

int TClipboard::FormatCount() {
  return Backend::CountClipboardFormats();
}

unsigned TClipboard::RegisterFormat(const std::string& name) {
  return Backend::RegisterFormatName(name);
}

bool TClipboard::HasFormat(unsigned format) {
  return Backend::IsClipboardFormatAvailable(format);
}

TClipboardHandle TClipboard::GetAsHandle(unsigned format) {
  // Joins an Open already held by the caller. The handle is not a copy: the block stays the
  // clipboard's, so a caller should hold its own Open around this call and the reading.
  Open();
  const TClipboardHandle handle = Backend::GetClipboardData(format);
  Close();
  return handle;
}

void TClipboard::SetAsBytes(unsigned format, const std::string& bytes) {
  Open();
  try {
    // The old contents are emptied once per outermost Open. Two formats set inside one Open and
    // Close pair both remain; set without it, the second call empties the first.
    if (!emptied_) {
      Backend::EmptyClipboard();
      emptied_ = true;
    }
    Backend::SetClipboardData(format, bytes);
  } catch (...) {
    // Whatever failed, the open above is given back (or the clipboard would
    // stay held from every other program); the error itself goes on.
    Close();
    throw;
  }
  Close();
}

namespace forms_detail {

// Searches depth first in tab order and returns the first match, so an earlier button wins when
// several carry the flag. Enabled and Visible are left for Click to test.
TButton* ButtonForKey(TWinControl& parent, bool want_default) {
  for (TControl* c : parent.Controls()) {
    if (c->Kind() == TControlKind::kButton) {
      auto* b = static_cast<TButton*>(c);
      if (want_default ? b->Default() : b->Cancel()) return b;
    }
    if (auto* inner = dynamic_cast<TWinControl*>(c)) {
      if (TButton* found = ButtonForKey(*inner, want_default)) return found;
    }
  }
  return nullptr;
}

}  // namespace forms_detail
