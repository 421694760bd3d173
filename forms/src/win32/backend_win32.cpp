// Win32 backend: real windows and controls through the wide-character API.
// Every text is converted from Shift-JIS with code page 932 named explicitly,
// so Japanese shows correctly whatever the system locale is. Fonts are given
// in pixels and never scaled with the screen's text size.
#include <windows.h>
// commdlg.h needs windows.h first.
#include <commdlg.h>

#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include "common/sjis.h"
#include "forms/src/backend.h"
#include "forms/src/win32/native_win32.h"

namespace forms_detail {

// Frees only the record object. The window and the timer it refers to are ended by DestroyNative
// and DetachTimer, which leave the record in place so that a later CreateNative or UpdateTimer can
// use it again.
void NativeDeleter::operator()(NativeState* state) const {
  delete state;
}

// A top byte of FF marks a system colour whose index is the low byte: 0xFF00000F becomes
// GetSysColor(15), the button face. Otherwise the top byte is dropped and the rest is already in
// COLORREF order, blue-green-red, so 0x000000FF is red.
COLORREF ToColorRef(TColor color) {
  if ((color & 0xFF000000u) == 0xFF000000u) return GetSysColor(static_cast<int>(color & 0xFFu));
  return static_cast<COLORREF>(color & 0xFFFFFFu);
}

// Fonts are made once for each name, height and charset and kept for the life of the program.
// WM_SETFONT does not hand a font over to the control, so deleting one here would break each
// window that still draws with it. The colour is not in the key: it is set on the device context
// when text is drawn.
HFONT FontFor(const TFont& font) {
  static std::map<std::tuple<std::string, int, int>, HFONT> fonts;
  const auto key = std::make_tuple(font.Name, font.Height, font.Charset);
  auto found = fonts.find(key);
  if (found != fonts.end()) return found->second;
  // A negative height asks for the character height in pixels, as given.
  HFONT handle =
      CreateFontW(-font.Height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                  static_cast<DWORD>(font.Charset), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                  DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, SjisToWide(font.Name).c_str());
  fonts.emplace(key, handle);
  return handle;
}

namespace {

constexpr wchar_t kFormClass[] = L"K318Form";
constexpr wchar_t kGroupBoxClass[] = L"K318GroupBox";
constexpr wchar_t kPanelClass[] = L"K318Panel";
constexpr wchar_t kPaintBoxClass[] = L"K318PaintBox";
constexpr wchar_t kApplicationClass[] = L"K318Application";
// The window property that holds a global atom of the control's Name, so a
// test driver in another process can find controls by name.
constexpr wchar_t kNameProperty[] = L"K318.Name";
// Combo boxes are created this much taller: the extra is the dropped list.
constexpr int kDropDownExtra = 240;

// The table behind WM_TIMER: timer id to the object to fire. It does not own the timers, so
// DetachTimer has to remove an entry before its TTimer goes away.
std::map<UINT_PTR, TTimer*>& Timers() {
  static std::map<UINT_PTR, TTimer*> timers;
  return timers;
}

// The buffer has one place more than the text for the terminating zero, which the resize then cuts
// off. An empty window and a failed read both give an empty string.
std::string WindowTextSjis(HWND hwnd) {
  const int length = GetWindowTextLengthW(hwnd);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int got = GetWindowTextW(hwnd, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
  return WideToSjis(text);
}

// Keyed by the resolved colour, so a system colour that changes while the program runs gets a new
// brush. The brushes are never deleted: HandleColor returns them to Windows, which goes on using
// them after the call.
HBRUSH BrushFor(TColor color) {
  static std::map<COLORREF, HBRUSH> brushes;
  const COLORREF ref = ToColorRef(color);
  auto found = brushes.find(ref);
  if (found != brushes.end()) return found->second;
  HBRUSH brush = CreateSolidBrush(ref);
  brushes.emplace(ref, brush);
  return brush;
}

// Null both before the window is made and after DestroyNative. Callers take that as "nothing to
// push": the stored fields keep the value, and CreateNative reads them when the window appears.
HWND HandleOf(const TControl& control) {
  return control.Native() != nullptr ? control.Native()->hwnd : nullptr;
}

// CreateNative stores the control's address in the window's user data and DestroyNative sets it
// back to zero. So null is a normal answer, while a window is being created or taken down.
TControl* ControlOf(HWND hwnd) {
  return reinterpret_cast<TControl*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

// Also used by FrameExtent to work out the frame's size and by Update when the style changes, so
// the three agree. WS_VISIBLE is left out on purpose of this set: a form is created hidden and
// RevealForm shows it.
DWORD FormStyle(const TForm& form) {
  DWORD style = WS_CAPTION | WS_CLIPCHILDREN;
  if (form.BorderStyle() == TFormBorderStyle::bsSizeable) style |= WS_THICKFRAME;
  if (form.BorderIcons() & biSystemMenu) style |= WS_SYSMENU;
  if (form.BorderIcons() & biMinimize) style |= WS_MINIMIZEBOX;
  if (form.BorderIcons() & biMaximize) style |= WS_MAXIMIZEBOX;
  return style;
}

// The style at creation only. Later changes to visibility, enabling, read-only state and the
// default button go through Update, which sends a message or call for each.
DWORD ControlStyle(const TControl& c) {
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS;
  if (c.Visible()) style |= WS_VISIBLE;
  if (!c.Enabled()) style |= WS_DISABLED;
  if (c.TabStop()) style |= WS_TABSTOP;
  switch (c.Kind()) {
    case TControlKind::kLabel:
      style |= SS_LEFT;
      break;
    case TControlKind::kEdit: {
      style |= ES_AUTOHSCROLL | ES_LEFT;
      if (static_cast<const TEdit&>(c).ReadOnly()) style |= ES_READONLY;
      break;
    }
    case TControlKind::kComboBox:
      style |= CBS_DROPDOWNLIST | WS_VSCROLL;
      break;
    // BS_RADIOBUTTON and BS_CHECKBOX are the styles that do not change their own mark. A click
    // only sends BN_CLICKED; the mark moves when BM_SETCHECK is sent from the stored Checked
    // value.
    case TControlKind::kRadioButton:
      style |= BS_RADIOBUTTON;
      break;
    case TControlKind::kCheckBox:
      style |= BS_CHECKBOX;
      break;
    case TControlKind::kButton:
      style |= static_cast<DWORD>(static_cast<const TButton&>(c).Default() ? BS_DEFPUSHBUTTON
                                                                           : BS_PUSHBUTTON);
      break;
    case TControlKind::kMemo: {
      const auto& memo = static_cast<const TMemo&>(c);
      style |= ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | ES_LEFT;
      if (memo.ReadOnly()) style |= ES_READONLY;
      // In a multi-line edit control, wrapping is what happens without horizontal scrolling, so
      // turning word wrap off means adding ES_AUTOHSCROLL.
      if (!memo.WordWrap()) style |= ES_AUTOHSCROLL;
      const auto bars = memo.ScrollBars();
      if (bars == TScrollStyle::ssVertical || bars == TScrollStyle::ssBoth) style |= WS_VSCROLL;
      if (bars == TScrollStyle::ssHorizontal || bars == TScrollStyle::ssBoth) style |= WS_HSCROLL;
      break;
    }
    case TControlKind::kGroupBox:
    case TControlKind::kPanel:
      style |= WS_CLIPCHILDREN;
      break;
    default:
      break;
  }
  return style;
}

// Push buttons, check boxes and radio buttons share the system's BUTTON class and differ only by
// the style bits from ControlStyle.
const wchar_t* ClassFor(TControlKind kind) {
  switch (kind) {
    case TControlKind::kLabel:
      return L"STATIC";
    case TControlKind::kEdit:
    case TControlKind::kMemo:
      return L"EDIT";
    case TControlKind::kComboBox:
      return L"COMBOBOX";
    case TControlKind::kGroupBox:
      return kGroupBoxClass;
    case TControlKind::kPanel:
      return kPanelClass;
    case TControlKind::kPaintBox:
      return kPaintBoxClass;
    case TControlKind::kForm:
      return kFormClass;
    default:
      return L"BUTTON";
  }
}

// Text of a memo for the window: the stored lines joined by CR LF.
std::wstring MemoWindowText(const TMemo& memo) {
  // The break goes between lines, not after the last: "a" and "b" give "a", CR LF, "b". Refresh
  // does the reverse when it reads the window back.
  std::string joined;
  const auto lines = const_cast<TMemo&>(memo).Lines()->ToVector();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) joined += "\r\n";
    joined += lines[i];
  }
  return SjisToWide(joined);
}

// Sends the stored text to the window. Combo boxes are left out because their text comes from the
// selected item, which PushItems sets.
void PushText(TControl& c) {
  HWND hwnd = HandleOf(c);
  if (hwnd == nullptr || c.Kind() == TControlKind::kComboBox) return;
  // SetWindowTextW makes an edit control send EN_CHANGE before it returns. While this flag is set,
  // ContainerProc does not report that as typing by the user, and Refresh does not read a
  // half-updated window back into the fields.
  c.Native()->pushing = true;
  if (c.Kind() == TControlKind::kMemo) {
    SetWindowTextW(hwnd, MemoWindowText(static_cast<TMemo&>(c)).c_str());
  } else {
    SetWindowTextW(hwnd, SjisToWide(Backend::TextField(c)).c_str());
  }
  c.Native()->pushing = false;
  // These two draw their own caption in PaintContainer, so a changed text shows only after a
  // repaint. The system's own control classes redraw themselves.
  if (c.Kind() == TControlKind::kGroupBox || c.Kind() == TControlKind::kPanel) {
    InvalidateRect(hwnd, nullptr, TRUE);
  }
}

// Measures the text in the label's font and makes both the stored bounds and the window that size,
// keeping the top left corner. It calls MoveWindow itself and not PushBounds, since PushBounds
// calls this method for labels and the two would call each other without end.
void AutoSizeLabel(TLabel& label) {
  HWND hwnd = HandleOf(label);
  if (hwnd == nullptr || !label.AutoSize()) return;
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = SelectObject(dc, FontFor(label.Font()));
  RECT r{0, 0, 0, 0};
  std::wstring text = SjisToWide(Backend::TextField(label));
  // An empty text would measure zero high. A single space keeps the label one line tall.
  if (text.empty()) text = L" ";
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_LEFT);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  const int left = Backend::StoredLeft(label), top = Backend::StoredTop(label);
  Backend::StoreBounds(label, left, top, r.right - r.left, r.bottom - r.top);
  MoveWindow(hwnd, left, top, r.right - r.left, r.bottom - r.top, TRUE);
}

void PushBounds(TControl& c) {
  HWND hwnd = HandleOf(c);
  if (hwnd == nullptr) return;
  int height = Backend::StoredHeight(c);
  if (c.Kind() == TControlKind::kComboBox) {
    // The selection field is the control's height; the rest is its list.
    SendMessageW(hwnd, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), std::max(1, height - 6));
    // The window height given to a combo box includes its dropped list. A control 21 high gets a
    // selection field of 21 - 6 = 15 and a window of 21 + 240 = 261; the stored height stays 21.
    height += kDropDownExtra;
  }
  MoveWindow(hwnd, Backend::StoredLeft(c), Backend::StoredTop(c), Backend::StoredWidth(c), height,
             TRUE);
  if (c.Kind() == TControlKind::kLabel) AutoSizeLabel(static_cast<TLabel&>(c));
}

