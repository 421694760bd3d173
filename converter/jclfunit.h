// TJcfData: the clipboard data of Jw_cad ("Jw_win"), saved to a file.
//
// Layout: the reference point, 16 layer-group scales, then the entity list
// and the block definition list (archive_objects.h). There is no magic and no
// version: the schema number of the first class the data introduces is the
// archive version.
#pragma once

#include <filesystem>
#include <string_view>

#include "converter/jw_records.h"

class TJcfData {
 public:
  TJcfData() { ClearData(); }
  ~TJcfData() { ReleaseData(); }
  TJcfData(const TJcfData&) = delete;
  TJcfData& operator=(const TJcfData&) = delete;

  // Empties every array (the figure is replaced by an empty one); the
  // extent box is left as it is.
  void ClearData();
  // The same as ClearData; the destructor calls it.
  void ReleaseData();

  // At least 148 bytes, 16 positive layer-group scales, and a first class
  // whose schema number lies in 220..700.
  static bool IsClipboardFile(const std::filesystem::path& path);
  static bool IsClipboardBytes(std::string_view bytes);

  bool LoadFromFile(const std::filesystem::path& path);
  bool LoadFromBytes(std::string_view bytes);

  void BuildBlockTree();
  void ComputeExtent(bool with_block_contents);

  JwFigure figure;
};
