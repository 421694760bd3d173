// A small form library in the style of a classic Windows form designer's
// runtime: an application object, forms, the common controls, a file-open
// dialog, a timer, the clipboard, the screen and child processes. What all
// platforms share is implemented in src/core.cpp, each platform's half in
// its backend (src/win32/, src/headless/).
//
// A program's form is one source for every platform: it derives from TForm,
// creates its controls in code and hangs its handlers on the On... members.
// Two backends implement this interface and are chosen at link time:
//   - k318_forms_win32: real windows through the wide-character Win32 API;
//     every text is converted from Shift-JIS with code page 932, so Japanese
//     shows correctly whatever the system locale is.
//   - k318_forms_headless: the same objects keeping their state in memory, for
//     Linux and for tests (see forms/headless.h for what tests can drive).
//
// Every text crossing this interface is a Shift-JIS byte string. Positions and
// sizes are pixels relative to the parent's client area; fonts are given in
// pixels and never scaled with the screen's text size.
//
// Ownership: a control is created with its parent (a form, a group box or a
// panel) and must not outlive it. Declaring the controls as members of the
// form class after the parent they belong to gives exactly that order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// Colours as 0x00BBGGRR, the form designer's encoding (16051131 is red 187,
// green 235, blue 244). clBtnFace and clWindow follow the system's colours.
using TColor = std::uint32_t;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clBtnFace = 0xFF00000F;  // system colour: button face
inline constexpr TColor clWindow = 0xFF000005;   // system colour: window

// Character sets, as the Windows font API numbers them.
inline constexpr int DEFAULT_CHARSET_ = 1;
inline constexpr int SHIFTJIS_CHARSET_ = 128;

struct TFont {
  std::string Name = "MS Sans Serif";
  int Height = 13;  // character height in pixels (not the cell height)
  int Charset = DEFAULT_CHARSET_;
  TColor Color = clBlack;
};

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum class TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
enum class TFormBorderStyle { bsSizeable, bsSingle };
enum class TControlKind {
  kForm,
  kLabel,
  kEdit,
  kComboBox,
  kRadioButton,
  kCheckBox,
  kButton,
  kGroupBox,
  kMemo,
  kPanel,
  kPaintBox,
};

// Border icons of a form, combined with |.
inline constexpr unsigned biSystemMenu = 1;
inline constexpr unsigned biMinimize = 2;
inline constexpr unsigned biMaximize = 4;

class TWinControl;
class TForm;

namespace forms_detail {
struct NativeState;  // the backend's per-control data (window handle, ...)
struct NativeDeleter {
  void operator()(NativeState* state) const;
};
using NativePtr = std::unique_ptr<NativeState, NativeDeleter>;
struct Backend;
}  // namespace forms_detail

// ---------------------------------------------------------------- controls

class TControl {
 public:
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;
  virtual ~TControl();

  TControlKind Kind() const { return kind_; }
  TWinControl* Parent() const { return parent_; }
  TForm* OwnerForm() const;

  // The control's name, e.g. "ComboBoxZ7" (a shared handler may read it).
  std::string Name;

  void SetBounds(int left, int top, int width, int height);
  void SetLeft(int left);
  void SetTop(int top);
  void SetWidth(int width);
  void SetHeight(int height);
  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;

  void SetAlign(TAlign align);
  TAlign Align() const { return align_; }

  // Caption of labels, buttons, check boxes, radio buttons, group boxes,
  // panels and forms; the text of edit boxes, drop-down lists and memos.
  void SetText(const std::string& text);
  std::string Text() const;
  void SetCaption(const std::string& caption) { SetText(caption); }
  std::string Caption() const { return Text(); }

  void SetEnabled(bool enabled);
  bool Enabled() const;
  void SetVisible(bool visible);
  bool Visible() const;

  // Own font; without a call the control uses its parent's font.
  void SetFont(const TFont& font);
  TFont Font() const;
  bool ParentFont() const { return parent_font_; }

  // Background colour (forms, memos, edit boxes, panels, group boxes).
  void SetColor(TColor color);
  TColor Color() const;

  // Tab order among the parent's controls: creation order unless set. A
  // control earlier in the tab order also lies above later ones.
  void SetTabOrder(int order);
  int TabOrder() const;
  void SetTabStop(bool tab_stop);
  bool TabStop() const { return tab_stop_; }

  // Input method off (the control takes half-width input only).
  void SetImeDisabled(bool disabled) { ime_disabled_ = disabled; }
  bool ImeDisabled() const { return ime_disabled_; }

