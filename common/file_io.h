// Whole-file reading and failure-safe writing.
//
// Every file the programs write goes through WriteWholeFile (a file made
// whole in memory) or StreamedFile (a long file written piece by piece), so
// that a write that fails (disk full, folder not writable, the path names a
// folder) never leaves a partial file behind. The one exception is
// OverwriteInPlace, for a line short enough to fit where nothing else can
// be written, and it puts back what it could not write whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// The most a reader takes in of a drawing file (exchange file, figure list,
// JWS or clipboard file): as much as a drawing run may write.
inline constexpr std::uintmax_t kMaxDrawingFileBytes = std::uintmax_t{1} << 30;

// An open file of the platform (a descriptor; a HANDLE on Windows), closed
// when it goes out of scope.
class FileHandle {
 public:
  FileHandle() = default;
  explicit FileHandle(std::intptr_t native) : native_(native) {}
  FileHandle(FileHandle&& other) noexcept : native_(other.Release()) {}
  FileHandle& operator=(FileHandle&& other) noexcept;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle();

  bool IsOpen() const { return native_ != kClosed; }
  std::intptr_t native() const { return native_; }
  std::intptr_t Release();

  static constexpr std::intptr_t kClosed = -1;

 private:
  std::intptr_t native_ = kClosed;
};

// Opens an existing regular file (a link is followed to it) for reading. A
// folder, FIFO, device or socket is never opened: the handle is closed.
// Opening never blocks.
FileHandle OpenRegularFileForReading(const std::filesystem::path& path);
// Opens an existing regular file for reading and writing it in place.
// Nothing is made, a link is never followed (it would write some other
// file), and a folder, FIFO, device or socket is never opened: the handle is
// closed. Opening never blocks.
FileHandle OpenExistingFileForUpdate(const std::filesystem::path& path);
// Puts the next read or write at the file's start; false on an error.
bool SeekToStart(FileHandle& file);
// Makes the open file length bytes long, cutting or extending it, and puts
// the next read or write at its start. False on an error: the length is
// then unchanged.
bool SetFileLength(FileHandle& file, std::uint64_t length);
// Reads up to size bytes: the number read, 0 at the end, -1 on an error.
std::ptrdiff_t ReadSome(FileHandle& file, char* buffer, std::size_t size);
// Writes all bytes; false on an error (a full disk, a size limit).
bool WriteAll(FileHandle& file, std::string_view bytes);
// Writes some of the bytes: the number written (at least 1 unless bytes is
// empty), -1 on an error.
std::ptrdiff_t WriteSome(FileHandle& file, std::string_view bytes);
// Closes the file; false when the close reports an error of the writes.
bool CloseFile(FileHandle& file);

// A new, empty file beside a target, open for writing.
struct ExclusiveTemporary {
  FileHandle file;             // closed when no temporary could be made
  std::filesystem::path path;  // its name, in the target's folder
};
// Creates a temporary in the folder of target (so that renaming it over the
// target never crosses file systems) under the name "<target name>.tmp~",
// or with a number behind it when that name is taken (temporary_names.h).
// The stale temporaries of target go first (RemoveStaleTemporaries), so that
// a run killed part way never keeps later ones from writing. Creation is
// exclusive and never follows a link, so parallel runs never share a
// temporary and a link at the name never redirects the write. A target name
// close to the 255-unit limit is cut before the suffix.
ExclusiveTemporary CreateExclusiveTemporaryBeside(const std::filesystem::path& target);
// Removes the temporaries of target's naming that no running write holds:
// those left by a run that was killed part way.
void RemoveStaleTemporaries(const std::filesystem::path& target);

// Reads the whole regular file into out, at most max_bytes. False (and out
// empty) when it cannot be read, is no regular file or holds more.
bool ReadWholeFile(const std::filesystem::path& path, std::string& out,
                   std::uintmax_t max_bytes = kMaxDrawingFileBytes);

enum class OnWriteFailure {
  kKeepOld,       // a good file already at the path stays as it was
  kDeleteTarget,  // the target is deleted: no stale file may be mistaken for output
};

// Writes bytes to an exclusive temporary beside path (a StreamedFile), then
// renames it over path. On failure the temporary file is removed and the
// target is treated as `failure` says.
// Returns true on success.
bool WriteWholeFile(const std::filesystem::path& path, std::string_view bytes,
                    OnWriteFailure failure);

// Writes bytes over the existing regular file at path in place, for a short
// text that must get through where no new file can be written (a full
// disk): the text goes over the file's first bytes, space the file already
// holds, and the file is then cut to the text's length. Nothing is made
// and a link is never followed. False when that fails; the old bytes the
// text went over are then written back (the same space again) and the old
// length restored, so the file is as it was unless even that fails.
bool OverwriteInPlace(const std::filesystem::path& path, std::string_view bytes);

// True for an existing file; a folder is no file.
bool FileExists(const std::filesystem::path& path);
// True when nothing is at the path: no file, no folder (a link to nothing
// is nothing). A folder in place of a file to read is a file that cannot be
// read, not a missing one.
bool NothingAt(const std::filesystem::path& path);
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
  ExclusiveTemporary temp_;
  std::uint64_t size_ = 0;
  bool open_ = false;
  bool failed_ = false;
};
