// The hooks through which the shared part of the form library (core.cpp)
// reaches the platform. Each backend library defines all of them.
#pragma once

#include <string>

#include "forms/forms.h"

namespace forms_detail {

// What changed on a control, so the backend updates only that.
enum class Aspect {
  kBounds,
  kText,
  kEnabled,
  kVisible,
  kFont,
  kColor,
  kTabOrder,  // the order of the parent's children changed
  kReadOnly,
  kMaxLength,
  kItems,
  kItemIndex,
  kChecked,
  kDefault,
  kLines,
  kStyle,  // border style, border icons, scroll bars, word wrap, auto size
  kFocus,
  kShapes,  // a paint box's picture
};

struct Backend {
  // Shared helpers that the backends call (defined in core.cpp).
  static std::string& TextField(TControl& c) { return c.text_; }
  static int& ItemIndexField(TComboBox& c) { return c.item_index_; }
  static bool& CheckedField(TCheckBox& c) { return c.checked_; }
  static bool& CheckedField(TRadioButton& c) { return c.checked_; }
  static void StoreBounds(TControl& c, int left, int top, int width, int height) {
    c.left_ = left;
    c.top_ = top;
    c.width_ = width;
    c.height_ = height;
  }
  // The stored place, without asking the window (which may lag behind).
  static int StoredLeft(const TControl& c) { return c.left_; }
  static int StoredTop(const TControl& c) { return c.top_; }
  static int StoredWidth(const TControl& c) { return c.width_; }
  static int StoredHeight(const TControl& c) { return c.height_; }
  static NativePtr& NativeOf(TControl& c) { return c.native_; }
  static NativePtr& NativeOf(TTimer& t) { return t.native_; }
  static TForm* TimerOwner(TTimer& t) { return t.owner_; }
  static bool& MinimizedField(TForm& f) { return f.minimized_; }
  static std::vector<TControl*>& ChildrenOf(TWinControl& c) { return c.children_; }
  static std::vector<std::string>& ItemsOf(TComboBox& c) { return c.items_; }
  static TForm* OwnerOf(TOpenDialog& d);

  // User-caused changes reported by a backend: they update the stored state
  // and run the handlers a user's action runs.
  static void UserChangedText(TEdit& edit, const std::string& text);
  static void UserSelected(TComboBox& box, int index);
  static void UserClicked(TControl& control);
  static void UserClosed(TForm& form);
  static void FireTimer(TTimer& timer);
  static void RealignChildren(TWinControl& parent);

  // ---- implemented by each backend
  static void Attach(TControl& control);  // constructed, parent known
  static void Detach(TControl& control);  // being destroyed
  static void Update(TControl& control, Aspect aspect);
  // Brings user-changeable state (text, selection, checks, form position)
  // from the native control into the stored fields.
  static void Refresh(TControl& control);
  // Outer size minus client size of a form with its present style.
  static void FrameExtent(const TForm& form, int& dx, int& dy);
  static void ShowForm(TForm& form);  // before OnShow: create; after: show
  static void RevealForm(TForm& form);
  static void HideForm(TForm& form);
  // The window that owns the form's window: owner's, or the application's
  // when owner is nullptr.
  static void SetFormOwner(TForm& form, TForm* owner);
  static bool FormMinimized(const TForm& form);
  static bool HasFocus(const TControl& control);

  static void SetTitle(const std::string& title);
  static void RunLoop();
  static void ProcessMessages();
  static void Quit();
  static void MinimizeApplication();

  static void UpdateTimer(TTimer& timer);
  static void DetachTimer(TTimer& timer);
  static bool ExecuteOpenDialog(TOpenDialog& dialog);
  static void ShowMessage(const std::string& text);
  static void ShowWarning(const std::string& text);
  static bool AskYesNo(const std::string& text);
  static bool ClaimSingleWindow(TForm& form, const std::string& name);

  static int ScreenWidth();
  static int ScreenHeight();
  static TRect WorkAreaNear(const TRect& rect);

  static void OpenClipboard();  // raises EClipboardError
  static void CloseClipboard();
  static void EmptyClipboard();
  static int CountClipboardFormats();
  static unsigned RegisterFormatName(const std::string& name);
  static bool IsClipboardFormatAvailable(unsigned format);
  static TClipboardHandle GetClipboardData(unsigned format);
  static void SetClipboardData(unsigned format, const std::string& bytes);
};

// The button that Enter (want_default: the default button) or Escape (the
// cancel button) clicks on a form: the first such button in tab order,
// looking into containers depth first. Both backends answer the keys alike.
TButton* ButtonForKey(TWinControl& parent, bool want_default);

}  // namespace forms_detail
