// The Win32 backend in-process, under Wine: real windows and controls get
// the library's state, Japanese texts survive the UTF-16 boundary whatever
// the locale, and user-caused notifications run each handler once.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "forms/demo/demo_form.h"
#include "forms/src/win32/native_win32.h"

namespace {

HWND H(const TControl& c) {
  return c.Native()->hwnd;
}

std::wstring WindowText(HWND hwnd) {
  wchar_t text[512] = {};
  GetWindowTextW(hwnd, text, 512);
  return text;
}

std::string ExeFolder() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring wide(path);
  wide = wide.substr(0, wide.find_last_of(L'\\') + 1);
  char out[4 * MAX_PATH] = {};
  WideCharToMultiByte(932, 0, wide.c_str(), -1, out, sizeof out, nullptr, nullptr);
  return out;
}

class Win32Test : public ::testing::Test {
 protected:
  void SetUp() override { Application->Initialize(ExeFolder() + "forms_demo.exe", {}); }
};

TEST_F(Win32Test, ControlsAreRealWindowsWithJapaneseTextsInUtf16) {
  TDemoForm form;
  EXPECT_EQ(WindowText(H(form)), L"フォームの見本");
  EXPECT_EQ(WindowText(H(form.GroupBox1)), L"作図属性設定");
  EXPECT_EQ(WindowText(H(form.Button2)), L"キャンセル(&N)");
  EXPECT_EQ(WindowText(H(form.Edit1)), L"山田");
  EXPECT_EQ(WindowText(H(form.Memo1)), L"メモの一行目\r\n　");
  EXPECT_EQ(GetParent(H(form.CheckBox2)), H(form.GroupBox1));
  EXPECT_EQ(GetParent(H(form.Button1)), H(form.Panel1));
  RECT client;
  GetClientRect(H(form), &client);
  EXPECT_EQ(client.right, 480);
  EXPECT_EQ(client.bottom, 300);
  EXPECT_EQ(form.ClientWidth(), 480);
  EXPECT_EQ(form.ClientHeight(), 300);
  const LONG_PTR style = GetWindowLongPtrW(H(form), GWL_STYLE);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_FALSE(style & WS_THICKFRAME);
  EXPECT_TRUE(GetWindowLongPtrW(H(form.Memo1), GWL_STYLE) & WS_VSCROLL);
  EXPECT_TRUE(GetWindowLongPtrW(H(form.Memo1), GWL_STYLE) & ES_READONLY);
  EXPECT_FALSE(GetWindowLongPtrW(H(form.Memo1), GWL_STYLE) & WS_TABSTOP);
  EXPECT_EQ(GetWindowLongPtrW(H(form.Button1), GWL_STYLE) & 0x0F, BS_DEFPUSHBUTTON);
  EXPECT_EQ(SendMessageW(H(form.Edit1), EM_GETLIMITTEXT, 0, 0), 8);
  // The font is the one asked for, in pixels, with the Shift-JIS charset.
  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(H(form.Label1), WM_GETFONT, 0, 0)), sizeof font,
             &font);
  EXPECT_EQ(font.lfHeight, -13);
  EXPECT_EQ(font.lfCharSet, SHIFTJIS_CHARSET);
  EXPECT_STREQ(font.lfFaceName, L"ＭＳ ゴシック");
  // Tab order is the order of the windows.
  EXPECT_EQ(GetWindow(H(form.Label1), GW_HWNDNEXT), H(form.Edit1));
  EXPECT_EQ(GetWindow(H(form.CheckBox1), GW_HWNDNEXT), H(form.GroupBox1));
}

