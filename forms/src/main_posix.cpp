// Program entry on POSIX: the executable's path and the arguments go to
// Application as the bytes the system gave; then the program's FormsMain.
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "forms/forms.h"
#include "forms/forms_main.h"

int main(int argc, char** argv) {
  char buffer[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer);
  const std::string exe =
      n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string(argv[0]);
  std::vector<std::filesystem::path> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(std::string(argv[i]));
  Application->Initialize(std::filesystem::path(exe), arguments);
  return FormsMain();
}