// The list drops down wide enough for its longest item (a box sized for
// the short ones would cut the long ones off), never narrower than the box.
void SetDroppedWidth(TComboBox& box) {
  HWND hwnd = HandleOf(box);
  HDC dc = GetDC(hwnd);
  // The text is measured with the box's own font, which has to be selected first, as a fresh
  // device context starts with the system font. The old one is put back before the context is
  // released.
  HGDIOBJ old = SelectObject(dc, FontFor(box.Font()));
  int widest = 0;
  for (const auto& item : Backend::ItemsOf(box)) {
    const std::wstring text = SjisToWide(item);
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    widest = std::max(widest, static_cast<int>(size.cx));
  }
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  // Room for the list's borders, its scroll bar and a margin each side.
  const int wanted = widest + GetSystemMetrics(SM_CXVSCROLL) + 8;
  SendMessageW(hwnd, CB_SETDROPPEDWIDTH,
               static_cast<WPARAM>(std::max(wanted, Backend::StoredWidth(box))), 0);
}

// Rebuilds the whole list. The selection is sent last because CB_RESETCONTENT clears it; an index
// of -1 leaves nothing selected. CB_SETCURSEL sends no CBN_SELCHANGE, so no pushing flag is needed
// here.
void PushItems(TComboBox& box) {
  HWND hwnd = HandleOf(box);
  if (hwnd == nullptr) return;
  SendMessageW(hwnd, CB_RESETCONTENT, 0, 0);
  for (const auto& item : Backend::ItemsOf(box)) {
    SendMessageW(hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(SjisToWide(item).c_str()));
  }
  SendMessageW(hwnd, CB_SETCURSEL, static_cast<WPARAM>(Backend::ItemIndexField(box)), 0);
  SetDroppedWidth(box);
}