// A list longer than its box drops down wide enough for its longest item,
// and never narrower than the box.
TEST_F(Win32Test, ComboBoxListDropsDownWideEnoughForItsItems) {
  TDemoForm form;
  HWND box = H(form.ComboBox1);
  const auto dropped = [&] {
    return static_cast<int>(SendMessageW(box, CB_GETDROPPEDWIDTH, 0, 0));
  };
  EXPECT_GE(dropped(), 97);
  // "個数・両端あけ" twice: far wider than the 97-pixel box.
  const std::string long_item =
      "\x8c\xc2\x90\x94\x81\x45\x97\xbc\x92\x5b\x82\xa0\x82\xaf"
      "\x8c\xc2\x90\x94\x81\x45\x97\xbc\x92\x5b\x82\xa0\x82\xaf";
  form.ComboBox1.AddItem(long_item);
  HDC dc = GetDC(box);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0)));
  SIZE size{};
  const std::wstring wide =
      L"\u500b\u6570\u30fb\u4e21\u7aef\u3042\u3051\u500b\u6570\u30fb\u4e21\u7aef\u3042\u3051";
  GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(box, dc);
  EXPECT_GT(size.cx, 97);
  EXPECT_GE(dropped(), size.cx);
}

// The mouse's messages reach a paint box's handlers: the wheel in notches at
// its point in the box (the message gives it on the screen), a drag with the
// left button as the moves since the button went down.
TEST_F(Win32Test, PaintBoxHandsTheWheelAndADragToItsHandlers) {
  TForm form;
  form.SetClientSize(200, 120);
  TPaintBox box(&form);
  box.SetBounds(10, 10, 100, 60);
  std::vector<std::pair<int, TPoint>> wheels;
  std::vector<TPoint> drags;
  box.OnMouseWheel = [&](TPaintBox&, int notches, TPoint at) { wheels.push_back({notches, at}); };
  box.OnMouseDrag = [&](TPaintBox&, TPoint moved) { drags.push_back(moved); };
  POINT screen{20, 30};
  ClientToScreen(H(box), &screen);
  SendMessageW(H(box), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-2 * WHEEL_DELTA)),
               MAKELPARAM(screen.x, screen.y));
  ASSERT_EQ(wheels.size(), 1u);
  EXPECT_EQ(wheels[0].first, -2);
  EXPECT_EQ(wheels[0].second, (TPoint{20, 30}));
  SendMessageW(H(box), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  SendMessageW(H(box), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(14, 7));
  SendMessageW(H(box), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(20, 7));
  SendMessageW(H(box), WM_LBUTTONUP, 0, MAKELPARAM(20, 7));
  SendMessageW(H(box), WM_MOUSEMOVE, 0, MAKELPARAM(40, 40));  // the button is up
  EXPECT_EQ(drags, (std::vector<TPoint>{{4, -3}, {6, 0}}));
}

// A paint box draws its shapes with GDI over its colour, and never erases
// its background on its own: painting covers every pixel, so a new picture
// does not flicker.
TEST_F(Win32Test, PaintBoxDrawsItsShapesAndLeavesErasingToThePainting) {
  TForm form;
  form.SetClientSize(200, 120);
  TPaintBox box(&form);
  box.SetBounds(10, 10, 100, 60);
  ASSERT_NE(H(box), nullptr);
  EXPECT_EQ(GetParent(H(box)), H(form));
  constexpr TColor kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x00FF00;
  box.SetShapes({PolygonShape(kRed, {{10, 10}, {30, 10}, {30, 30}, {10, 30}}),
                 LinesShape(kBlue, {{40, 10}, {40, 50}}), EllipseShape(kGreen, {70, 30}, 15, 15),
                 EllipseShape(kGreen, {70, 30}, 5, 5, 0.0, 180.0),
                 TextShape(kBlue, {8, 40}, "\x95\x9d", 14)});

  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 100, 60);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all{0, 0, 100, 60};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  // Erasing is left to the painting: the black stays.
  EXPECT_NE(SendMessageW(H(box), WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 0);
  EXPECT_EQ(GetPixel(dc, 50, 30), RGB(0, 0, 0));

  forms_detail::DrawPaintBox(dc, all, box);
  EXPECT_EQ(GetPixel(dc, 50, 30), RGB(255, 255, 255));  // the window colour
  EXPECT_EQ(GetPixel(dc, 20, 20), RGB(255, 0, 0));      // inside the solid
  EXPECT_EQ(GetPixel(dc, 40, 30), RGB(0, 0, 255));      // on the line
  EXPECT_EQ(GetPixel(dc, 85, 30), RGB(0, 255, 0));      // on the circle
  EXPECT_EQ(GetPixel(dc, 70, 45), RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(dc, 70, 25), RGB(0, 255, 0));      // the upper half-circle is drawn
  EXPECT_EQ(GetPixel(dc, 70, 35), RGB(255, 255, 255));  // its lower half is not
  int text_pixels = 0;
  for (int x = 8; x < 24; ++x) {
    for (int y = 40; y < 56; ++y) text_pixels += GetPixel(dc, x, y) == RGB(0, 0, 255) ? 1 : 0;
  }
  EXPECT_GT(text_pixels, 5);
  EXPECT_NE(GetPixel(dc, 0, 0), RGB(255, 255, 255));  // the sunken frame

  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
}

