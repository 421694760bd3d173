// Program entry on POSIX: the executable's path and the arguments, converted
// from UTF-8 to Shift-JIS, go to Application; then the program's FormsMain.
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "forms/forms.h"
#include "forms/forms_main.h"
#include "forms/src/codec.h"

int main(int argc, char** argv) {
  std::string exe;
  char buffer[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer);
  exe = n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string(argv[0]);
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(forms_detail::Utf8ToSjisText(argv[i]));
  Application->Initialize(forms_detail::Utf8ToSjisText(exe), arguments);
  return FormsMain();
}
