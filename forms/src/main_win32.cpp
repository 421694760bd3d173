// Program entry on Windows (GUI subsystem, -municode): the executable's path
// from GetModuleFileNameW and the UTF-16 arguments go to Application as they
// are; then the program's FormsMain.
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "forms/forms.h"
#include "forms/forms_main.h"

int wmain(int argc, wchar_t** argv) {
  std::wstring exe(32768, L'\0');
  const DWORD n = GetModuleFileNameW(nullptr, exe.data(), static_cast<DWORD>(exe.size()));
  exe.resize(n);
  std::vector<std::filesystem::path> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  Application->Initialize(std::filesystem::path(exe), arguments);
  return FormsMain();
}
