// File handles on Windows: HANDLEs of CreateFileW, paths in UTF-16 as the
// system holds them. A temporary is opened without FILE_SHARE_DELETE, so no
// other run can remove it while it is being written. Lock files are locked
// with LockFileEx on their first byte.
#include <windows.h>

#include <chrono>
#include <limits>
#include <system_error>

#include "common/file_io.h"
#include "common/file_lock.h"
#include "common/temporary_names.h"

namespace fs = std::filesystem;

namespace {

HANDLE Handle(const FileHandle& file) {
  return reinterpret_cast<HANDLE>(file.native());
}

std::intptr_t Native(HANDLE h) {
  return h == INVALID_HANDLE_VALUE ? FileHandle::kClosed : reinterpret_cast<std::intptr_t>(h);
}

// A temporary closed part of a second ago is about to be renamed by its
// writer; only older ones can be left by a run that was killed.
constexpr auto kStaleAge = std::chrono::seconds(60);

}  // namespace

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  if (this != &other) {
    if (IsOpen()) CloseHandle(Handle(*this));
    native_ = other.Release();
  }
  return *this;
}

FileHandle::~FileHandle() {
  if (IsOpen()) CloseHandle(Handle(*this));
}

std::intptr_t FileHandle::Release() {
  const std::intptr_t native = native_;
  native_ = kClosed;
  return native;
}

FileHandle OpenRegularFileForReading(const fs::path& path) {
  // Without FILE_FLAG_BACKUP_SEMANTICS a folder does not open at all.
  FileHandle file(Native(CreateFileW(path.c_str(), GENERIC_READ,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)));
  if (!file.IsOpen()) return {};
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileType(Handle(file)) != FILE_TYPE_DISK ||
      !GetFileInformationByHandle(Handle(file), &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return {};
  }
  return file;
}

FileHandle OpenExistingFileForUpdate(const fs::path& path) {
  // FILE_FLAG_OPEN_REPARSE_POINT opens a link itself, which the check below
  // refuses; a folder does not open without FILE_FLAG_BACKUP_SEMANTICS.
  FileHandle file(Native(
      CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr)));
  if (!file.IsOpen()) return {};
  BY_HANDLE_FILE_INFORMATION info{};
  constexpr DWORD kNotAFile = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
  if (GetFileType(Handle(file)) != FILE_TYPE_DISK ||
      !GetFileInformationByHandle(Handle(file), &info) ||
      (info.dwFileAttributes & kNotAFile) != 0) {
    return {};
  }
  return file;
}

bool SeekToStart(FileHandle& file) {
  LARGE_INTEGER start{};
  return SetFilePointerEx(Handle(file), start, nullptr, FILE_BEGIN) != 0;
}

bool SetFileLength(FileHandle& file, std::uint64_t length) {
  if (length > static_cast<std::uint64_t>(std::numeric_limits<LONGLONG>::max())) return false;
  LARGE_INTEGER at{};
  at.QuadPart = static_cast<LONGLONG>(length);
  LARGE_INTEGER start{};
  return SetFilePointerEx(Handle(file), at, nullptr, FILE_BEGIN) && SetEndOfFile(Handle(file)) &&
         SetFilePointerEx(Handle(file), start, nullptr, FILE_BEGIN);
}

std::ptrdiff_t ReadSome(FileHandle& file, char* buffer, std::size_t size) {
  const DWORD want = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
  DWORD got = 0;
  if (!ReadFile(Handle(file), buffer, want, &got, nullptr)) return -1;
  return static_cast<std::ptrdiff_t>(got);
}

bool WriteAll(FileHandle& file, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD want = bytes.size() > 0x40000000 ? 0x40000000 : static_cast<DWORD>(bytes.size());
    DWORD done = 0;
    if (!WriteFile(Handle(file), bytes.data(), want, &done, nullptr) || done == 0) return false;
    bytes.remove_prefix(done);
  }
  return true;
}

std::ptrdiff_t WriteSome(FileHandle& file, std::string_view bytes) {
  const DWORD want = bytes.size() > 0x40000000 ? 0x40000000 : static_cast<DWORD>(bytes.size());
  DWORD done = 0;
  if (!WriteFile(Handle(file), bytes.data(), want, &done, nullptr)) return -1;
  if (done == 0 && want > 0) return -1;
  return static_cast<std::ptrdiff_t>(done);
}

bool CloseFile(FileHandle& file) {
  return CloseHandle(reinterpret_cast<HANDLE>(file.Release())) != 0;
}

ExclusiveTemporary CreateExclusiveTemporaryBeside(const fs::path& target) {
  // Those a killed run left go first: they would take the names, and the
  // space on the disk, that this write needs.
  RemoveStaleTemporaries(target);
  for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
    const fs::path path = TemporaryCandidate(target, attempt);
    // CREATE_NEW fails on any existing name, a link included.
    FileHandle file(Native(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                       CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr)));
    if (file.IsOpen()) return {std::move(file), path};
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS &&
        error != ERROR_ACCESS_DENIED) {
      return {};  // the folder cannot take a file: no name will do
    }
  }
  return {};
}

void RemoveStaleTemporaries(const fs::path& target) {
  std::error_code ec;
  fs::directory_iterator it(target.parent_path().empty() ? fs::path(".") : target.parent_path(),
                            ec);
  const auto now = fs::file_time_type::clock::now();
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const fs::path path = it->path();
    if (!IsTemporaryNameOf(target, path.filename())) continue;
    std::error_code time_ec;
    const auto written = fs::last_write_time(path, time_ec);
    if (time_ec || now - written < kStaleAge) continue;
    // Fails while a run still has the file open.
    DeleteFileW(path.c_str());
  }
}

FileHandle OpenLockFile(const fs::path& lock_file) {
  constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  // FILE_FLAG_OPEN_REPARSE_POINT opens a link itself, never the file it
  // names (nor makes that file); the check below refuses it. A folder does
  // not open without FILE_FLAG_BACKUP_SEMANTICS.
  constexpr DWORD kFlags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT;
  FileHandle file(Native(CreateFileW(lock_file.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll,
                                     nullptr, OPEN_ALWAYS, kFlags, nullptr)));
  if (!file.IsOpen()) {
    // A folder that cannot be written: an existing lock file still locks.
    file = FileHandle(Native(CreateFileW(lock_file.c_str(), GENERIC_READ, kShareAll, nullptr,
                                         OPEN_EXISTING, kFlags, nullptr)));
  }
  BY_HANDLE_FILE_INFORMATION info{};
  constexpr DWORD kNotAFile = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
  if (!file.IsOpen() || GetFileType(Handle(file)) != FILE_TYPE_DISK ||
      !GetFileInformationByHandle(Handle(file), &info) ||
      (info.dwFileAttributes & kNotAFile) != 0) {
    return {};
  }
  return file;
}

bool TryLockFile(FileHandle& file, LockMode mode) {
  OVERLAPPED at{};  // the first byte; a lock may lie beyond the end of the file
  DWORD flags = LOCKFILE_FAIL_IMMEDIATELY;
  if (mode == LockMode::kExclusive) flags |= LOCKFILE_EXCLUSIVE_LOCK;
  return LockFileEx(Handle(file), flags, 0, 1, 0, &at) != 0;
}

void UnlockFile(FileHandle& file) {
  OVERLAPPED at{};
  UnlockFileEx(Handle(file), 0, 1, 0, &at);
}
