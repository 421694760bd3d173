// The files the two programs write, each with the call that writes it, for
// tests that run every writer through the same conditions.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// One file the programs write. `write` returns whether it reports success;
// for writers that report nothing, whether the file holds what they wrote.
struct Writer {
  std::string name;  // the file's name in the programs' folders
  std::function<bool(const std::filesystem::path&)> write;
  std::string expected;  // the bytes a successful write leaves
  // The settings file keeps the previous settings when a save fails, and a
  // figure list file the figure that stood there (m4k may be told to write
  // over a registered figure); every other file is output of the run and is
  // gone after a failed write.
  bool keeps_old_on_failure = false;
};

// JWC_TEMP.TXT, sel.txt, the settings file, the figure list file and
// "prev.1", each with contents of some kilobytes.
std::vector<Writer> Writers();

// A file's bytes, or "<unreadable>" when it cannot be read: a file that is
// gone never compares equal to an empty one.
std::string Contents(const std::filesystem::path& path);