// Puts the children's windows in the order of Controls(), the first on top, by placing each one
// behind the one before. IsDialogMessageW moves the focus in this order, so it is what makes Tab
// follow the list. Children without a window are passed over.
void Restack(TWinControl& parent) {
  HWND previous = HWND_TOP;
  for (TControl* child : parent.Controls()) {
    HWND hwnd = HandleOf(*child);
    if (hwnd == nullptr) continue;
    SetWindowPos(hwnd, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    previous = hwnd;
  }
}

void SetNameProperty(TControl& c) {
  HWND hwnd = HandleOf(c);
  if (hwnd == nullptr || c.Name.empty()) return;
  NativeState* native = c.Native();
  // On a change of name the old property goes first, then its atom, so the window never carries an
  // atom that has been given up. Global atoms are counted and outlive the program that added them,
  // so each add needs its own delete; DestroyNative makes the last one.
  if (native->name_atom != 0) {
    RemovePropW(hwnd, kNameProperty);
    GlobalDeleteAtom(native->name_atom);
  }
  native->name_atom = GlobalAddAtomW(SjisToWide(c.Name).c_str());
  // The property's value is the atom's number put in a HANDLE, not a handle to be closed.
  SetPropW(hwnd, kNameProperty, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(native->name_atom)));
}

// Goes down through nested containers. It runs at ShowForm and again at RevealForm, so a Name
// assigned after the control's window was created still reaches the window.
void NameAll(TWinControl& parent) {
  SetNameProperty(parent);
  for (TControl* child : parent.Controls()) {
    SetNameProperty(*child);
    if (auto* inner = dynamic_cast<TWinControl*>(child)) NameAll(*inner);
  }
}

// Draws group boxes and panels, which have window classes of this program and so get no drawing
// from the system. Child windows are not painted over, because these containers are created with
// WS_CLIPCHILDREN.
void PaintContainer(HWND hwnd, TControl& c) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT r;
  GetClientRect(hwnd, &r);
  FillRect(dc, &r, BrushFor(c.Color()));
  HGDIOBJ old = SelectObject(dc, FontFor(c.Font()));
  SetTextColor(dc, ToColorRef(c.Font().Color));
  SetBkColor(dc, ToColorRef(c.Color()));
  const std::wstring text = SjisToWide(Backend::TextField(c));
  if (c.Kind() == TControlKind::kGroupBox) {
    TEXTMETRICW tm;
    GetTextMetricsW(dc, &tm);
    RECT frame = r;
    // The frame starts half a text line down, so the caption sits across its top edge: with text
    // 16 high the line is drawn at 8.
    frame.top += tm.tmHeight / 2;
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    if (!text.empty()) {
      RECT caption{8, 0, r.right - 8, tm.tmHeight};
      // The first DrawTextW draws nothing and only shrinks the rectangle to the text. That area,
      // one pixel wider on each side, is then filled with the background to break the frame's
      // line, and the second call draws the caption in the gap.
      DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &caption,
                DT_CALCRECT | DT_SINGLELINE | DT_LEFT);
      caption.left -= 1;
      caption.right += 1;
      FillRect(dc, &caption, BrushFor(c.Color()));
      SetBkMode(dc, TRANSPARENT);
      DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &caption,
                DT_SINGLELINE | DT_CENTER);
    }
  } else {
    DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
    if (!text.empty()) {
      SetBkMode(dc, TRANSPARENT);
      DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
                DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    }
  }
  SelectObject(dc, old);
  EndPaint(hwnd, &ps);
}

// Answers the WM_CTLCOLOR messages: text and background colour are set on the control's device
// context, and the brush returned fills the rest of it. The brush has to match SetBkColor, or the
// text would stand in a box of another colour.
LRESULT HandleColor(HDC dc, HWND child) {
  TControl* c = ControlOf(child);
  if (c == nullptr) return 0;
  SetTextColor(dc, ToColorRef(c->Font().Color));
  TColor background = c->Color();
  // Edits, memos and combo boxes have a field of their own. The others, such as labels and check
  // boxes, take the colour of their parent so that they blend into it, and their own Color is not
  // used here.
  const bool own_background = c->Kind() == TControlKind::kEdit ||
                              c->Kind() == TControlKind::kMemo ||
                              c->Kind() == TControlKind::kComboBox;
  if (!own_background && c->Parent() != nullptr) background = c->Parent()->Color();
  // A read-only box with the default window colour looks read-only, as
  // Windows draws its own: the system's read-only colour is the button face.
  const bool read_only =
      (c->Kind() == TControlKind::kEdit && static_cast<const TEdit*>(c)->ReadOnly()) ||
      (c->Kind() == TControlKind::kMemo && static_cast<const TMemo*>(c)->ReadOnly());
  // Only the default is replaced; a read-only box that was given another colour keeps it.
  if (read_only && background == clWindow) background = clBtnFace;
  SetBkColor(dc, ToColorRef(background));
  return reinterpret_cast<LRESULT>(BrushFor(background));
}

