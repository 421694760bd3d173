// Program entry on Windows (GUI subsystem, -municode): the executable's path
// and the UTF-16 arguments, converted to Shift-JIS with code page 932, go to
// Application; then the program's FormsMain.
#include <windows.h>

#include <string>
#include <vector>

#include "forms/forms.h"
#include "forms/forms_main.h"
#include "forms/src/codec.h"

int wmain(int argc, wchar_t** argv) {
  std::wstring exe(32768, L'\0');
  const DWORD n = GetModuleFileNameW(nullptr, exe.data(), static_cast<DWORD>(exe.size()));
  exe.resize(n);
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(forms_detail::WideToSjis(argv[i]));
  Application->Initialize(forms_detail::WideToSjis(exe), arguments);
  return FormsMain();
}
