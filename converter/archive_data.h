// What TJwsData and TJcfData, the two kinds of Jw_cad archive m4k reads (a
// JWS file, clipboard data saved to a file), do the same way.
#pragma once

#include <filesystem>
#include <string>

#include "common/file_io.h"
#include "converter/jw_records.h"

// Empties the figure; its extent box is left as it is.
inline void ClearFigureKeepingExtent(JwFigure& figure) {
  const ExtentBox extent = figure.extent;
  figure = JwFigure{};
  figure.extent = extent;
}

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
