// Child processes on POSIX: posix_spawn from an argument vector (no shell),
// then a wait that keeps handling this program's own events.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

#include "common/sjis.h"
#include "forms/forms.h"

extern char** environ;

namespace {

// posix_spawn of the command's arguments; 0 when it cannot start.
pid_t StartProcess(const ProcessCommand& command) {
  std::vector<std::string> arguments;
  if (!command.native_argv.empty()) {
    for (const auto& arg : command.native_argv) arguments.push_back(arg.native());
  } else {
    for (const auto& arg : command.argv) arguments.push_back(SjisToUtf8(arg));
  }
  if (arguments.empty()) return 0;
  std::vector<char*> argv;
  for (auto& arg : arguments) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return 0;
  return pid;
}

}  // namespace

ProcessResult RunProcessAndWait(const ProcessCommand& command) {
  ProcessResult result;
  const pid_t pid = StartProcess(command);
  if (pid == 0) return result;
  result.started = true;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(command.time_limit_ms);
  // A child here has no message loop to become idle in: wait for its end.
  // Our own messages are handled before every check, so a child that ends at
  // once still lets what was posted before the wait run, as on Windows.
  for (;;) {
    Application->ProcessMessages();
    int status = 0;
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) {
      result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return result;
    }
    if (r < 0 && errno != EINTR) return result;
    if (command.time_limit_ms != 0 && std::chrono::steady_clock::now() >= deadline) {
      kill(pid, SIGKILL);
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      result.timed_out = true;
      return result;
    }
    const timespec pause{0, 2'000'000};
    nanosleep(&pause, nullptr);
  }
}

bool StartDetachedProcess(const ProcessCommand& command) {
  // Not waited for: once this program ends, the system takes it over.
  return StartProcess(command) != 0;
}