// A read-only edit box looks read-only: it shows the system's read-only
// colour (the button face), as Windows draws its own, unless the program gave
// it a colour of its own. An editable box shows the window colour.
TEST_F(Win32Test, ReadOnlyEditBoxesShowTheReadOnlyColour) {
  TForm form;
  TEdit editable{&form};
  TEdit read_only{&form};
  read_only.SetReadOnly(true);
  TEdit coloured{&form};
  coloured.SetReadOnly(true);
  coloured.SetColor(0x00BBEBF4);
  TMemo memo{&form};
  memo.SetReadOnly(true);
  editable.Name = "editable";
  read_only.Name = "read_only";
  coloured.Name = "coloured";
  memo.Name = "memo";
  const struct {
    const TControl* control;
    COLORREF expected;
  } cases[] = {
      {&editable, GetSysColor(COLOR_WINDOW)},
      {&read_only, GetSysColor(COLOR_BTNFACE)},
      {&coloured, 0x00BBEBF4},
      {&memo, GetSysColor(COLOR_BTNFACE)},
  };
  ASSERT_NE(GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_BTNFACE));
  for (const auto& c : cases) {
    HWND edit = H(*c.control);
    // Windows asks a read-only edit box's parent with WM_CTLCOLORSTATIC.
    const UINT message =
        (GetWindowLongPtrW(edit, GWL_STYLE) & ES_READONLY) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
    HDC dc = GetDC(edit);
    const auto brush = reinterpret_cast<HBRUSH>(SendMessageW(
        GetParent(edit), message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(edit)));
    EXPECT_EQ(GetBkColor(dc), c.expected) << c.control->Name;
    LOGBRUSH fill{};
    GetObjectW(brush, sizeof fill, &fill);
    EXPECT_EQ(fill.lbColor, c.expected);
    ReleaseDC(edit, dc);
  }
}

TEST_F(Win32Test, UserNotificationsRunHandlersOnceAndTheStateFollowsTheWindow) {
  TDemoForm form;
  int changes = 0;
  form.Edit1.OnChange = [&](TEdit&) { ++changes; };
  form.Edit1.SetText("abc");  // by the program: one change, not two
  EXPECT_EQ(changes, 1);
  SendMessageW(H(form.Edit1), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"佐藤"));
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(form.Edit1.Text(), "\x8d\xb2\x93\xa1");

  int clicks = 0;
  form.CheckBox1.OnClick = [&](TCheckBox&) { ++clicks; };
  form.CheckBox1.SetChecked(true);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(SendMessageW(H(form.CheckBox1), BM_GETCHECK, 0, 0), BST_CHECKED);
  SendMessageW(H(form.CheckBox1), BM_CLICK, 0, 0);
  EXPECT_EQ(clicks, 2);
  EXPECT_FALSE(form.CheckBox1.Checked());

  SendMessageW(H(form.RadioButton2), BM_CLICK, 0, 0);
  EXPECT_TRUE(form.RadioButton2.Checked());
  EXPECT_FALSE(form.RadioButton1.Checked());
  EXPECT_EQ(SendMessageW(H(form.RadioButton1), BM_GETCHECK, 0, 0), BST_UNCHECKED);

  SendMessageW(H(form.ComboBox1), CB_SETCURSEL, 0, 0);
  EXPECT_EQ(form.ComboBox1.ItemIndex(), 0);
  EXPECT_EQ(SendMessageW(H(form.ComboBox1), CB_GETCOUNT, 0, 0), 3);
  form.ComboBox1.SetItemIndex(7);
  EXPECT_EQ(SendMessageW(H(form.ComboBox1), CB_GETCURSEL, 0, 0), CB_ERR);

  form.Memo1.Lines()->Clear();
  form.Memo1.Lines()->Add("\x8e\x71");  // "子"
  EXPECT_EQ(WindowText(H(form.Memo1)), L"子");
  EXPECT_EQ(form.Memo1.Lines()->Count(), 1);
}

