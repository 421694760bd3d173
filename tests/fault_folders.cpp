#include "fault_folders.h"

#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace fs = std::filesystem;

namespace {

// Moves the process into a mount namespace of its own, once: mounts made
// afterwards are seen by nobody else and vanish when the process ends.
bool PrivateMounts() {
  static const bool ok = [] {
    if (geteuid() != 0) return false;
    if (unshare(CLONE_NEWNS) != 0) return false;
    return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  }();
  return ok;
}

bool MountTmpfs(const fs::path& folder, const char* options) {
  return PrivateMounts() && mount("tmpfs", folder.c_str(), "tmpfs", 0, options) == 0;
}

}  // namespace

FullDisk::FullDisk(const fs::path& folder) : folder_(folder) {
  fs::create_directories(folder_);
  mounted_ = MountTmpfs(folder_, "size=64k,mode=0700");
}

FullDisk::~FullDisk() {
  if (limited_) {
    rlimit lim{};
    getrlimit(RLIMIT_FSIZE, &lim);
    lim.rlim_cur = lim.rlim_max;
    setrlimit(RLIMIT_FSIZE, &lim);
  }
  if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
}

bool FullDisk::Fill() {
  if (mounted_) {
    filler_ = folder_ / "filler";
    std::FILE* f = std::fopen(filler_.c_str(), "wb");
    if (!f) return false;
    static const char block[512] = {};
    // Unbuffered, so that the last bytes that fit are really taken.
    std::setvbuf(f, nullptr, _IONBF, 0);
    while (std::fwrite(block, 1, sizeof block, f) == sizeof block) {
    }
    while (std::fwrite(block, 1, 1, f) == 1) {
    }
    const bool full = errno == ENOSPC;
    std::fclose(f);
    return full;
  }
  // A file may grow to a few bytes only: a write fails part way, as on a
  // full disk.
  signal(SIGXFSZ, SIG_IGN);
  rlimit lim{};
  if (getrlimit(RLIMIT_FSIZE, &lim) != 0) return false;
  lim.rlim_cur = 16;
  limited_ = setrlimit(RLIMIT_FSIZE, &lim) == 0;
  return limited_;
}

ReadOnlyFolder::ReadOnlyFolder(const fs::path& folder) : folder_(folder) {
  fs::create_directories(folder_);
  mounted_ = MountTmpfs(folder_, "size=1m,mode=0700");
}

ReadOnlyFolder::~ReadOnlyFolder() {
  if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
  if (chmodded_) chmod(folder_.c_str(), 0700);
}

bool ReadOnlyFolder::Lock() {
  if (mounted_) {
    return mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }
  if (geteuid() == 0) return false;  // root writes into any folder
  chmodded_ = chmod(folder_.c_str(), 0500) == 0;
  return chmodded_;
}
