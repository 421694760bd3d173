// Whole-file reading and failure-safe writing.
//
// Every file the programs write goes through WriteWholeFile, so that a write
// that fails (disk full, folder not writable, the path names a folder) never
// leaves a partial file behind.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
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

// A file written piece by piece into a temporary file beside its target, which
// replaces the target only when Commit succeeds: a long output never has to
// be held whole in memory, and a run that fails half way leaves the target as
// it was. Destroying an uncommitted file removes the temporary file.
class StreamedFile {
 public:
  StreamedFile() = default;
  StreamedFile(const StreamedFile&) = delete;
  StreamedFile& operator=(const StreamedFile&) = delete;
  ~StreamedFile();

  // Opens a new temporary file for target. False when it cannot be created
  // (or the target is a folder).
  bool Open(const std::filesystem::path& target);
  // Appends bytes; after the first failure every further call fails too.
  bool Append(std::string_view bytes);
  // Closes the file and renames it over the target. False (and the temporary
  // file removed, the target untouched) when any write or the rename failed.
  bool Commit();
  // Closes and removes the temporary file; the target stays as it was.
  void Abandon();

  bool failed() const { return failed_; }
  std::uint64_t size() const { return size_; }

 private:
  std::filesystem::path target_;
  std::filesystem::path temp_;
  std::ofstream out_;
  std::uint64_t size_ = 0;
  bool open_ = false;
  bool failed_ = false;
};