// Window procedure for forms, group boxes and panels alike. Controls send WM_COMMAND and the
// colour messages to their direct parent, so a button inside a panel is handled by the panel's
// window and needs the same code as one on the form.
LRESULT CALLBACK ContainerProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  TControl* self = ControlOf(hwnd);
  switch (message) {
    case WM_COMMAND: {
      HWND child = reinterpret_cast<HWND>(lparam);
      // For a control's notification lparam is the control's window, and that handle, not the
      // numeric id, finds the object. Commands from a menu or an accelerator have zero there and
      // go on to DefWindowProcW.
      TControl* c = child != nullptr ? ControlOf(child) : nullptr;
      if (c == nullptr || c->Native() == nullptr) break;
      const WORD code = HIWORD(wparam);
      switch (c->Kind()) {
        case TControlKind::kButton:
        case TControlKind::kCheckBox:
        case TControlKind::kRadioButton:
          if (code == BN_CLICKED) Backend::UserClicked(*c);
          break;
        case TControlKind::kEdit:
          // Only changes made by the user are passed on. Text set by PushText also arrives here,
          // but with the pushing flag up.
          if (code == EN_CHANGE && !c->Native()->pushing) {
            Backend::UserChangedText(static_cast<TEdit&>(*c), WindowTextSjis(child));
          }
          break;
        case TControlKind::kComboBox:
          if (code == CBN_SELCHANGE) {
            const auto index = static_cast<int>(SendMessageW(child, CB_GETCURSEL, 0, 0));
            Backend::UserSelected(static_cast<TComboBox&>(*c), index);
          }
          break;
        default:
          break;
      }
      return 0;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORLISTBOX:
      return HandleColor(reinterpret_cast<HDC>(wparam), reinterpret_cast<HWND>(lparam));
    // The window classes are registered without a background brush, so the fill is done here with
    // the control's current colour. Returning 1 tells Windows that the erasing is done.
    case WM_ERASEBKGND:
      if (self != nullptr) {
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect(reinterpret_cast<HDC>(wparam), &r, BrushFor(self->Color()));
        return 1;
      }
      break;
    case WM_PAINT:
      // A form has nothing to draw beyond its background. DefWindowProcW then ends the paint
      // request for it.
      if (self != nullptr && self->Kind() != TControlKind::kForm) {
        PaintContainer(hwnd, *self);
        return 0;
      }
      break;
    // The message stops here because DefWindowProcW would destroy the window at once. What closing
    // does is decided behind UserClosed.
    case WM_CLOSE:
      if (self != nullptr && self->Kind() == TControlKind::kForm) {
        Backend::UserClosed(static_cast<TForm&>(*self));
        return 0;
      }
      break;
    case WM_SIZE:
      // A minimised window reports the place and size of its minimised state; storing those would
      // lose the form's real bounds. Otherwise the new bounds are stored first, as the children
      // are then aligned to them.
      if (self != nullptr && self->Kind() == TControlKind::kForm && wparam != SIZE_MINIMIZED) {
        RECT r;
        GetWindowRect(hwnd, &r);
        Backend::StoreBounds(*self, r.left, r.top, r.right - r.left, r.bottom - r.top);
        Backend::RealignChildren(static_cast<TWinControl&>(*self));
      }
      break;
    default:
      break;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

LRESULT CALLBACK ApplicationProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_TIMER) {
    auto found = Timers().find(static_cast<UINT_PTR>(wparam));
    // KillTimer does not take back a WM_TIMER already in the queue, so one can arrive after
    // DetachTimer. The lookup then finds nothing and the message is dropped.
    if (found != Timers().end()) Backend::FireTimer(*found->second);
    return 0;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

// Runs once, however often it is called; both CreateNative and ApplicationWindow call it, since
// either may be the first to need a class. One structure is filled and reused, so a field set for
// one class carries over to the next unless changed, as the icon is after the form's.
void RegisterClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.lpfnWndProc = ContainerProc;
  wc.hIcon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
  wc.lpszClassName = kFormClass;
  RegisterClassExW(&wc);
  wc.hIcon = nullptr;
  wc.lpszClassName = kGroupBoxClass;
  RegisterClassExW(&wc);
  wc.lpszClassName = kPanelClass;
  RegisterClassExW(&wc);
  wc.lpfnWndProc = PaintBoxProc;
  wc.lpszClassName = kPaintBoxClass;
  RegisterClassExW(&wc);
  wc.lpfnWndProc = ApplicationProc;
  wc.lpszClassName = kApplicationClass;
  RegisterClassExW(&wc);
}

// Tells our forms from other top-level windows on this thread, such as message boxes and file
// dialogs. TranslateDialogKeys relies on it before it treats a window's user data as a form.
bool IsOurForm(HWND hwnd) {
  wchar_t name[32] = {};
  GetClassNameW(hwnd, name, 32);
  return lstrcmpW(name, kFormClass) == 0;
}

// Enter and Escape go to the default and cancel buttons; Tab and the arrow
// keys move the focus as in a dialog.
bool TranslateDialogKeys(MSG& msg) {
  if (msg.hwnd == nullptr) return false;
  HWND top = GetAncestor(msg.hwnd, GA_ROOT);
  if (top == nullptr || !IsOurForm(top)) return false;
  TControl* form = ControlOf(top);
  if (form == nullptr) return false;
  if (msg.message == WM_KEYDOWN && (msg.wParam == VK_RETURN || msg.wParam == VK_ESCAPE)) {
    HWND focus = GetFocus();
    TControl* focused = focus != nullptr ? ControlOf(focus) : nullptr;
    // While a combo box's list is open, Enter and Escape belong to the list, which they close.
    // They must not press a button of the form as well.
    if (focused != nullptr && focused->Kind() == TControlKind::kComboBox &&
        SendMessageW(focus, CB_GETDROPPEDSTATE, 0, 0) != 0) {
      return false;
    }
    // Enter presses the button that has the focus, even if another one is the default. Escape
    // skips this and goes to the lookup for the cancel button.
    if (msg.wParam == VK_RETURN && focused != nullptr && focused->Kind() == TControlKind::kButton) {
      static_cast<TButton*>(focused)->Click();
      return true;
    }
    if (TButton* b = ButtonForKey(static_cast<TWinControl&>(*form), msg.wParam == VK_RETURN)) {
      b->Click();
      return true;
    }
    // With no button for the key the message skips IsDialogMessageW and is dispatched as usual, so
    // the focused control receives the key itself.
    return false;
  }
  return IsDialogMessageW(top, &msg) != 0;
}

// Makes the window for a control from its stored fields, then those of its children. Calling it
// again does no harm: a control that already has a window is left as it is.
void CreateNative(TControl& c) {
  RegisterClasses();
  HWND parent_hwnd = c.Parent() != nullptr ? HandleOf(*c.Parent()) : nullptr;
  // A child cannot be made before its parent's window. Nothing is lost by returning: the parent's
  // own CreateNative goes through its children at the end and makes them then.
  if (c.Kind() != TControlKind::kForm && parent_hwnd == nullptr) return;
  auto& native = Backend::NativeOf(c);
  if (!native) native.reset(new NativeState);
  if (native->hwnd != nullptr) return;
  HWND hwnd = nullptr;
  if (c.Kind() == TControlKind::kForm) {
    auto& form = static_cast<TForm&>(c);
    // Every form starts out owned by the hidden application window; SetFormOwner can change that
    // later.
    hwnd = CreateWindowExW(WS_EX_CONTROLPARENT | WS_EX_APPWINDOW, kFormClass,
                           SjisToWide(Backend::TextField(c)).c_str(), FormStyle(form),
                           Backend::StoredLeft(c), Backend::StoredTop(c), Backend::StoredWidth(c),
                           Backend::StoredHeight(c), ApplicationWindow(), nullptr,
                           GetModuleHandleW(nullptr), nullptr);
  } else {
    DWORD ex_style = 0;
    if (c.Kind() == TControlKind::kEdit || c.Kind() == TControlKind::kMemo)
      ex_style |= WS_EX_CLIENTEDGE;
    if (c.Kind() == TControlKind::kGroupBox || c.Kind() == TControlKind::kPanel) {
      ex_style |= WS_EX_CONTROLPARENT;
    }
    const int id = c.TabOrder() + 100;
    hwnd = CreateWindowExW(
        ex_style, ClassFor(c.Kind()), L"", ControlStyle(c), Backend::StoredLeft(c),
        Backend::StoredTop(c), Backend::StoredWidth(c), Backend::StoredHeight(c), parent_hwnd,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
  }
  if (hwnd == nullptr) return;
  native->hwnd = hwnd;
  // Messages sent during CreateWindowExW arrive before this line, so ContainerProc finds no
  // control for them and uses the default handling. From here on the window can reach the object,
  // which must therefore not move in memory.
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&c));
  SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(c.Font())), FALSE);
  PushText(c);
  switch (c.Kind()) {
    case TControlKind::kEdit:
      SendMessageW(hwnd, EM_LIMITTEXT, static_cast<WPARAM>(static_cast<TEdit&>(c).MaxLength()), 0);
      break;
    case TControlKind::kComboBox:
      PushItems(static_cast<TComboBox&>(c));
      break;
    case TControlKind::kCheckBox:
    case TControlKind::kRadioButton:
      SendMessageW(hwnd, BM_SETCHECK,
                   c.Kind() == TControlKind::kCheckBox
                       ? Backend::CheckedField(static_cast<TCheckBox&>(c))
                       : Backend::CheckedField(static_cast<TRadioButton&>(c)),
                   0);
      break;
    default:
      break;
  }
  if (c.Kind() != TControlKind::kForm) {
    // The plain bounds used at creation are not enough for two kinds: a combo box needs the extra
    // height for its list, and a label may size itself to its text.
    PushBounds(c);
    Restack(*c.Parent());
  }
  SetNameProperty(c);
  // Children that were created before this window existed.
  if (auto* container = dynamic_cast<TWinControl*>(&c)) {
    for (TControl* child : container->Controls()) CreateNative(*child);
  }
}

