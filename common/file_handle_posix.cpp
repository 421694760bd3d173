// File handles on POSIX: descriptors. A temporary is locked (flock) from
// its creation until it has its final name, so that a write running in
// parallel never removes it as stale. Lock files are locked with flock too.
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <limits>
#include <system_error>

#include "common/file_io.h"
#include "common/file_lock.h"
#include "common/temporary_names.h"

namespace fs = std::filesystem;

namespace {

int Fd(const FileHandle& file) {
  return static_cast<int>(file.native());
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// True when the open file is still the one at path (no cleaner removed it
// between its creation and the lock).
bool StillAt(int fd, const fs::path& path) {
  struct stat open_st {};
  struct stat path_st {};
  return fstat(fd, &open_st) == 0 && lstat(path.c_str(), &path_st) == 0 &&
         SameFile(open_st, path_st);
}

}  // namespace

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  if (this != &other) {
    if (IsOpen()) close(Fd(*this));
    native_ = other.Release();
  }
  return *this;
}

FileHandle::~FileHandle() {
  if (IsOpen()) close(Fd(*this));
}

std::intptr_t FileHandle::Release() {
  const std::intptr_t native = native_;
  native_ = kClosed;
  return native;
}

FileHandle OpenRegularFileForReading(const fs::path& path) {
  // O_NONBLOCK: opening a FIFO with no writer returns at once instead of
  // waiting for one; the check below then refuses it.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {};
  FileHandle file(fd);
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return {};
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return {};
  return file;
}

FileHandle OpenExistingFileForUpdate(const fs::path& path) {
  // Only a regular file is opened at all: opening a device for writing may
  // do something of its own. O_NOFOLLOW refuses a link put there since.
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  const int fd = open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {};
  FileHandle file(fd);
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return {};
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return {};
  return file;
}

bool SeekToStart(FileHandle& file) {
  return lseek(Fd(file), 0, SEEK_SET) == 0;
}

bool SetFileLength(FileHandle& file, std::uint64_t length) {
  if (length > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return false;
  while (ftruncate(Fd(file), static_cast<off_t>(length)) != 0) {
    if (errno != EINTR) return false;
  }
  return lseek(Fd(file), 0, SEEK_SET) == 0;
}

std::ptrdiff_t ReadSome(FileHandle& file, char* buffer, std::size_t size) {
  while (true) {
    const ssize_t n = read(Fd(file), buffer, size);
    if (n >= 0) return n;
    if (errno != EINTR) return -1;
  }
}

bool WriteAll(FileHandle& file, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(Fd(file), bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::ptrdiff_t WriteSome(FileHandle& file, std::string_view bytes) {
  while (true) {
    const ssize_t n = write(Fd(file), bytes.data(), bytes.size());
    if (n >= 0) return n;
    if (errno != EINTR) return -1;
  }
}

bool CloseFile(FileHandle& file) {
  return close(static_cast<int>(file.Release())) == 0;
}

ExclusiveTemporary CreateExclusiveTemporaryBeside(const fs::path& target) {
  // Those a killed run left go first: they would take the names, and the
  // space on the disk, that this write needs.
  RemoveStaleTemporaries(target);
  for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
    const fs::path path = TemporaryCandidate(target, attempt);
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST || errno == ELOOP) continue;  // taken: the next name
      return {};  // the folder cannot take a file: no name will do
    }
    FileHandle file(fd);
    if (flock(fd, LOCK_EX) == 0 && StillAt(fd, path)) return {std::move(file), path};
  }
  return {};
}

void RemoveStaleTemporaries(const fs::path& target) {
  std::error_code ec;
  fs::directory_iterator it(target.parent_path().empty() ? fs::path(".") : target.parent_path(),
                            ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const fs::path path = it->path();
    if (!IsTemporaryNameOf(target, path.filename())) continue;
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    FileHandle file(fd);
    struct stat st {};
    // A running write holds its lock; a killed one's lock went with it.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) continue;
    if (StillAt(fd, path)) unlink(path.c_str());
  }
}

FileHandle OpenLockFile(const fs::path& lock_file) {
  // O_NONBLOCK: a FIFO at the name is never waited on; the check below
  // refuses it. A folder that cannot be written still lets an existing lock
  // file be opened for reading, which is all flock needs.
  constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  int fd = open(lock_file.c_str(), O_RDWR | O_CREAT | kFlags, 0666);
  if (fd < 0) fd = open(lock_file.c_str(), O_RDONLY | kFlags);
  if (fd < 0) return {};
  FileHandle file(fd);
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return {};
  return file;
}

bool TryLockFile(FileHandle& file, LockMode mode) {
  const int operation = (mode == LockMode::kExclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
  while (flock(Fd(file), operation) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

void UnlockFile(FileHandle& file) {
  flock(Fd(file), LOCK_UN);
}
