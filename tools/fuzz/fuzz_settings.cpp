// The settings file: loading it over the defaults always gives a file of
// at least the fixed settings lines when saved (the option lines follow),
// and saving what was loaded from a saved file gives the same bytes again.
#include <cstdint>
#include <string>
#include <string_view>

#include "rowtool/patterns.h"
#include "tools/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  PatternSettings loaded;
  ParseSettingsText(std::string_view(reinterpret_cast<const char*>(data), size), loaded);
  const std::string saved = SettingsFileText(loaded);
  std::size_t lines = 0;
  for (std::size_t i = 0; i + 1 < saved.size(); ++i)
    lines += saved[i] == '\r' && saved[i + 1] == '\n';
  FUZZ_CHECK(lines >= static_cast<std::size_t>(kSettingsLineCount));

  PatternSettings reloaded;
  ParseSettingsText(saved, reloaded);
  FUZZ_CHECK(SettingsFileText(reloaded) == saved);
  return 0;
}