// Takes the window away but keeps the control and its stored fields, so CreateNative can build it
// again. A control without a window is left alone.
void DestroyNative(TControl& c) {
  NativeState* native = c.Native();
  if (native == nullptr || native->hwnd == nullptr) return;
  if (native->name_atom != 0) {
    RemovePropW(native->hwnd, kNameProperty);
    GlobalDeleteAtom(native->name_atom);
    native->name_atom = 0;
  }
  // Cleared before DestroyWindow, which sends more messages to the window; with no object behind
  // it they cannot reach a control that may be on its way out.
  SetWindowLongPtrW(native->hwnd, GWLP_USERDATA, 0);
  // Children's windows go with this one; forget their handles.
  if (auto* container = dynamic_cast<TWinControl*>(&c)) {
    // A list of containers still to visit, in place of recursion. Every level has to be covered,
    // because destroying the outer window destroys all windows inside it and any handle kept would
    // be stale.
    std::vector<TWinControl*> pending{container};
    while (!pending.empty()) {
      TWinControl* w = pending.back();
      pending.pop_back();
      for (TControl* child : w->Controls()) {
        if (child->Native() != nullptr && child->Native()->hwnd != nullptr) {
          SetWindowLongPtrW(child->Native()->hwnd, GWLP_USERDATA, 0);
          if (child->Native()->name_atom != 0) GlobalDeleteAtom(child->Native()->name_atom);
          child->Native()->name_atom = 0;
          child->Native()->hwnd = nullptr;
        }
        if (auto* inner = dynamic_cast<TWinControl*>(child)) pending.push_back(inner);
      }
    }
  }
  DestroyWindow(native->hwnd);
  native->hwnd = nullptr;
}

}  // namespace