TEST_F(Win32Test, TimerAndCloseEndTheMessageLoop) {
  TDemoForm form;
  int closes = 0;
  form.OnClose = [&](TForm&) { ++closes; };
  // After the demo's five ticks, the system menu's close ends the run.
  TTimer closer(&form);
  closer.SetInterval(50);
  closer.OnTimer = [&](TTimer&) {
    if (form.ticks >= 5) PostMessageW(H(form), WM_CLOSE, 0, 0);
  };
  closer.SetEnabled(true);
  Application->SetMainForm(&form);
  Application->Run();
  EXPECT_EQ(form.ticks, 5);
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(IsWindowVisible(H(form)));
}

TEST_F(Win32Test, ChildProcessGetsTheQuotedPathAndTheWaitKeepsOurMessagesFlowing) {
  TDemoForm form;
  form.Show();
  bool clicked_during_wait = false;
  form.Button4.OnClick = [&](TButton&) {
    DeleteDemoFile(form.ChildOutputPath());
    // A click waiting in our queue is handled while the child runs.
    PostMessageW(H(form.CheckBox2), BM_CLICK, 0, 0);
    const ProcessResult result = RunProcessAndWait(form.ChildCommand());
    EXPECT_TRUE(result.started);
    EXPECT_EQ(result.exit_code, 0);
    clicked_during_wait = form.CheckBox2.Checked();
  };
  form.Button4.Click();
  std::string bytes;
  ASSERT_TRUE(ReadDemoFile(form.ChildOutputPath(), bytes));
  EXPECT_EQ(bytes, form.ChildArgumentPath() + "\r\n");
  EXPECT_TRUE(clicked_during_wait);
  DeleteDemoFile(form.ChildOutputPath());

  ProcessCommand missing;
  // (Built in steps: g++ 12 warns falsely on one long concatenation here.)
  missing.command_line = "\"";
  missing.command_line += ExeFolder();
  missing.command_line += "no such program.exe\" /1";
  EXPECT_FALSE(RunProcessAndWait(missing).started);
}

// A program that does not end within the wait's time limit (the demo's
// window stays until closed) is ended, and the wait says so.
TEST_F(Win32Test, ProcessPastItsTimeLimitIsEnded) {
  ProcessCommand command;
  command.command_line = "\"";
  command.command_line += ExeFolder();
  command.command_line += "forms_demo.exe\"";
  command.time_limit_ms = 1500;
  const ULONGLONG start = GetTickCount64();
  const ProcessResult result = RunProcessAndWait(command);
  const ULONGLONG waited = GetTickCount64() - start;
  EXPECT_TRUE(result.started);
  EXPECT_TRUE(result.timed_out);
  EXPECT_GE(waited, 1500u);
  EXPECT_LT(waited, 15000u);
}

