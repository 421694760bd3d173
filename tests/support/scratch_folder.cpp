#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <random>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

namespace fs = std::filesystem;

namespace {

// Different in each process, so that two runs of one test binary never share
// a folder.
std::string ProcessStamp() {
  static const std::string stamp = [] {
    const auto clock = static_cast<unsigned long long>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    return std::to_string(std::random_device{}()) + "_" + std::to_string(clock % 1000000007ULL);
  }();
  return stamp;
}

// Gives back the rights a test may have taken away, so that removal succeeds:
// a folder without write or search permission, a read-only file on Windows.
void RestorePermissions(const fs::path& root) {
  std::error_code ec;
  fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
  for (auto it = fs::recursive_directory_iterator(root, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    std::error_code entry_ec;
    if (it->is_symlink(entry_ec)) continue;
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, entry_ec);
  }
}

// The running test's suite and name, with the characters a parameterized
// test adds that no file name may hold.
std::string RunningTestName() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  if (info == nullptr) return "test";
  std::string name = std::string(info->test_suite_name()) + "_" + info->name();
  for (char& c : name) {
    if (c == '/' || c == '\\' || c == ':') c = '_';
  }
  return name;
}

}  // namespace

ScratchFolder::ScratchFolder() : ScratchFolder(RunningTestName()) {}

ScratchFolder::ScratchFolder(const fs::path& tag) {
  static std::atomic<int> counter{0};
  const fs::path temp = fs::temp_directory_path();
  // A name left by a run that could not clean up is skipped, never reused.
  do {
    path_ = temp / (fs::path("k318_") += tag);
    path_ += "_" + ProcessStamp() + "_" + std::to_string(counter++);
  } while (!fs::create_directory(path_));
}

ScratchFolder::~ScratchFolder() {
  RestorePermissions(path_);
  std::error_code ec;
  fs::remove_all(path_, ec);
#ifdef _WIN32
  // A program the test started may still be closing its files there.
  for (int i = 0; i < 50 && ec; ++i) {
    Sleep(100);
    fs::remove_all(path_, ec);
  }
#endif
}

void ScratchFolder::Write(const fs::path& name, std::string_view bytes) const {
  WriteBytes(path_ / name, bytes);
}

std::string ScratchFolder::Read(const fs::path& name) const {
  return ReadBytes(path_ / name);
}

bool ScratchFolder::Exists(const fs::path& name) const {
  std::error_code ec;
  return fs::exists(path_ / name, ec);
}

std::vector<std::string> ScratchFolder::Entries() const {
  return FolderEntries(path_);
}

void WriteBytes(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (out.fail()) ADD_FAILURE() << "cannot write " << path.string();
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes;
  // read() turns a failure (a folder at the path) into a state, where
  // reading through the buffer directly would throw.
  char block[4096];
  while (in.read(block, sizeof block) || in.gcount() > 0) {
    bytes.append(block, static_cast<std::size_t>(in.gcount()));
  }
  return bytes;
}

std::vector<std::string> FolderEntries(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}