// A window that is never shown, made on first use. It owns the forms, receives the timers'
// messages and carries the application's title. The title is read when the window is made;
// SetTitle changes it afterwards.
HWND ApplicationWindow() {
  static HWND hwnd = nullptr;
  if (hwnd == nullptr) {
    RegisterClasses();
    hwnd = CreateWindowExW(WS_EX_TOOLWINDOW, kApplicationClass,
                           SjisToWide(Application->Title()).c_str(), WS_POPUP, 0, 0, 0, 0, nullptr,
                           nullptr, GetModuleHandleW(nullptr), nullptr);
  }
  return hwnd;
}

void Backend::Attach(TControl& control) {
  CreateNative(control);
}

void Backend::Detach(TControl& control) {
  DestroyNative(control);
}

// Carries one changed aspect from the stored fields to the window. Before the window exists there
// is nothing to do, as CreateNative starts from the same fields.
void Backend::Update(TControl& c, Aspect aspect) {
  HWND hwnd = HandleOf(c);
  if (hwnd == nullptr) return;
  switch (aspect) {
    case Aspect::kBounds:
      if (c.Kind() == TControlKind::kForm) {
        MoveWindow(hwnd, Backend::StoredLeft(c), Backend::StoredTop(c), Backend::StoredWidth(c),
                   Backend::StoredHeight(c), TRUE);
      } else {
        PushBounds(c);
      }
      break;
    case Aspect::kText:
    case Aspect::kLines:
      PushText(c);
      if (c.Kind() == TControlKind::kLabel) AutoSizeLabel(static_cast<TLabel&>(c));
      break;
    case Aspect::kEnabled:
      EnableWindow(hwnd, c.Enabled());
      break;
    case Aspect::kVisible:
      // SW_SHOWNA shows the control without activating it. Forms are left out: RevealForm and
      // HideForm show and hide them.
      if (c.Kind() != TControlKind::kForm) ShowWindow(hwnd, c.Visible() ? SW_SHOWNA : SW_HIDE);
      break;
    case Aspect::kFont:
      SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(c.Font())), TRUE);
      if (c.Kind() == TControlKind::kLabel) AutoSizeLabel(static_cast<TLabel&>(c));
      // A new font can change the height of the combo box's selection field, so the field and list
      // heights are set again.
      if (c.Kind() == TControlKind::kComboBox) PushBounds(c);
      InvalidateRect(hwnd, nullptr, TRUE);
      break;
    case Aspect::kColor:
    case Aspect::kDefault:
      if (c.Kind() == TControlKind::kButton) {
        SendMessageW(hwnd, BM_SETSTYLE,
                     static_cast<TButton&>(c).Default() ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
      }
      InvalidateRect(hwnd, nullptr, TRUE);
      break;
    case Aspect::kTabOrder:
      if (c.Parent() != nullptr) Restack(*c.Parent());
      break;
    // Meant for edits and memos only: whatever is not an edit is cast to a memo.
    case Aspect::kReadOnly:
      SendMessageW(hwnd, EM_SETREADONLY,
                   c.Kind() == TControlKind::kEdit ? static_cast<TEdit&>(c).ReadOnly()
                                                   : static_cast<TMemo&>(c).ReadOnly(),
                   0);
      break;
    case Aspect::kMaxLength:
      // A limit of 0 does not forbid typing: EM_LIMITTEXT takes it as the largest length the
      // control allows.
      SendMessageW(hwnd, EM_LIMITTEXT, static_cast<WPARAM>(static_cast<TEdit&>(c).MaxLength()), 0);
      break;
    case Aspect::kItems:
    case Aspect::kItemIndex:
      if (c.Kind() == TControlKind::kComboBox) {
        if (aspect == Aspect::kItems) {
          PushItems(static_cast<TComboBox&>(c));
        } else {
          SendMessageW(hwnd, CB_SETCURSEL,
                       static_cast<WPARAM>(ItemIndexField(static_cast<TComboBox&>(c))), 0);
        }
      }
      break;
    case Aspect::kChecked: {
      const bool checked = c.Kind() == TControlKind::kCheckBox
                               ? CheckedField(static_cast<TCheckBox&>(c))
                               : CheckedField(static_cast<TRadioButton&>(c));
      SendMessageW(hwnd, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
      break;
    }
    case Aspect::kStyle:
      if (c.Kind() == TControlKind::kForm) {
        auto& form = static_cast<TForm&>(c);
        if (MinimizedField(form) && !IsIconic(hwnd) && IsWindowVisible(hwnd)) {
          ShowWindow(hwnd, SW_MINIMIZE);
        }
        // FormStyle knows only the border and its buttons. The window's present state has to be
        // carried over, or setting the style would mark a visible form as hidden or a disabled one
        // as enabled.
        const LONG_PTR keep =
            GetWindowLongPtrW(hwnd, GWL_STYLE) & (WS_VISIBLE | WS_MINIMIZE | WS_DISABLED);
        SetWindowLongPtrW(hwnd, GWL_STYLE, static_cast<LONG_PTR>(FormStyle(form)) | keep);
        // Windows keeps using the old frame after a style change until SWP_FRAMECHANGED makes it
        // work the frame out again. Position, size, order and activation stay as they are.
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
      } else if (c.Kind() == TControlKind::kMemo) {
        // Edit controls fix their scrolling style at creation: recreate.
        DestroyNative(c);
        CreateNative(c);
      } else if (c.Kind() == TControlKind::kLabel) {
        AutoSizeLabel(static_cast<TLabel&>(c));
      } else {
        LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
        style = c.TabStop() ? (style | WS_TABSTOP) : (style & ~static_cast<LONG_PTR>(WS_TABSTOP));
        SetWindowLongPtrW(hwnd, GWL_STYLE, style);
      }
      break;
    case Aspect::kFocus:
      SetFocus(hwnd);
      break;
    case Aspect::kShapes:
      InvalidateRect(hwnd, nullptr, FALSE);
      break;
  }
}

