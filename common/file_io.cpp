#include "common/file_io.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <system_error>

#include "common/temporary_names.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxNameUnits = 255;

// Room for the digits is reserved even when none follow, so a target has one base for its bare,
// numbered and random names. IsTemporaryNameOf compares against that same base.
fs::path::string_type TemporaryBaseName(const fs::path& target) {
  const fs::path::string_type suffix = fs::path(".tmp~").native();
  fs::path::string_type name = target.filename().native();
  name.resize(std::min(name.size(), kMaxNameUnits - suffix.size() - kUniqueTemporaryDigits));
  return name + suffix;
}

fs::path TemporaryNameWithNumber(const fs::path& target, const std::string& number) {
  return target.parent_path() / (TemporaryBaseName(target) + fs::path(number).native());
}

// A number of exactly kUniqueTemporaryDigits digits, different in every
// process and call.
std::string RandomTemporaryNumber() {
  // Seeded once per thread, so no lock is needed; the clock still varies the seed where
  // random_device repeats its sequence.
  thread_local std::mt19937_64 generator{[] {
    std::random_device device;
    return (std::uint64_t{device()} << 32) ^ device() ^
           static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  }()};
  // With 3 digits this would pick from 100 to 999: the length is fixed and no number starts with
  // 0, as IsTemporaryNameOf demands. The upper bound fits 64 bits up to 19 digits.
  std::uint64_t low = 1;
  for (int i = 1; i < kUniqueTemporaryDigits; ++i) low *= 10;
  std::uniform_int_distribution<std::uint64_t> pick(low, low * 10 - 1);
  return std::to_string(pick(generator));
}

}  // namespace

fs::path TemporaryNameFor(const fs::path& target, int n) {
  return TemporaryNameWithNumber(target, n > 0 ? std::to_string(n) : std::string());
}

// For "a.txt", attempt 0 gives "a.txt.tmp~" and attempt 1 "a.txt.tmp~1"; past kMaxTemporaryNumber
// the numbers are random.
fs::path TemporaryCandidate(const fs::path& target, int attempt) {
  if (attempt <= kMaxTemporaryNumber) return TemporaryNameFor(target, attempt);
  return TemporaryNameWithNumber(target, RandomTemporaryNumber());
}

// Decides what RemoveStaleTemporaries may delete, so it must stay as narrow as the names made
// above: "a.txt.tmp~" and "a.txt.tmp~12" match, "a.txt.tmp~012" and "a.txt.tmp~1x" do not.
bool IsTemporaryNameOf(const fs::path& target, const fs::path& name) {
  const fs::path::string_type base = TemporaryBaseName(target);
  const fs::path::string_type& candidate = name.native();
  if (candidate.size() < base.size() || candidate.compare(0, base.size(), base) != 0) {
    return false;
  }
  const std::size_t digits = candidate.size() - base.size();
  if (digits > static_cast<std::size_t>(kUniqueTemporaryDigits)) return false;
  for (std::size_t i = base.size(); i < candidate.size(); ++i) {
    if (candidate[i] < '0' || candidate[i] > '9') return false;
  }
  return digits == 0 || candidate[base.size()] != '0';
}