  void SetFocus();
  bool Focused() const;

  // Backend data; not for programs.
  forms_detail::NativeState* Native() const { return native_.get(); }

 protected:
  TControl(TControlKind kind, TWinControl* parent);

 private:
  friend struct forms_detail::Backend;
  friend class TWinControl;
  TControlKind kind_;
  TWinControl* parent_;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  TAlign align_ = TAlign::alNone;
  std::string text_;
  bool enabled_ = true;
  bool visible_ = true;
  bool parent_font_ = true;
  TFont font_;
  TColor color_ = clBtnFace;
  bool tab_stop_ = false;
  bool ime_disabled_ = false;
  forms_detail::NativePtr native_;
};

// A control that holds other controls: forms, group boxes and panels.
class TWinControl : public TControl {
 public:
  ~TWinControl() override;
  // The child controls in tab order.
  std::vector<TControl*> Controls() const;
  int ClientWidth() const;
  int ClientHeight() const;

 protected:
  TWinControl(TControlKind kind, TWinControl* parent);

 private:
  friend class TControl;
  friend struct forms_detail::Backend;
  std::vector<TControl*> children_;  // in tab order
};

class TLabel : public TControl {
 public:
  explicit TLabel(TWinControl* parent);
  // Labels size themselves to their caption (AutoSize) unless set false.
  void SetAutoSize(bool auto_size);
  bool AutoSize() const { return auto_size_; }

 private:
  bool auto_size_ = true;
};

class TEdit : public TControl {
 public:
  explicit TEdit(TWinControl* parent);
  void SetReadOnly(bool read_only);
  bool ReadOnly() const { return read_only_; }
  // Largest number of characters the user may type; 0 is no limit.
  void SetMaxLength(int max_length);
  int MaxLength() const { return max_length_; }
  // Runs when the text changes, by the user or by the program.
  std::function<void(TEdit&)> OnChange;

 private:
  bool read_only_ = false;
  int max_length_ = 0;
};

// A drop-down list (the user picks one of the items, no free text).
class TComboBox : public TControl {
 public:
  explicit TComboBox(TWinControl* parent);
  void ClearItems();
  void AddItem(const std::string& item);
  int ItemCount() const;
  std::string Item(int index) const;
  // -1 when nothing is selected. Setting it does not run OnChange; a value
  // outside the items leaves the list without a selection.
  void SetItemIndex(int index);
  int ItemIndex() const;
  // Runs when the user picks an item.
  std::function<void(TComboBox&)> OnChange;

 private:
  friend struct forms_detail::Backend;
  std::vector<std::string> items_;
  int item_index_ = -1;
};

// The radio buttons of one parent form one group: checking one unchecks the
// others.
class TRadioButton : public TControl {
 public:
  explicit TRadioButton(TWinControl* parent);
  void SetChecked(bool checked);
  bool Checked() const;
  // Runs when the button becomes checked, by the user or by the program.
  std::function<void(TRadioButton&)> OnClick;

 private:
  friend struct forms_detail::Backend;
  bool checked_ = false;
};

class TCheckBox : public TControl {
 public:
  explicit TCheckBox(TWinControl* parent);
  void SetChecked(bool checked);
  bool Checked() const;
  // Runs whenever the state changes, by the user or by the program.
  std::function<void(TCheckBox&)> OnClick;

 private:
  friend struct forms_detail::Backend;
  bool checked_ = false;
};

class TButton : public TControl {
 public:
  explicit TButton(TWinControl* parent);
  // The default button answers Enter, the cancel button Escape.
  void SetDefault(bool is_default);
  bool Default() const { return default_; }
  void SetCancel(bool is_cancel);
  bool Cancel() const { return cancel_; }
  // Runs OnClick as a user's click would (only when enabled and visible).
  void Click();
  std::function<void(TButton&)> OnClick;

 private:
  bool default_ = false;
  bool cancel_ = false;
};

class TGroupBox : public TWinControl {
 public:
  explicit TGroupBox(TWinControl* parent);
};

class TPanel : public TWinControl {
 public:
  explicit TPanel(TWinControl* parent);
};

class TMemo;
// The lines of a memo.
class TMemoLines {
 public:
  void Add(const std::string& line);
  void Clear();
  int Count() const;
  std::string operator[](int index) const;
  void Assign(const std::vector<std::string>& lines);
  std::vector<std::string> ToVector() const;