// The opposite direction to Update: reads what the user may have changed in the window back into
// the stored fields. Kinds without such a state are left alone.
void Backend::Refresh(TControl& c) {
  HWND hwnd = HandleOf(c);
  if (hwnd == nullptr || c.Native()->pushing) return;
  switch (c.Kind()) {
    case TControlKind::kForm:
      // As in WM_SIZE, the rectangle of a minimised window is not the form's real one, so the
      // stored bounds are kept.
      if (!IsIconic(hwnd)) {
        RECT r;
        GetWindowRect(hwnd, &r);
        StoreBounds(c, r.left, r.top, r.right - r.left, r.bottom - r.top);
      }
      break;
    case TControlKind::kEdit:
      TextField(c) = WindowTextSjis(hwnd);
      break;
    case TControlKind::kMemo: {
      std::string text = WindowTextSjis(hwnd);
      std::string lines;
      // Drops the CR of each CR LF and ends the last line too: "a", CR LF, "b" becomes "a\nb\n".
      // An empty window stays an empty string, not one empty line. A CR without LF is kept.
      for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        lines.push_back(text[i]);
      }
      if (!lines.empty()) lines.push_back('\n');
      TextField(c) = lines;
      break;
    }
    case TControlKind::kComboBox:
      ItemIndexField(static_cast<TComboBox&>(c)) =
          static_cast<int>(SendMessageW(hwnd, CB_GETCURSEL, 0, 0));
      break;
    case TControlKind::kCheckBox:
      CheckedField(static_cast<TCheckBox&>(c)) =
          SendMessageW(hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
      break;
    case TControlKind::kRadioButton:
      CheckedField(static_cast<TRadioButton&>(c)) =
          SendMessageW(hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
      break;
    default:
      break;
  }
}

// Grows an empty rectangle by the frame and caption, so what comes out is exactly the difference
// between a form's outer and client size. It needs no window and works before the form is created.
void Backend::FrameExtent(const TForm& form, int& dx, int& dy) {
  RECT r{0, 0, 0, 0};
  AdjustWindowRectEx(&r, FormStyle(form), FALSE, WS_EX_CONTROLPARENT);
  dx = r.right - r.left;
  dy = r.bottom - r.top;
}

// Creates the windows but leaves the form hidden; RevealForm makes it visible.
void Backend::ShowForm(TForm& form) {
  CreateNative(form);
  NameAll(form);
}

void Backend::RevealForm(TForm& form) {
  HWND hwnd = HandleOf(form);
  if (hwnd == nullptr) return;
  NameAll(form);
  // A form marked as minimised appears that way without taking the focus from the active window.
  ShowWindow(hwnd, MinimizedField(form) ? SW_SHOWMINNOACTIVE : SW_SHOW);
  UpdateWindow(hwnd);
}

// The window is only hidden, not destroyed, so RevealForm can bring it back with its contents.
void Backend::HideForm(TForm& form) {
  if (HWND hwnd = HandleOf(form)) ShowWindow(hwnd, SW_HIDE);
}

// An owned window stays in front of its owner and goes with it when the
// owner is minimised; the owner of a form's window is changed in place.
void Backend::SetFormOwner(TForm& form, TForm* owner) {
  HWND hwnd = HandleOf(form);
  if (hwnd == nullptr) return;
  HWND owner_hwnd = owner != nullptr ? HandleOf(*owner) : nullptr;
  // Without an owner, or with one that has no window yet, the form goes back to the application
  // window, the owner it had at creation.
  if (owner_hwnd == nullptr) owner_hwnd = ApplicationWindow();
  SetWindowLongPtrW(hwnd, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner_hwnd));
}

// A window that is missing or hidden cannot tell, so the stored wish is the answer. Once it is
// visible the window itself decides, as the user can minimise and restore it.
bool Backend::FormMinimized(const TForm& form) {
  HWND hwnd = HandleOf(form);
  if (hwnd == nullptr || !IsWindowVisible(hwnd)) return MinimizedField(const_cast<TForm&>(form));
  return IsIconic(hwnd) != 0;
}

bool Backend::HasFocus(const TControl& control) {
  HWND hwnd = HandleOf(control);
  return hwnd != nullptr && GetFocus() == hwnd;
}

void Backend::SetTitle(const std::string& title) {
  SetWindowTextW(ApplicationWindow(), SjisToWide(title).c_str());
}

