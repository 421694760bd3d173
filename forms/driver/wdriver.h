// A test driver for Windows programs built on the form library: it starts a
// program, finds its window, lists the controls and works them through
// window messages, which cross process boundaries synchronously (and are
// more reliable under Wine than synthetic mouse and keyboard input).
//
// Texts are Shift-JIS, converted with code page 932 like the programs do.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace wdriver {

struct Program {
  HANDLE process = nullptr;
  DWORD id = 0;
};

// Starts a command line exactly as given and waits until the program is idle
// waiting for input (at most timeout_ms). False when it cannot start.
bool Start(const std::string& command_line, Program& program, DWORD timeout_ms = 10000);
// Waits for the program's end; false on time-out. exit_code may be null.
bool WaitForExit(Program& program, DWORD timeout_ms, DWORD* exit_code);
// Ends the program if it still runs and releases its handle.
void Stop(Program& program);

// A visible top-level window of the program whose caption is `caption`
// (any caption when empty), waiting at most timeout_ms.
HWND WaitForWindow(const Program& program, const std::string& caption, DWORD timeout_ms = 10000);
// A visible standard dialog of the program (window class "#32770": a
// message box or a file dialog), waiting at most timeout_ms.
HWND WaitForDialogBox(const Program& program, DWORD timeout_ms);

struct Control {
  HWND hwnd = nullptr;
  HWND parent = nullptr;
  std::string class_name;  // "Button", "Edit", "ComboBox", "Static", "K318Panel" ...
  std::string name;        // the control's Name in the program ("ComboBoxZ7")
  std::string text;        // window text, Shift-JIS
  RECT rect{};             // relative to the parent's client area
  RECT form_rect{};        // relative to the top-level window's client area
  LONG style = 0;
  LONG ex_style = 0;
  int tab_index = 0;  // position in the form's tab order (depth first)
  int depth = 1;      // 1 for the form's own controls, 2 inside a group box
};

// Every control of the form in tab order: each parent's children in their
// order, a container's controls right after the container.
std::vector<Control> ListControls(HWND form);
// The control with this Name (nullptr when none).
HWND FindControl(HWND form, const std::string& name);
// The control listed for a handle.
Control Describe(HWND form, HWND control);

std::string GetText(HWND hwnd);
// WM_SETTEXT: an edit box then reports the change as a user's typing would.
void SetText(HWND hwnd, const std::string& text);
// BM_CLICK: returns after the click's handler has run.
void Click(HWND button);
bool Checked(HWND button);
// Selects like a user: CB_SETCURSEL, then the change notification.
void Select(HWND combo_box, int index);
int SelectedIndex(HWND combo_box);
std::vector<std::string> Items(HWND combo_box);
// The lines of a memo (multi-line edit).
std::vector<std::string> Lines(HWND memo);
// The system menu's close.
void CloseWindow(HWND form);
// Client size of a window.
SIZE ClientSize(HWND hwnd);

}  // namespace wdriver
