#include "common/file_io.h"

#include <algorithm>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// A name beside the target that no file holds yet. The temporary file must be
// in the same folder, so that the final rename does not cross file systems.
// It must also fit the limit of 255 units of a name when the target's own
// name comes close to it, so a long name is cut short before the suffix and
// the counter.
fs::path TemporaryNameFor(const fs::path& path) {
  constexpr std::size_t kMaxNameUnits = 255;
  const fs::path::string_type suffix = fs::path(".tmp~").native();
  fs::path::string_type name = path.filename().native();
  name.resize(std::min(name.size(), kMaxNameUnits - suffix.size() - 3));  // counter up to 999
  const fs::path base = name + suffix;
  fs::path candidate = path.parent_path() / base;
  std::error_code ec;
  for (int i = 1; fs::exists(candidate, ec) && i < 1000; ++i) {
    candidate = path.parent_path() / (base.native() + fs::path(std::to_string(i)).native());
  }
  return candidate;
}

bool WriteFile(const fs::path& path, std::string_view bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) return false;
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  f.close();  // flushes: a full disk shows here at the latest
  return !f.fail();
}

}  // namespace

bool ReadWholeFile(const fs::path& path, std::string& out) {
  out.clear();
  std::error_code ec;
  if (fs::is_directory(path, ec)) return false;
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  char buf[65536];
  while (f.read(buf, sizeof buf) || f.gcount() > 0) {
    out.append(buf, static_cast<std::size_t>(f.gcount()));
  }
  if (f.bad()) {
    out.clear();
    return false;
  }
  return true;
}

bool WriteWholeFile(const fs::path& path, std::string_view bytes, OnWriteFailure failure) {
  std::error_code ec;
  // A folder at the path can never be replaced by the file.
  bool ok = !fs::is_directory(path, ec);
  if (ok) {
    const fs::path temp = TemporaryNameFor(path);
    ok = WriteFile(temp, bytes);
    if (ok) {
      // Replaces an existing file (MoveFileExW with MOVEFILE_REPLACE_EXISTING
      // on Windows).
      fs::rename(temp, path, ec);
      ok = !ec;
    }
    if (!ok) fs::remove(temp, ec);
  }
  if (!ok && failure == OnWriteFailure::kDeleteTarget) DeleteFileAt(path);
  return ok;
}

bool FileExists(const fs::path& path) {
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  return fs::exists(st) && !fs::is_directory(st);
}

bool DeleteFileAt(const fs::path& path) {
  std::error_code ec;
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
  std::error_code ec;
  failed_ = false;
  size_ = 0;
  if (fs::is_directory(target, ec)) return false;
  target_ = target;
  temp_ = TemporaryNameFor(target);
  out_.open(temp_, std::ios::binary | std::ios::trunc);
  open_ = static_cast<bool>(out_);
  if (!open_) fs::remove(temp_, ec);
  return open_;
}

bool StreamedFile::Append(std::string_view bytes) {
  if (!open_ || failed_) return false;
  out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  failed_ = out_.fail();
  if (!failed_) size_ += bytes.size();
  return !failed_;
}

bool StreamedFile::Commit() {
  if (!open_) return false;
  out_.close();  // flushes: a full disk shows here at the latest
  bool ok = !failed_ && !out_.fail();
  open_ = false;
  std::error_code ec;
  if (ok) {
    fs::rename(temp_, target_, ec);  // replaces the target (MoveFileExW on Windows)
    ok = !ec;
  }
  if (!ok) fs::remove(temp_, ec);
  failed_ = !ok;
  return ok;
}

void StreamedFile::Abandon() {
  if (!open_) return;
  out_.close();
  open_ = false;
  std::error_code ec;
  fs::remove(temp_, ec);
}
