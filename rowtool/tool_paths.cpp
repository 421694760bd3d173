/*
 * Builds a run's paths from the executable's path alone, without touching the disk; locking then
 * uses the lock file and wait held in them.
 */
#include "rowtool/tool_paths.h"

ToolPaths MakeToolPaths(const std::filesystem::path& executable) {
  ToolPaths paths;
  // A bare "k318" has an empty parent, so the names below become relative to the current
  // directory.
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

FileLock LockToolFiles(const ToolPaths& paths, LockMode mode) {
  return LockFile(paths.lock_file, mode, paths.lock_wait);
}
