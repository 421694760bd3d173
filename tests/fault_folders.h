// Folders in which writing fails the way it fails on users' machines: a full
// file system, a read-only folder. Where the test may mount file systems
// (root with CAP_SYS_ADMIN) a small tmpfs gives the real failures, inside a
// mount namespace of the test process's own so that no mount outlives it;
// otherwise a file size limit stands in for the full disk and folder
// permissions for the read-only folder.
#pragma once

#include <filesystem>

#include "tests/support/scratch_folder.h"

// A folder on which every write fails for lack of space: a small tmpfs
// filled up, or (without the right to mount) a file size limit of a few
// bytes for the lifetime of the object. Files written before Fill() stay
// readable.
class FullDisk {
 public:
  explicit FullDisk(const std::filesystem::path& folder);
  ~FullDisk();
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;
  // Takes up every byte left; false when neither method is available.
  bool Fill();
  // The file that takes up the space (empty path with the size limit).
  const std::filesystem::path& filler() const { return filler_; }

 private:
  std::filesystem::path folder_;
  std::filesystem::path filler_;
  bool mounted_ = false;
  bool limited_ = false;
};

// A folder whose contents cannot change: a tmpfs remounted read-only, or a
// folder without write permission (which root ignores, hence the mount).
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const std::filesystem::path& folder);
  ~ReadOnlyFolder();
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
  // Files written into the folder before this call stay as they are; false
  // when the folder cannot be made read-only here.
  bool Lock();

 private:
  std::filesystem::path folder_;
  bool mounted_ = false;
  bool chmodded_ = false;
};