 private:
  friend class TMemo;
  explicit TMemoLines(TMemo& memo) : memo_(memo) {}
  TMemo& memo_;
};

class TMemo : public TControl {
 public:
  explicit TMemo(TWinControl* parent);
  TMemoLines* Lines() { return &lines_; }
  void SetReadOnly(bool read_only);
  bool ReadOnly() const { return read_only_; }
  void SetScrollBars(TScrollStyle scroll_bars);
  TScrollStyle ScrollBars() const { return scroll_bars_; }
  void SetWordWrap(bool word_wrap);
  bool WordWrap() const { return word_wrap_; }

 private:
  friend class TMemoLines;
  friend struct forms_detail::Backend;
  TMemoLines lines_{*this};
  bool read_only_ = false;
  TScrollStyle scroll_bars_ = TScrollStyle::ssNone;
  bool word_wrap_ = true;
};

// --------------------------------------------------------------- paint box

struct TPoint {
  int x = 0;
  int y = 0;
  bool operator==(const TPoint&) const = default;
};

enum class TShapeKind {
  kLines,    // an open polyline through points (two points: one line)
  kPolygon,  // the outline through points, closed and filled with the colour
  kEllipse,  // an arc of the ellipse whose axes lie along x and y, centre
             // points[0], radii rx and ry: from start_deg over sweep_deg
             // counter-clockwise as seen on the screen (360 the whole)
  kText,     // text with the top-left corner of its box at points[0]
};

// One thing a paint box draws, in pixels of its client area (y down).
struct TShape {
  TShapeKind kind = TShapeKind::kLines;
  TColor color = clBlack;
  std::vector<TPoint> points;
  int pen_width = 1;  // lines and ellipses
  int rx = 0, ry = 0;
  double start_deg = 0.0, sweep_deg = 360.0;
  std::string text;     // Shift-JIS
  int font_height = 0;  // pixels; 0 takes the control's font
  bool operator==(const TShape&) const = default;
};

TShape LinesShape(TColor color, std::vector<TPoint> points, int pen_width = 1);
TShape PolygonShape(TColor color, std::vector<TPoint> points);
TShape EllipseShape(TColor color, TPoint centre, int rx, int ry, double start_deg = 0.0,
                    double sweep_deg = 360.0, int pen_width = 1);
TShape TextShape(TColor color, TPoint top_left, std::string text, int font_height = 0);

// A control that shows a picture: the program hands it a list of shapes and
// the control draws them over its colour, in order, whenever the window
// needs painting (like an owner-drawn child window). On Windows it draws
// through a memory bitmap, so a new picture never flickers; headless, the
// list is kept for tests to read.
class TPaintBox : public TControl {
 public:
  explicit TPaintBox(TWinControl* parent);
  // Replaces the picture and redraws the control.
  void SetShapes(std::vector<TShape> shapes);
  const std::vector<TShape>& Shapes() const { return shapes_; }
  // The mouse over the picture, in the control's pixels: the wheel turned by
  // notches (positive away from the user) with the pointer at `at`; the
  // pointer moved by `moved` while the left button drags (a click first
  // gives the control the focus, so that the wheel comes to it).
  std::function<void(TPaintBox&, int notches, TPoint at)> OnMouseWheel;
  std::function<void(TPaintBox&, TPoint moved)> OnMouseDrag;

 private:
  std::vector<TShape> shapes_;
};

// ------------------------------------------------------------------- forms

class TForm : public TWinControl {
 public:
  TForm();
  ~TForm() override;

  // Outer size is SetBounds/Width/Height; the client area can be set apart.
  void SetClientSize(int width, int height);
  void SetBorderStyle(TFormBorderStyle style);
  TFormBorderStyle BorderStyle() const { return border_style_; }
  void SetBorderIcons(unsigned icons);
  unsigned BorderIcons() const { return border_icons_; }

  // Shows the form. OnShow runs first, before the window becomes visible; a
  // handler that closes the form keeps it from ever appearing.
  void Show();
  // Asks the form to close: OnClose runs once, the form hides, and when it is
  // the main form the application ends its message loop.
  void Close();
  // Shows the form as a modal window of owner: the owner takes no input
  // (it is disabled) until this form closes, and this form stays in front
  // of it. Returns at once; OnClose tells when the form is done. The owner
  // must outlive the form's showing.
  void ShowOver(TForm& owner);
  // The form this one is shown over, while it shows; nullptr otherwise.
  TForm* ModalOwner() const { return modal_owner_; }
  void Minimize();
  bool Minimized() const;
  bool Showing() const { return showing_; }

