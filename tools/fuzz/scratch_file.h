// A file in a folder of its own under the system's temporary folder, for
// readers that take only a path. One per process; removed at exit.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

struct ScratchFile {
  std::filesystem::path folder;
  std::filesystem::path path;

  explicit ScratchFile(std::string_view name) {
    folder = std::filesystem::temp_directory_path() /
             ("k318-fuzz-" + std::to_string(static_cast<long>(getpid())));
    std::filesystem::create_directories(folder);
    path = folder / name;
  }
  ~ScratchFile() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  bool Write(std::string_view bytes) const {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    f.close();
    return !f.fail();
  }
};
