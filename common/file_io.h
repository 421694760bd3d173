// Whole-file reading and failure-safe writing.
//
// Every file the programs write goes through WriteWholeFile, so that a write
// that fails (disk full, folder not writable, the path names a folder) never
// leaves a partial file behind.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Reads the whole file into out. False (and out empty) when it cannot be read.
bool ReadWholeFile(const std::filesystem::path& path, std::string& out);

enum class OnWriteFailure {
  kKeepOld,       // a good file already at the path stays as it was
  kDeleteTarget,  // the target is deleted: no stale file may be mistaken for output
};

// Writes bytes to a temporary file in the same folder, then renames it over
// path. On failure the temporary file is removed and the target is treated as
// `failure` says. Returns true on success.
bool WriteWholeFile(const std::filesystem::path& path, std::string_view bytes,
                    OnWriteFailure failure);

// True for an existing file; a folder is no file.
bool FileExists(const std::filesystem::path& path);
// Deletes a file; true when no file is left at the path. A folder at the path
// is never deleted (false).
bool DeleteFileAt(const std::filesystem::path& path);
