#include "converter/jwsunit.h"

#include "common/file_io.h"
#include "converter/archive_objects.h"
#include "converter/block_tree.h"
#include "converter/figure_extent.h"

namespace {

constexpr std::string_view kJwsMagic = "JwsData";
constexpr std::size_t kUninterpretedHeaderBytes = 193;

}  // namespace

void TJwsData::ClearData() {
  const ExtentBox extent = figure.extent;
  figure = JwFigure{};
  figure.extent = extent;
  magic.clear();
  for (std::int32_t& value : header_ints) value = 0;
  for (double& value : header_doubles) value = 0;
}

void TJwsData::ReleaseData() {
  ClearData();
}

bool TJwsData::IsJwsFile(const std::filesystem::path& path) {
  FileHandle file = OpenRegularFileForReading(path);
  if (!file.IsOpen()) return false;
  char head[kJwsMagic.size()];
  std::size_t size = 0;
  while (size < sizeof head) {
    const std::ptrdiff_t got = ReadSome(file, head + size, sizeof head - size);
    if (got <= 0) return false;
    size += static_cast<std::size_t>(got);
  }
  return std::string_view(head, sizeof head) == kJwsMagic;
}

bool TJwsData::LoadFromFile(const std::filesystem::path& path) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) {
    ClearData();
    BuildBlockTree();
    return false;
  }
  return LoadFromBytes(bytes);
}

bool TJwsData::LoadFromBytes(std::string_view bytes) {
  ClearData();
  ArchiveReadContext context;
  context.cursor.bytes = bytes;
  ArchiveCursor& c = context.cursor;
  bool ok = true;
  try {
    figure.layer_groups.resize(16);
    magic = ReadBytes(c, kJwsMagic.size());
    SkipBytes(c, kUninterpretedHeaderBytes);
    figure.version = context.version = ReadI32(c);
    figure.ref_x = ReadDouble(c);
    figure.ref_y = ReadDouble(c);
    for (TEntJwwLayerGroup& group : figure.layer_groups) group.scale = ReadDouble(c);
    for (std::int32_t& value : header_ints) value = ReadI32(c);
    for (double& value : header_doubles) value = ReadDouble(c);
    ReadFigureLists(context, figure);
  } catch (const ArchiveReadError&) {
    ok = false;
  }
  figure.bytes_read = c.pos;
  TrimFigureLists(figure);
  BuildBlockTree();
  return ok;
}

void TJwsData::BuildBlockTree() {
  ::BuildBlockTree(figure);
}

void TJwsData::ComputeExtent(bool with_block_contents) {
  ComputeFigureExtent(figure, with_block_contents);
}
