// The files of one run of k318. Every one of them lives in the folder of
// the executable (ToolFolder), so that each copy of the tool keeps its own.
#pragma once

#include <filesystem>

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
};

ToolPaths MakeToolPaths(const std::filesystem::path& executable);
