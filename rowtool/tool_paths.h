// The files of one run of k318. Every one of them lives in the folder of
// the executable (ToolFolder), so that each copy of the tool keeps its own.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>

#include "common/file_lock.h"

// How long a run waits for the lock of the tool's files (LockToolFiles)
// before it answers that another run is using them. A registration holds it
// for the moment it takes to write two small files, and a drawing run for
// reading them, so only a run that hangs keeps another waiting this long.
inline constexpr std::chrono::milliseconds kToolFilesLockWait{5000};

struct ToolPaths {
  std::filesystem::path tool_folder;      // folder of the executable
  std::filesystem::path settings_file;    // executable's path with ".dat"
  std::filesystem::path exchange_file;    // JWC_TEMP.TXT
  std::filesystem::path selected_figure;  // sel.txt
  std::filesystem::path jws_figure;       // jws.txt
  // jws_new.txt: what the settings dialog converts while it is open; it
  // becomes jws.txt only when the user presses OK.
  std::filesystem::path jws_figure_pending;
  std::filesystem::path converter;  // m4k.exe on Windows, m4k elsewhere
  // k318.lck: the lock that keeps the figure files and the settings file
  // consistent between runs. One name for the folder, whatever the
  // executable's, as sel.txt and jws.txt are one for every copy in it.
  std::filesystem::path lock_file;
  std::chrono::milliseconds lock_wait = kToolFilesLockWait;
};

ToolPaths MakeToolPaths(const std::filesystem::path& executable);

// The name under which the settings window of this tool folder is the only
// one ("k318_settings_" and 16 hexadecimal digits): a hash of the folder's
// path in the platform's form, ASCII letters in either case alike, so that
// no character of a path reaches the name.
std::string SettingsWindowName(const ToolPaths& paths);

// Locks the figure files and the settings file of the tool's folder against
// other runs: exclusive for a run that replaces them together (registration,
// the dialog's OK), shared for one that reads them (a drawing run), so that
// no run reads a new figure with the old figure's sizes. Waits up to
// paths.lock_wait while another run holds it; busy() after that. Where no
// lock file can be made or opened (a folder that cannot be written, or a
// folder, FIFO or link at its name) there is no lock (kUnavailable): a run
// that replaces files then replaces nothing, as no run could keep readers
// out meanwhile, while a drawing run goes on reading unlocked.
FileLock LockToolFiles(const ToolPaths& paths, LockMode mode);
