// A folder of one test's own under the system's temporary folder.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// A fresh, empty folder, removed with all it holds when the object ends, also
// when the test fails and also after the test took permissions away. Its name
// starts with "k318_" and the tag (which may hold any character the system
// allows, Japanese ones too; without one, the running test's name) and is
// unique across processes: the same test binary runs in several build
// folders at once.
class ScratchFolder {
 public:
  ScratchFolder();
  explicit ScratchFolder(const std::filesystem::path& tag);
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Writes the bytes as the file `name` in the folder, as they are; a write
  // that fails fails the test.
  void Write(const std::filesystem::path& name, std::string_view bytes) const;
  // The bytes of the file `name` in the folder; empty when it cannot be read.
  std::string Read(const std::filesystem::path& name) const;
  bool Exists(const std::filesystem::path& name) const;
  // The names in the folder, sorted: what a run left behind.
  std::vector<std::string> Entries() const;

 private:
  std::filesystem::path path_;
};

// Whole files written and read as bytes, for paths outside a scratch folder.
void WriteBytes(const std::filesystem::path& path, std::string_view bytes);
std::string ReadBytes(const std::filesystem::path& path);

// The names in a folder, sorted (none when it cannot be read).
std::vector<std::string> FolderEntries(const std::filesystem::path& folder);