TEST_F(Win32Test, ClipboardRoundTripWithNestedOpens) {
  TForm owner;  // a window keeps the desktop (and the clipboard) alive
  const unsigned format = Clipboard()->RegisterFormat("K318TestData");
  EXPECT_EQ(Clipboard()->RegisterFormat("K318TestData"), format);
  std::string block(2049, '\0');
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 7);
  Clipboard()->SetAsBytes(format, block);
  EXPECT_TRUE(Clipboard()->HasFormat(format));
  EXPECT_GE(Clipboard()->FormatCount(), 1);
  Clipboard()->Open();
  Clipboard()->Open();
  const TClipboardHandle handle = Clipboard()->GetAsHandle(format);
  Clipboard()->Close();
  ASSERT_NE(handle, 0u);
  ASSERT_GE(ClipboardBlockSize(handle), block.size());
  const unsigned char* bytes = LockClipboardBlock(handle);
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), block.size()), block);
  UnlockClipboardBlock(handle);
  Clipboard()->Close();
  EXPECT_EQ(Clipboard()->OpenCount(), 0);
  EXPECT_EQ(Clipboard()->GetAsHandle(Clipboard()->RegisterFormat("K318Absent")), 0u);
}

TEST_F(Win32Test, ScreenSizeAndBottomLeftPlacement) {
  EXPECT_GT(Screen->Width(), 0);
  EXPECT_GT(Screen->Height(), 0);
  TForm form;
  form.SetBounds(0, 0, 327, 115);
  form.SetTop(Screen->Height() - form.Height());
  RECT r;
  GetWindowRect(H(form), &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.bottom, Screen->Height());
  EXPECT_EQ(r.right - r.left, 327);
}

// The same rules as in the headless backend, on real windows.