  std::function<void(TForm&)> OnShow;
  std::function<void(TForm&)> OnClose;

 private:
  friend struct forms_detail::Backend;
  TFormBorderStyle border_style_ = TFormBorderStyle::bsSizeable;
  unsigned border_icons_ = biSystemMenu | biMinimize | biMaximize;
  bool showing_ = false;
  bool closing_ = false;
  bool minimized_ = false;
  TForm* modal_owner_ = nullptr;
  void ReleaseModalOwner();
};

// ----------------------------------------------------------------- dialogs

inline constexpr unsigned ofHideReadOnly = 1;
inline constexpr unsigned ofPathMustExist = 2;
inline constexpr unsigned ofFileMustExist = 4;
inline constexpr unsigned ofEnableSizing = 8;

class TOpenDialog {
 public:
  explicit TOpenDialog(TForm* owner) : owner_(owner) {}
  // "description|pattern|description|pattern..."
  std::string Filter;
  std::string DefaultExt;  // without the dot, e.g. "jws"
  // The folder the dialog opens in, in the platform's own form (UTF-16 on
  // Windows), so that one Shift-JIS cannot name still opens; empty lets the
  // system choose.
  std::filesystem::path InitialDir;
  std::string FileName;  // preset name in, chosen full path out
  unsigned Options = 0;
  // Shows the dialog; true when the user chose a file (now in FileName).
  bool Execute();

 private:
  friend struct forms_detail::Backend;
  TForm* owner_;
};

// ------------------------------------------------------------------- timer

class TTimer {
 public:
  explicit TTimer(TForm* owner);
  ~TTimer();
  TTimer(const TTimer&) = delete;
  TTimer& operator=(const TTimer&) = delete;
  void SetInterval(unsigned milliseconds);
  unsigned Interval() const { return interval_; }
  void SetEnabled(bool enabled);
  bool Enabled() const { return enabled_; }
  std::function<void(TTimer&)> OnTimer;

  // Backend data; not for programs.
  forms_detail::NativeState* Native() const { return native_.get(); }

 private:
  friend struct forms_detail::Backend;
  TForm* owner_;
  unsigned interval_ = 1000;
  bool enabled_ = false;
  forms_detail::NativePtr native_;
};

// ------------------------------------------------------------- application

class TApplication {
 public:
  // Program start-up: the executable's path and the arguments in the
  // platform's own form (UTF-16 on Windows, bytes elsewhere), which a
  // Shift-JIS text cannot always hold (a folder named "café"). The entry
  // point of forms_main does this; tests may call it themselves.
  void Initialize(const std::filesystem::path& exe_path,
                  const std::vector<std::filesystem::path>& arguments);
  // The same from Shift-JIS texts.
  void Initialize(const std::string& exe_name, const std::vector<std::string>& arguments);
  void SetTitle(const std::string& title);
  std::string Title() const { return title_; }
  // Full path of the program's executable: as the system gave it, and as a
  // Shift-JIS text for windows and files (characters outside it become "?").
  const std::filesystem::path& ExePath() const { return exe_path_; }
  std::string ExeName() const { return exe_name_; }
  // Arguments after the program name; ParamStr(0) is the executable.
  int ParamCount() const { return static_cast<int>(arguments_.size()); }
  std::string ParamStr(int index) const;
  // Argument index as the system gave it; ParamPath(0) is the executable.
  std::filesystem::path ParamPath(int index) const;

  // The first form given here is the main form; Run shows it and processes
  // messages until it closes (or Terminate is called).
  void SetMainForm(TForm* form) { main_form_ = form; }
  TForm* MainForm() const { return main_form_; }
  void Run();
  // Handles the messages that are waiting, then returns.
  void ProcessMessages();
  void Terminate();
  bool Terminated() const { return terminated_; }
  void Minimize();

 private:
  std::string title_;
  std::filesystem::path exe_path_;
  std::string exe_name_;
  std::vector<std::filesystem::path> argument_paths_;
  std::vector<std::string> arguments_;
  TForm* main_form_ = nullptr;
  bool terminated_ = false;
};

extern TApplication* const Application;

// A rectangle in screen pixels; right and bottom lie just outside it.
struct TRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool operator==(const TRect&) const = default;
};

// The rectangle moved, not resized, to lie wholly inside area; one larger
// than the area keeps its top-left corner in the area's, so that a window's
// caption and system menu stay within reach.
TRect MoveInside(const TRect& rect, const TRect& area);

