// TJwsData: a JWS figure file read into memory.
//
// Layout of the file: the magic "JwsData", 193 bytes not interpreted, the
// archive version (offset 200), the reference point, 16 layer-group scales,
// six 32-bit values and ten doubles that are kept but not used, then the
// entity list and the block definition list (archive_objects.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "converter/jw_records.h"

class TJwsData {
 public:
  TJwsData() { ClearData(); }
  ~TJwsData() { ReleaseData(); }
  TJwsData(const TJwsData&) = delete;
  TJwsData& operator=(const TJwsData&) = delete;

  // Empties every array and zeroes the counts, version, magic, reference
  // point and header values. The extent box is left as it is.
  void ClearData();
  // The same as ClearData, which already frees every array (the figure is
  // replaced by an empty one); the destructor calls it.
  void ReleaseData();

  // True when the file begins with "JwsData"; any read error gives false.
  static bool IsJwsFile(const std::filesystem::path& path);

  // Reads the whole file; true only when everything was read without error.
  // What was read before an error stays, and the block tree is built over it
  // in every case.
  bool LoadFromFile(const std::filesystem::path& path);
  bool LoadFromBytes(std::string_view bytes);

  void BuildBlockTree();
  void ComputeExtent(bool with_block_contents);

  std::string magic;
  std::int32_t header_ints[6] = {};
  double header_doubles[10] = {};
  JwFigure figure;
};
