// A lock shared by the processes that use one set of files: readers take it
// shared, a writer that replaces several files takes it exclusive, so that
// no reader ever sees some of the files replaced and others not yet.
//
// The lock lives on a lock file (flock on POSIX, LockFileEx on Windows),
// which the system releases when its holder ends, killed or not. The lock
// file itself is never deleted: a process waiting on it would otherwise
// lock a file that no longer has a name.
#pragma once

#include <chrono>
#include <filesystem>

#include "common/file_io.h"

enum class LockMode {
  kShared,     // readers: any number at once
  kExclusive,  // a writer: alone
};

// The outcome of taking a lock.
enum class LockState {
  kHeld,         // the lock is held until the FileLock is destroyed
  kBusy,         // another process held it in a conflicting mode the whole wait
  kUnavailable,  // the lock file cannot be opened or made (a folder that
                 // cannot be written), or its name holds no regular file of
                 // its own (a folder, a FIFO, a link): nothing to lock on
};

class FileLock {
 public:
  FileLock() = default;
  FileLock(FileHandle file, LockState state) : file_(std::move(file)), state_(state) {}
  FileLock(FileLock&&) noexcept = default;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();

  LockState state() const { return state_; }
  bool busy() const { return state_ == LockState::kBusy; }

 private:
  void Release();

  FileHandle file_;
  LockState state_ = LockState::kUnavailable;
};

// Takes the lock on lock_file (made when missing), trying again until wait
// has passed while another holder's mode conflicts with mode.
FileLock LockFile(const std::filesystem::path& lock_file, LockMode mode,
                  std::chrono::milliseconds wait);

// The platform's part (file_handle_posix.cpp, file_handle_win.cpp).
// Opens the lock file, making it when missing; closed when it cannot, or
// when the name holds anything but a regular file. A link is never
// followed (it would lock, or make, some other file) and opening never
// waits (a FIFO would wait for a writer).
FileHandle OpenLockFile(const std::filesystem::path& lock_file);
// Takes the lock on the open lock file without waiting; false when another
// holds it in a conflicting mode.
bool TryLockFile(FileHandle& file, LockMode mode);
// Gives the lock back.
void UnlockFile(FileHandle& file);
