/*
 * Starts a Windows program and operates its windows from outside by enumerating them and sending
 * messages. Start fills the Program that the waits and Stop use; a wait then yields a window
 * handle, from which controls are listed, found, read and changed. Callers use Shift-JIS text,
 * which is converted to and from UTF-16 here. Messages go through SendMessageW, which returns
 * after the target has handled them.
 */
#include "forms/driver/wdriver.h"

#include <cwchar>

namespace wdriver {

namespace {

// The first call measures, the second converts. Empty text returns early because
// MultiByteToWideChar fails on a length of zero.
std::wstring Wide(const std::string& sjis) {
  if (sjis.empty()) return std::wstring();
  const int n = MultiByteToWideChar(932, 0, sjis.data(), static_cast<int>(sjis.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(932, 0, sjis.data(), static_cast<int>(sjis.size()), wide.data(), n);
  return wide;
}

std::string Sjis(const std::wstring& wide) {
  if (wide.empty()) return std::string();
  const int n = WideCharToMultiByte(932, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                    nullptr, nullptr);
  std::string sjis(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(932, 0, wide.data(), static_cast<int>(wide.size()), sjis.data(), n, nullptr,
                      nullptr);
  return sjis;
}

std::string ClassOf(HWND hwnd) {
  wchar_t name[256] = {};
  GetClassNameW(hwnd, name, 256);
  return Sjis(name);
}

// The window property holds a global atom, not a pointer, so the name can be read from another
// process. Without the property the atom is 0 and the name empty.
std::string NameOf(HWND hwnd) {
  const auto atom = static_cast<ATOM>(reinterpret_cast<UINT_PTR>(GetPropW(hwnd, L"K318.Name")));
  if (atom == 0) return std::string();
  wchar_t name[256] = {};
  const UINT n = GlobalGetAtomNameW(atom, name, 256);
  return Sjis(std::wstring(name, n));
}

RECT RelativeRect(HWND hwnd, HWND to) {
  RECT r;
  GetWindowRect(hwnd, &r);
  // The count of 2 maps the RECT as two corner points, from screen to client coordinates.
  MapWindowPoints(HWND_DESKTOP, to, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// A container comes before its children, so tab_index is the position in the whole list: A, a
// group box holding B, then C get 0, 1, 2, 3 at depths 1, 1, 2, 1.
void Collect(HWND form, HWND parent, int depth, std::vector<Control>& out) {
  for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    Control c;
    c.hwnd = child;
    c.parent = parent;
    c.class_name = ClassOf(child);
    c.name = NameOf(child);
    c.text = GetText(child);
    c.rect = RelativeRect(child, parent);
    c.form_rect = RelativeRect(child, form);
    c.style = static_cast<LONG>(GetWindowLongPtrW(child, GWL_STYLE));
    c.ex_style = static_cast<LONG>(GetWindowLongPtrW(child, GWL_EXSTYLE));
    c.tab_index = static_cast<int>(out.size());
    c.depth = depth;
    out.push_back(c);
    // Other classes aren't entered, which keeps inner windows, such as a combo box's edit part,
    // out of the list.
    if (c.class_name == "K318GroupBox" || c.class_name == "K318Panel")
      Collect(form, child, depth + 1, out);
  }
}

struct FindData {
  DWORD process_id;
  std::wstring caption;
  bool any_caption;
  HWND found;
};

// TRUE continues the enumeration; FALSE ends it at the first visible window of the process whose
// whole caption matches.
BOOL CALLBACK FindTopLevel(HWND hwnd, LPARAM lparam) {
  auto* data = reinterpret_cast<FindData*>(lparam);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (pid != data->process_id || !IsWindowVisible(hwnd)) return TRUE;
  wchar_t text[512] = {};
  GetWindowTextW(hwnd, text, 512);
  if (!data->any_caption && data->caption != text) return TRUE;
  data->found = hwnd;
  return FALSE;
}

}  // namespace

// CreateProcessW may write to its command line, hence the mutable copy. On success program holds
// the process handle until Stop closes it; true doesn't mean that a window exists yet.
bool Start(const std::string& command_line, Program& program, DWORD timeout_ms) {
  std::wstring line = Wide(command_line);
  line.push_back(L'\0');
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &info)) {
    return false;
  }
  CloseHandle(info.hThread);
  program.process = info.hProcess;
  program.id = info.dwProcessId;
  WaitForInputIdle(program.process, timeout_ms);
  return true;
}

// The handle stays open after a successful wait, so Stop is still needed. exit_code may be null
// and is written only on success.
bool WaitForExit(Program& program, DWORD timeout_ms, DWORD* exit_code) {
  if (program.process == nullptr) return false;
  if (WaitForSingleObject(program.process, timeout_ms) != WAIT_OBJECT_0) return false;
  DWORD code = 0;
  GetExitCodeProcess(program.process, &code);
  if (exit_code != nullptr) *exit_code = code;
  return true;
}

void Stop(Program& program) {
  if (program.process == nullptr) return;
  if (WaitForSingleObject(program.process, 0) == WAIT_TIMEOUT) {
    TerminateProcess(program.process, 1);
    // TerminateProcess returns before the process is gone, so its end is awaited for up to five
    // seconds.
    WaitForSingleObject(program.process, 5000);
  }
  CloseHandle(program.process);
  program.process = nullptr;
}

// Looks at least once, even with a timeout of 0, then about every 20 ms, and gives up early when
// the process has ended. An empty caption accepts any visible window of the process.
HWND WaitForWindow(const Program& program, const std::string& caption, DWORD timeout_ms) {
  const ULONGLONG until = GetTickCount64() + timeout_ms;
  FindData data{program.id, Wide(caption), caption.empty(), nullptr};
  for (;;) {
    EnumWindows(FindTopLevel, reinterpret_cast<LPARAM>(&data));
    if (data.found != nullptr || GetTickCount64() >= until) return data.found;
    if (program.process != nullptr && WaitForSingleObject(program.process, 0) == WAIT_OBJECT_0) {
      return nullptr;
    }
    Sleep(20);
  }
}

HWND WaitForDialogBox(const Program& program, DWORD timeout_ms) {
  struct Search {
    DWORD id;
    HWND found;
  } search{program.id, nullptr};
  const ULONGLONG until = GetTickCount64() + timeout_ms;
  while (search.found == nullptr && GetTickCount64() < until) {
    EnumWindows(
        [](HWND hwnd, LPARAM param) -> BOOL {
          auto* s = reinterpret_cast<Search*>(param);
          DWORD pid = 0;
          GetWindowThreadProcessId(hwnd, &pid);
          wchar_t class_name[16] = {};
          GetClassNameW(hwnd, class_name, 16);
          // #32770 is the window class of the system's standard dialogs; the caption plays no
          // part.
          if (pid != s->id || !IsWindowVisible(hwnd) || wcscmp(class_name, L"#32770") != 0) {
            return TRUE;
          }
          s->found = hwnd;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr) Sleep(50);
  }
  return search.found;
}

std::vector<Control> ListControls(HWND form) {
  std::vector<Control> out;
  Collect(form, form, 1, out);
  return out;
}

// Lists the controls anew on each call. The first match in list order wins, and null means none.
HWND FindControl(HWND form, const std::string& name) {
  for (const Control& c : ListControls(form)) {
    if (c.name == name) return c.hwnd;
  }
  return nullptr;
}

Control Describe(HWND form, HWND control) {
  for (const Control& c : ListControls(form)) {
    if (c.hwnd == control) return c;
  }
  return Control{};
}

std::string GetText(HWND hwnd) {
  const auto length = SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const auto got = SendMessageW(hwnd, WM_GETTEXT, static_cast<WPARAM>(length + 1),
                                reinterpret_cast<LPARAM>(text.data()));
  // The reported length can exceed what is copied, so the count from WM_GETTEXT sets the final
  // size and drops the terminator.
  text.resize(static_cast<std::size_t>(got));
  return Sjis(text);
}

void SetText(HWND hwnd, const std::string& text) {
  const std::wstring wide = Wide(text);
  SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
}

// Returns after the click is handled, so a button that opens a modal dialog blocks the caller
// until that dialog is closed.
void Click(HWND button) {
  SendMessageW(button, BM_CLICK, 0, 0);
}

bool Checked(HWND button) {
  return SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// CB_SETCURSEL sends no change notice, so the parent is told by hand, after the selection is set
// so that its handler reads the new item.
void Select(HWND combo_box, int index) {
  SendMessageW(combo_box, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  const auto id = static_cast<WORD>(GetDlgCtrlID(combo_box));
  SendMessageW(GetParent(combo_box), WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(combo_box));
}

int SelectedIndex(HWND combo_box) {
  return static_cast<int>(SendMessageW(combo_box, CB_GETCURSEL, 0, 0));
}

std::vector<std::string> Items(HWND combo_box) {
  std::vector<std::string> items;
  const auto count = SendMessageW(combo_box, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    const auto length = SendMessageW(combo_box, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    SendMessageW(combo_box, CB_GETLBTEXT, static_cast<WPARAM>(i),
                 reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    items.push_back(Sjis(text));
  }
  return items;
}

// Inner blank lines are kept, and a final CR LF adds none: a\r\n\r\nb\r\n gives a, an empty line
// and b.
std::vector<std::string> Lines(HWND memo) {
  const std::string text = GetText(memo);
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// Asks the form to close through its own handling; the Win32 function of the same name only
// minimizes a window.
void CloseWindow(HWND form) {
  SendMessageW(form, WM_CLOSE, 0, 0);
}

SIZE ClientSize(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

}  // namespace wdriver