// A message box with the text, the application's title as its caption and
// an OK button; returns when the user has closed it.
void ShowMessage(const std::string& text);
// The same with the warning icon: for input the program cannot take, which
// the user has to correct.
void ShowWarning(const std::string& text);
// A question with Yes and No buttons, No the default (Enter answers No);
// true when the user chose Yes.
bool AskYesNo(const std::string& text);

// Makes this program the one that shows the window of `name` (a short text
// of ASCII letters, digits and "_" that the program makes; any other
// character counts as "_"), for as long as it runs: true when no other
// running program of this session holds the name. When one does, its window
// is brought to the front (restored when minimised) and false is returned.
// Windows keeps the form's window handle under the name in the session's
// namespace; headless builds have one program at a time and always give true.
bool ClaimSingleWindow(TForm& form, const std::string& name);

// Whether this build's windows appear on a screen for a user: true with the
// Win32 backend, false headless (a Linux program, a test), where a program
// that would wait for a user does its work without one.
bool WindowsReachAUser();

class TScreen {
 public:
  int Width() const;
  int Height() const;
  // The work area (the monitor without its task bars) of the monitor
  // nearest to rect: the one it overlaps most, or else the closest one. A
  // window saved on a monitor that is gone since finds its way back here.
  TRect WorkAreaNear(const TRect& rect) const;
};
extern TScreen* const Screen;

// --------------------------------------------------------------- clipboard

// Raised when the clipboard cannot be opened (another program holds it).
class EClipboardError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A data block on the clipboard; 0 is no block. Valid while the clipboard is
// held open by this program.
using TClipboardHandle = std::uintptr_t;

class TClipboard {
 public:
  // Opens are counted: only the outermost Open opens the system clipboard,
  // and only the matching last Close releases it. Raises EClipboardError.
  void Open();
  void Close();
  int OpenCount() const { return open_count_; }
  // Number of formats on the clipboard now.
  int FormatCount();
  // The number of a named format, registered when new; 0 when refused.
  unsigned RegisterFormat(const std::string& name);
  bool HasFormat(unsigned format);
  // The data block of a format, opening and closing the clipboard around the
  // request (so the caller keeps it valid by holding the clipboard open).
  TClipboardHandle GetAsHandle(unsigned format);
  // Puts bytes on the clipboard as the given format. The first Set within
  // one outermost Open empties the clipboard; the data then belongs to it.
  void SetAsBytes(unsigned format, const std::string& bytes);

 private:
  friend struct forms_detail::Backend;
  int open_count_ = 0;
  bool emptied_ = false;
};
TClipboard* Clipboard();

// Size in bytes of a block as the system reports it (0 for no block).
std::size_t ClipboardBlockSize(TClipboardHandle handle);
// Locks the block and gives its bytes (nullptr on failure); unlock after.
const unsigned char* LockClipboardBlock(TClipboardHandle handle);
void UnlockClipboardBlock(TClipboardHandle handle);

// --------------------------------------------------------------- processes

// A program to start. Without native_argv, Windows starts `command_line` exactly as given
// (CreateProcess with no separate program path, so quoting is the caller's);
// POSIX starts `argv` (argv[0] is the program's path) with posix_spawn, never
// through a shell. Give both so one caller serves both platforms.
struct ProcessCommand {
  std::string command_line;       // Shift-JIS
  std::vector<std::string> argv;  // Shift-JIS
  // When given, used in place of both: the program's path and its arguments
  // in the platform's own form, so that a path Shift-JIS cannot hold still
  // names its file. Windows makes the command line of them, each argument
  // that holds a blank or is empty between double quotes (a Windows path
  // never holds one).
  std::vector<std::filesystem::path> native_argv;
  // The longest wait in milliseconds for RunProcessAndWait, 0 for none. A
  // program still running then is ended.
  unsigned time_limit_ms = 0;
};

struct ProcessResult {
  bool started = false;
  bool timed_out = false;  // ended by the wait after time_limit_ms
  int exit_code = 0;       // meaningful only when started and not timed out
};

// Starts the program, waits until it is idle waiting for input, then until
// it has ended, handling this program's own messages between checks; both
// waits together last at most the command's time limit when it has one. A
// program that cannot be started returns at once.
ProcessResult RunProcessAndWait(const ProcessCommand& command);

// Starts the program and does not wait for it: it runs on after this
// program ends. False when it cannot be started.
bool StartDetachedProcess(const ProcessCommand& command);
