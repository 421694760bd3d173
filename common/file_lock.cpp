#include "common/file_lock.h"

#include <thread>

namespace {

// How often a busy lock is tried again: short next to the few seconds a
// caller waits, long enough not to keep a processor busy.
constexpr auto kRetryInterval = std::chrono::milliseconds(10);

}  // namespace

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    Release();
    file_ = std::move(other.file_);
    state_ = other.state_;
    other.state_ = LockState::kUnavailable;
  }
  return *this;
}

FileLock::~FileLock() {
  Release();
}

void FileLock::Release() {
  if (state_ == LockState::kHeld && file_.IsOpen()) UnlockFile(file_);
  file_ = FileHandle();
  state_ = LockState::kUnavailable;
}

FileLock LockFile(const std::filesystem::path& lock_file, LockMode mode,
                  std::chrono::milliseconds wait) {
  FileHandle file = OpenLockFile(lock_file);
  if (!file.IsOpen()) return {};
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (true) {
    if (TryLockFile(file, mode)) return {std::move(file), LockState::kHeld};
    if (std::chrono::steady_clock::now() >= deadline) return {FileHandle(), LockState::kBusy};
    std::this_thread::sleep_for(kRetryInterval);
  }
}
