// Reading a Jw_cad archive (a JWS file, or clipboard data saved to a file)
// from a file, the same way for TJwsData and TJcfData.
#pragma once

#include <filesystem>
#include <string>

#include "common/file_io.h"

// Reads the whole file and hands its bytes to data.LoadFromBytes; true only
// when everything was read without error. A file that cannot be read leaves
// data empty, with the block tree built over the empty figure, as an archive
// that fails at its first byte would.
template <class ArchiveData>
bool LoadArchiveFile(ArchiveData& data, const std::filesystem::path& path) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) {
    data.ClearData();
    data.BuildBlockTree();
    return false;
  }
  return data.LoadFromBytes(bytes);
}
