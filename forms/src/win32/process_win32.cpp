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

namespace {

// CreateProcessW for the command; false when it cannot start.
bool StartProcess(const ProcessCommand& command, PROCESS_INFORMATION& info) {
  std::wstring line = command.native_argv.empty() ? SjisToWide(command.command_line)
                                                  : NativeCommandLine(command.native_argv);
  line.push_back(L'\0');  // CreateProcessW may write into the buffer
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  GetStartupInfoW(&startup);
  return CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_DEFAULT_ERROR_MODE,
                        nullptr, nullptr, &startup, &info) != 0;
}

}  // namespace

ProcessResult RunProcessAndWait(const ProcessCommand& command) {
  ProcessResult result;
  PROCESS_INFORMATION info{};
  if (!StartProcess(command, info)) return result;
  result.started = true;
  const ULONGLONG start = GetTickCount64();
  const ULONGLONG limit = command.time_limit_ms;
  WaitForInputIdle(info.hProcess, limit == 0 ? INFINITE : static_cast<DWORD>(limit));
  while (WaitForSingleObject(info.hProcess, 10) == WAIT_TIMEOUT) {
    Application->ProcessMessages();
    if (limit != 0 && GetTickCount64() - start >= limit) {
      TerminateProcess(info.hProcess, 1);
      WaitForSingleObject(info.hProcess, 5000);
      result.timed_out = true;
      break;
    }
  }
  DWORD code = 0;
  if (!result.timed_out && GetExitCodeProcess(info.hProcess, &code)) {
    result.exit_code = static_cast<int>(code);
  }
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return result;
}

bool StartDetachedProcess(const ProcessCommand& command) {
  PROCESS_INFORMATION info{};
  if (!StartProcess(command, info)) return false;
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return true;
}
