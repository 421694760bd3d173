// Child processes on Windows: the command line goes to CreateProcessW exactly
// as given (converted from Shift-JIS with code page 932), then a wait until
// the child is idle and until it ends, handling our own messages meanwhile.
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/sjis.h"
#include "forms/forms.h"

namespace {

// The command line of native arguments: each one with a blank, or empty,
// between double quotes.
std::wstring NativeCommandLine(const std::vector<std::filesystem::path>& argv) {
  std::wstring line;
  for (const std::filesystem::path& argument : argv) {
    const std::wstring& text = argument.native();
    if (!line.empty()) line += L' ';
    const bool quote = text.empty() || text.find_first_of(L" \t") != std::wstring::npos;
    if (quote) line += L'"';
    line += text;
    if (quote) line += L'"';
  }
  return line;
}

}  // namespace

ProcessResult RunProcessAndWait(const ProcessCommand& command) {
  ProcessResult result;
  std::wstring line = command.native_argv.empty() ? SjisToWide(command.command_line)
                                                  : NativeCommandLine(command.native_argv);
  line.push_back(L'\0');  // CreateProcessW may write into the buffer
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  GetStartupInfoW(&startup);
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_DEFAULT_ERROR_MODE,
                      nullptr, nullptr, &startup, &info)) {
    return result;
  }
  result.started = true;
  WaitForInputIdle(info.hProcess, INFINITE);
  while (WaitForSingleObject(info.hProcess, 10) == WAIT_TIMEOUT) Application->ProcessMessages();
  DWORD code = 0;
  if (GetExitCodeProcess(info.hProcess, &code)) result.exit_code = static_cast<int>(code);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return result;
}