bool ReadWholeFile(const fs::path& path, std::string& out, std::uintmax_t max_bytes) {
  out.clear();
  FileHandle file = OpenRegularFileForReading(path);
  if (!file.IsOpen()) return false;
  std::error_code ec;
  // The size just saves reallocations; the file may change while it is read, so the loop below
  // enforces the limit itself.
  const std::uintmax_t size = fs::file_size(path, ec);
  if (!ec && size <= max_bytes) out.reserve(static_cast<std::size_t>(size));
  char buf[65536];
  while (true) {
    const std::ptrdiff_t n = ReadSome(file, buf, sizeof buf);
    if (n == 0) return true;
    if (n < 0 || out.size() + static_cast<std::size_t>(n) > max_bytes) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  out.clear();
  out.shrink_to_fit();
  return false;
}

bool WriteWholeFile(const fs::path& path, std::string_view bytes, OnWriteFailure failure) {
  StreamedFile file;
  const bool ok = file.Open(path) && file.Append(bytes) && file.Commit();
  // When Append failed, Commit was skipped and the temporary is still there; the destructor of
  // file removes it on return.
  if (!ok && failure == OnWriteFailure::kDeleteTarget) DeleteFileAt(path);
  return ok;
}

namespace {

// Writes bytes from the file's current place on; the number written before
// an error.
std::size_t WriteFromHere(FileHandle& file, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const std::ptrdiff_t n = WriteSome(file, bytes.substr(done));
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

}  // namespace

bool OverwriteInPlace(const fs::path& path, std::string_view bytes) {
  FileHandle file = OpenExistingFileForUpdate(path);
  if (!file.IsOpen()) return false;
  // The old bytes the new ones go over, all of the file when it is shorter.
  std::string old(bytes.size(), '\0');
  std::size_t got = 0;
  while (got < old.size()) {
    const std::ptrdiff_t n = ReadSome(file, old.data() + got, old.size() - got);
    if (n < 0) return false;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  old.resize(got);
  if (!SeekToStart(file)) return false;
  const std::size_t written = WriteFromHere(file, bytes);
  // Cut only after the whole text is in: the text followed by the old file's
  // rest would hand Jw_cad its own entities again.
  if (written == bytes.size() && SetFileLength(file, bytes.size())) return CloseFile(file);
  // Back as it was: the old bytes over the places just written, which the
  // file holds already, and the old length where the text made it longer.
  if (SeekToStart(file)) {
    WriteFromHere(file, std::string_view(old).substr(0, std::min(written, old.size())));
    if (old.size() < bytes.size()) SetFileLength(file, old.size());
  }
  CloseFile(file);
  return false;
}

bool FileExists(const fs::path& path) {
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  return fs::exists(st) && !fs::is_directory(st);
}

// Not the opposite of FileExists: both are false for a folder.
bool NothingAt(const fs::path& path) {
  std::error_code ec;
  // Any other failure to look (a folder that cannot be searched) leaves
  // something there that cannot be read.
  return fs::status(path, ec).type() == fs::file_type::not_found;
}

bool DeleteFileAt(const fs::path& path) {
  std::error_code ec;
  // Looks at a link itself, so the link is deleted and what it points to stays, even if that is a
  // folder.
  const fs::file_status st = fs::symlink_status(path, ec);
  if (!fs::exists(st)) return true;
  if (fs::is_directory(st)) return false;  // only files are deleted here
  fs::remove(path, ec);
  return !ec && !fs::exists(fs::symlink_status(path, ec));
}

StreamedFile::~StreamedFile() {
  Abandon();
}

bool StreamedFile::Open(const fs::path& target) {
  Abandon();
  failed_ = false;
  size_ = 0;
  std::error_code ec;
  // Refused here, before the data is written, rather than by the rename in Commit.
  if (fs::is_directory(target, ec)) return false;
  target_ = target;
  temp_ = CreateExclusiveTemporaryBeside(target);
  open_ = temp_.file.IsOpen();
  return open_;
}

bool StreamedFile::Append(std::string_view bytes) {
  if (!open_ || failed_) return false;
  failed_ = !WriteAll(temp_.file, bytes);
  if (!failed_) size_ += bytes.size();
  return !failed_;
}

bool StreamedFile::Commit() {
  if (!open_) return false;
  bool ok = !failed_;
#ifdef _WIN32
  // A file still open cannot be renamed on Windows.
  ok = CloseFile(temp_.file) && ok;
#endif
  std::error_code ec;
  if (ok) {
    // Replaces the target (MoveFileExW on Windows); on POSIX the temporary
    // stays open, and so locked against the stale-temporary cleaner, until
    // it has its final name.
    fs::rename(temp_.path, target_, ec);
    ok = !ec;
  }
  // CloseFile stands before ok so that the file is closed even after a failure. On Windows it is
  // already closed by now and is skipped.
  ok = (!temp_.file.IsOpen() || CloseFile(temp_.file)) && ok;
  open_ = false;
  if (!ok) fs::remove(temp_.path, ec);
  failed_ = !ok;
  return ok;
}

void StreamedFile::Abandon() {
  if (!open_) return;
  // Closed first, because Windows does not delete a temporary that is still open.
  if (temp_.file.IsOpen()) CloseFile(temp_.file);
  open_ = false;
  std::error_code ec;
  fs::remove(temp_.path, ec);
}