// GetMessageW waits until something arrives, so the terminated flag is seen only between messages.
// Quit posts WM_QUIT, which makes GetMessageW return 0 and ends the wait.
void Backend::RunLoop() {
  MSG msg;
  while (!Application->Terminated()) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0 || got == -1) break;
    if (TranslateDialogKeys(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void Backend::ProcessMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // The loop in Run ends on the terminated flag; keep the quit for it.
      PostQuitMessage(static_cast<int>(msg.wParam));
      // Returning is needed as well: going on would take the quit just posted out of the queue
      // again, round and round.
      return;
    }
    if (TranslateDialogKeys(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void Backend::Quit() {
  PostQuitMessage(0);
}

void Backend::MinimizeApplication() {
  if (TForm* main = Application->MainForm()) main->Minimize();
}

// Called for any change to a timer. It always stops the old one and starts it again only if it is
// enabled with an interval above zero, so a running timer begins a full new interval.
void Backend::UpdateTimer(TTimer& timer) {
  auto& native = NativeOf(timer);
  if (!native) native.reset(new NativeState);
  if (native->timer_id == 0) {
    static UINT_PTR next_id = 1;
    // Ids count up and are not handed out twice, so a late WM_TIMER for a detached timer cannot
    // fire a newer one.
    native->timer_id = next_id++;
    Timers()[native->timer_id] = &timer;
  }
  KillTimer(ApplicationWindow(), native->timer_id);
  if (timer.Enabled() && timer.Interval() > 0) {
    SetTimer(ApplicationWindow(), native->timer_id, timer.Interval(), nullptr);
  }
}

void Backend::DetachTimer(TTimer& timer) {
  NativeState* native = timer.Native();
  if (native == nullptr || native->timer_id == 0) return;
  KillTimer(ApplicationWindow(), native->timer_id);
  Timers().erase(native->timer_id);
  native->timer_id = 0;
}

void Backend::ShowMessage(const std::string& text) {
  // Owned by no window: it also shows when no form is visible yet.
  MessageBoxW(nullptr, SjisToWide(text).c_str(), SjisToWide(Application->Title()).c_str(),
              MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND);
}

// True means this program should go on and show its window; false means another one holds the name
// and has been brought to the front if possible. The form's window must exist by now, since its
// handle is what the other programs will read.
bool Backend::ClaimSingleWindow(TForm& form, const std::string& name) {
  // A file mapping of the session ("Local\\") under the name holds the
  // window handle of the program that made it; the system removes it when
  // that program ends. The name is the caller's letters, digits and "_".
  const std::wstring object = L"Local\\" + std::wstring(name.begin(), name.end());
  HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                      sizeof(std::uint64_t), object.c_str());
  if (mapping == nullptr) return true;  // nothing to hold the name: the window shows
  // Has to come straight after CreateFileMappingW: when the name exists that call still succeeds,
  // only the last error tells the difference, and a later call could overwrite it.
  const bool held = GetLastError() == ERROR_ALREADY_EXISTS;
  auto* slot = static_cast<std::uint64_t*>(
      MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(std::uint64_t)));
  if (slot == nullptr) {
    CloseHandle(mapping);
    return true;
  }
  if (!held) {
    *slot = reinterpret_cast<std::uintptr_t>(HandleOf(form));
    UnmapViewOfFile(slot);
    return true;  // the mapping stays open, and the name taken, until the program ends
  }
  // 0 while the other program has not yet written its handle: it shows
  // its window itself.
  HWND other = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(*slot));
  UnmapViewOfFile(slot);
  CloseHandle(mapping);
  // The holder may have closed its window since it wrote the handle, so it is checked first. A
  // minimised window is restored before it is brought forward, or it would stay an icon.
  if (other != nullptr && IsWindow(other)) {
    if (IsIconic(other)) ShowWindow(other, SW_RESTORE);
    SetForegroundWindow(other);
  }
  return false;
}

void Backend::ShowWarning(const std::string& text) {
  MessageBoxW(nullptr, SjisToWide(text).c_str(), SjisToWide(Application->Title()).c_str(),
              MB_OK | MB_ICONWARNING | MB_SETFOREGROUND);
}

// "No" is the default button, so pressing Enter without reading does not agree. Any result but
// "Yes", a failed box included, counts as no.
bool Backend::AskYesNo(const std::string& text) {
  return MessageBoxW(nullptr, SjisToWide(text).c_str(), SjisToWide(Application->Title()).c_str(),
                     MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION | MB_SETFOREGROUND) == IDYES;
}

bool Backend::ExecuteOpenDialog(TOpenDialog& dialog) {
  // "description|pattern|..." becomes the double-zero-ended list.
  std::wstring filter = SjisToWide(dialog.Filter);
  // "Text|*.txt" becomes "Text", zero, "*.txt" and then the two zeros added below: one ends the
  // last pattern, the other the list. Descriptions and patterns have to come in pairs.
  for (auto& ch : filter) {
    if (ch == L'|') ch = L'\0';
  }
  filter.push_back(L'\0');
  filter.push_back(L'\0');
  std::wstring file = SjisToWide(dialog.FileName);
  // The dialog reads the suggested name from this buffer and writes the chosen path into it, so it
  // needs room for a long path and not just for the name passed in.
  file.resize(32768, L'\0');
  const std::wstring initial_dir = dialog.InitialDir.wstring();
  const std::wstring default_ext = SjisToWide(dialog.DefaultExt);
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  TForm* owner = OwnerOf(dialog);
  ofn.hwndOwner = owner != nullptr ? HandleOf(*owner) : nullptr;
  ofn.lpstrFilter = dialog.Filter.empty() ? nullptr : filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = static_cast<DWORD>(file.size());
  ofn.lpstrInitialDir = initial_dir.empty() ? nullptr : initial_dir.c_str();
  ofn.lpstrDefExt = default_ext.empty() ? nullptr : default_ext.c_str();
  ofn.Flags = OFN_EXPLORER;
  if (dialog.Options & ofHideReadOnly) ofn.Flags |= OFN_HIDEREADONLY;
  if (dialog.Options & ofPathMustExist) ofn.Flags |= OFN_PATHMUSTEXIST;
  if (dialog.Options & ofFileMustExist) ofn.Flags |= OFN_FILEMUSTEXIST;
  if (dialog.Options & ofEnableSizing) ofn.Flags |= OFN_ENABLESIZING;
  // False when the user cancels and also when the dialog fails; FileName then keeps its old value.
  if (!GetOpenFileNameW(&ofn)) return false;
  // c_str() ends the text at the first zero; converting the string itself would take in all 32768
  // characters.
  dialog.FileName = WideToSjis(file.c_str());
  return true;
}

int Backend::ScreenWidth() {
  return GetSystemMetrics(SM_CXSCREEN);
}
int Backend::ScreenHeight() {
  return GetSystemMetrics(SM_CYSCREEN);
}

// Gives the screen area without the taskbar, on the monitor that the rectangle overlaps most or,
// if it lies off every screen, the nearest one. If the monitor cannot be queried, the primary
// monitor's area is used.
TRect Backend::WorkAreaNear(const TRect& rect) {
  const RECT r{rect.left, rect.top, rect.right, rect.bottom};
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoW(MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST), &info)) {
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &info.rcWork, 0);
  }
  return {info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom};
}

}  // namespace forms_detail

// A fixed answer on Windows: nothing is tested.
bool WindowsReachAUser() {
  return true;
}
