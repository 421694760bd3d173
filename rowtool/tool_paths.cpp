/*
 * Works out a run's paths from the executable's path alone, without touching the disk. The other
 * two functions take the finished ToolPaths: one hashes its folder into a window name, the other
 * locks its lock file for as long as lock_wait allows.
 */
#include "rowtool/tool_paths.h"

#include <cstdint>

ToolPaths MakeToolPaths(const std::filesystem::path& executable) {
  ToolPaths paths;
  paths.tool_folder = executable.parent_path();
  // A copy of the program under another name keeps its own settings.
  paths.settings_file = std::filesystem::path(executable).replace_extension(".dat");
  paths.exchange_file = paths.tool_folder / "JWC_TEMP.TXT";
  paths.selected_figure = paths.tool_folder / "sel.txt";
  paths.jws_figure = paths.tool_folder / "jws.txt";
  paths.jws_figure_pending = paths.tool_folder / "jws_new.txt";
  paths.lock_file = paths.tool_folder / "k318.lck";
#ifdef _WIN32
  paths.converter = paths.tool_folder / "m4k.exe";
#else
  paths.converter = paths.tool_folder / "m4k";
#endif
  return paths;
}

std::string SettingsWindowName(const ToolPaths& paths) {
  // FNV-1a over the code units of the native path, ASCII upper case folded.
  std::uint64_t hash = 14695981039346656037ull;
  for (auto unit : paths.tool_folder.native()) {
    auto value = static_cast<std::uint64_t>(unit);
    if (value >= 'A' && value <= 'Z') value += 'a' - 'A';
    // Only the unit's own bytes are hashed, low byte first, so the sign extension of a negative
    // char in value changes nothing.
    for (int byte = 0; byte < static_cast<int>(sizeof unit); ++byte) {
      hash ^= (value >> (8 * byte)) & 0xFF;
      hash *= 1099511628211ull;
    }
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string name = "k318_settings_";
  // Goes from the top four bits down and keeps leading zeros, so there are always 16 digits.
  for (int shift = 60; shift >= 0; shift -= 4) name += kDigits[(hash >> shift) & 0xF];
  return name;
}

FileLock LockToolFiles(const ToolPaths& paths, LockMode mode) {
  return LockFile(paths.lock_file, mode, paths.lock_wait);
}
