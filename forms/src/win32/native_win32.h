// Per-control data of the Win32 backend and helpers shared by its files.
#pragma once

#include <windows.h>

#include <string>

#include "forms/forms.h"

namespace forms_detail {

struct NativeState {
  HWND hwnd = nullptr;
  ATOM name_atom = 0;  // the control's Name, readable by other processes
  UINT_PTR timer_id = 0;
  bool pushing = false;  // a change made by the program, not the user
};

// A colour as GDI takes it, system colours resolved.
COLORREF ToColorRef(TColor color);
// The font of that description, made once and kept for the program's life.
HFONT FontFor(const TFont& font);

// Draws a paint box's background, shapes and frame into dc, the box's client
// rectangle r (paint_box_win32.cpp; painting goes through a memory bitmap).
void DrawPaintBox(HDC dc, const RECT& r, const TPaintBox& box);
// The window procedure of paint boxes: no erasing, double-buffered painting.
LRESULT CALLBACK PaintBoxProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

// The hidden application window: clipboard owner, timers, title.
HWND ApplicationWindow();

}  // namespace forms_detail