TEST_F(Win32Test, RadioButtonsOfOneParentFormOneGroup) {
  TForm form;
  TRadioButton r1(&form), r2(&form), r3(&form);
  TGroupBox group(&form);
  TRadioButton other(&group);
  // A click lands inside the button: a window of no size takes none.
  group.SetBounds(0, 100, 200, 60);
  int top = 0;
  for (TRadioButton* r : {&r1, &r2, &r3, &other}) {
    r->SetBounds(10, top, 100, 20);
    top += 25;
  }
  int clicks = 0;
  r2.OnClick = [&](TRadioButton&) { ++clicks; };
  other.SetChecked(true);
  r1.SetChecked(true);
  SendMessageW(H(r2), BM_CLICK, 0, 0);
  EXPECT_FALSE(r1.Checked());
  EXPECT_TRUE(r2.Checked());
  EXPECT_FALSE(r3.Checked());
  EXPECT_TRUE(other.Checked());  // another parent, another group
  EXPECT_EQ(SendMessageW(H(r1), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessageW(H(other), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(clicks, 1);
  SendMessageW(H(r2), BM_CLICK, 0, 0);  // already checked: nothing changes
  EXPECT_EQ(clicks, 1);
  r2.SetChecked(false);  // unchecking leaves the group with none
  EXPECT_FALSE(r1.Checked() || r2.Checked() || r3.Checked());
  EXPECT_EQ(SendMessageW(H(r2), BM_GETCHECK, 0, 0), BST_UNCHECKED);
}

TEST_F(Win32Test, TabOrderIsTheOrderOfTheWindowsAndFollowsCreationUnlessSet) {
  TForm form;
  TEdit e1(&form);
  TButton b1(&form);
  TGroupBox group(&form);
  TCheckBox c1(&group), c2(&group);
  TMemo memo(&form);
  const auto next = [](const TControl& c) { return GetWindow(H(c), GW_HWNDNEXT); };
  EXPECT_EQ(GetWindow(H(form), GW_CHILD), H(e1));
  EXPECT_EQ(next(e1), H(b1));
  EXPECT_EQ(next(b1), H(group));
  EXPECT_EQ(next(group), H(memo));
  EXPECT_EQ(GetWindow(H(group), GW_CHILD), H(c1));
  memo.SetTabOrder(1);
  EXPECT_EQ(next(e1), H(memo));
  EXPECT_EQ(next(memo), H(b1));
  EXPECT_EQ(next(b1), H(group));
  c2.SetTabOrder(0);
  EXPECT_EQ(GetWindow(H(group), GW_CHILD), H(c2));
  EXPECT_EQ(next(c2), H(c1));
  EXPECT_TRUE(GetWindowLongPtrW(H(e1), GWL_STYLE) & WS_TABSTOP);
  EXPECT_FALSE(GetWindowLongPtrW(H(group), GWL_STYLE) & WS_TABSTOP);
  memo.SetTabStop(false);
  EXPECT_FALSE(GetWindowLongPtrW(H(memo), GWL_STYLE) & WS_TABSTOP);
}

// Enter and Escape pressed in a control that is no button click the form's
// default and cancel buttons, wherever they lie (here inside a panel), as
// the headless UserPressEnter and UserPressEscape do; a disabled default
// button takes no Enter.
TEST_F(Win32Test, EnterAndEscapeGoToTheDefaultAndCancelButtons) {
  TForm form;
  TEdit edit(&form);
  TPanel panel(&form);
  TButton ok(&panel), cancel(&panel);
  edit.SetBounds(0, 0, 100, 21);
  panel.SetBounds(0, 30, 200, 40);
  ok.SetBounds(0, 0, 80, 25);
  cancel.SetBounds(90, 0, 80, 25);
  ok.SetDefault(true);
  cancel.SetCancel(true);
  std::string log;
  ok.OnClick = [&](TButton&) { log += "ok;"; };
  cancel.OnClick = [&](TButton&) { log += "cancel;"; };
  form.Show();
  edit.SetFocus();
  const auto press = [&](WPARAM key) {
    PostMessageW(H(edit), WM_KEYDOWN, key, 0);
    Application->ProcessMessages();
  };
  press(VK_RETURN);
  press(VK_ESCAPE);
  ok.SetEnabled(false);
  press(VK_RETURN);
  EXPECT_EQ(log, "ok;cancel;");
  form.Close();
}

// A form shown over another is a window owned by the owner's, and the
// owner's window is disabled (it takes no mouse or keys) until it closes.
TEST_F(Win32Test, FormShownOverAnotherOwnsItsWindowAndDisablesTheOwnersUntilItCloses) {
  TForm owner;
  owner.Show();
  HWND application_owner = GetWindow(H(owner), GW_OWNER);
  TForm modal;
  modal.ShowOver(owner);
  EXPECT_TRUE(IsWindowVisible(H(modal)));
  EXPECT_EQ(GetWindow(H(modal), GW_OWNER), H(owner));
  EXPECT_FALSE(IsWindowEnabled(H(owner)));
  EXPECT_TRUE(IsWindowEnabled(H(modal)));
  SendMessageW(H(modal), WM_CLOSE, 0, 0);  // the system menu's close
  EXPECT_FALSE(modal.Showing());
  EXPECT_FALSE(IsWindowVisible(H(modal)));
  EXPECT_TRUE(IsWindowEnabled(H(owner)));
  EXPECT_TRUE(owner.Enabled());
  EXPECT_EQ(GetWindow(H(modal), GW_OWNER), application_owner);
  owner.Close();
}

TEST_F(Win32Test, OnShowRunsBeforeTheWindowAppearsAndCloseThereKeepsItHidden) {
  TForm form;
  bool visible_in_show = true;
  bool window_visible_in_show = true;
  int closes = 0;
  form.OnShow = [&](TForm& f) {
    visible_in_show = f.Visible();
    window_visible_in_show = IsWindowVisible(H(f)) != 0;
    f.Minimize();
    f.Close();
  };
  form.OnClose = [&](TForm&) { ++closes; };
  Application->SetMainForm(&form);
  Application->Run();
  EXPECT_FALSE(visible_in_show);
  EXPECT_FALSE(window_visible_in_show);
  EXPECT_FALSE(form.Visible());
  EXPECT_FALSE(IsWindowVisible(H(form)));
  EXPECT_TRUE(form.Minimized());
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(Application->Terminated());
  form.Close();
  EXPECT_EQ(closes, 1);
  // The run ended before its message loop: take the quit message that the
  // end posted, so that no later loop in this process sees it.
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
}

}  // namespace
