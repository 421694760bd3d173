#include "converter/jclfunit.h"

#include "common/file_io.h"
#include "converter/archive_objects.h"
#include "converter/block_tree.h"
#include "converter/figure_extent.h"

namespace {

// Reference point and 16 scales (18 doubles), an entity count, a tag and a
// schema number: the fewest bytes clipboard data can begin with.
constexpr std::size_t kMinClipboardBytes = 148;
// Enough for the same with a 32-bit entity count.
constexpr std::size_t kClipboardCheckBytes = 18 * 8 + 2 + 4 + 2 + 2;
constexpr std::uint16_t kMinSchema = 220;
constexpr std::uint16_t kMaxSchema = 700;

}  // namespace

void TJcfData::ClearData() {
  const ExtentBox extent = figure.extent;
  figure = JwFigure{};
  figure.extent = extent;
}

void TJcfData::ReleaseData() {
  ClearData();
}

bool TJcfData::IsClipboardBytes(std::string_view bytes) {
  if (bytes.size() < kMinClipboardBytes) return false;
  ArchiveCursor c{bytes};
  try {
    ReadDouble(c);
    ReadDouble(c);
    int positive_scales = 0;
    for (int i = 0; i < 16; ++i) {
      if (ReadDouble(c) > 0) ++positive_scales;
    }
    if (positive_scales != 16) return false;
    ReadObjectCount(c);
    ReadU16(c);  // the first object's tag
    const std::uint16_t schema = ReadU16(c);
    return schema >= kMinSchema && schema <= kMaxSchema;
  } catch (const ArchiveReadError&) {
    return false;
  }
}

bool TJcfData::IsClipboardFile(const std::filesystem::path& path) {
  FileHandle file = OpenRegularFileForReading(path);
  if (!file.IsOpen()) return false;
  std::string head(kClipboardCheckBytes, '\0');
  std::size_t size = 0;
  while (size < head.size()) {
    const std::ptrdiff_t got = ReadSome(file, head.data() + size, head.size() - size);
    if (got < 0) return false;
    if (got == 0) break;
    size += static_cast<std::size_t>(got);
  }
  head.resize(size);
  return IsClipboardBytes(head);
}

bool TJcfData::LoadFromFile(const std::filesystem::path& path) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) {
    ClearData();
    BuildBlockTree();
    return false;
  }
  return LoadFromBytes(bytes);
}

bool TJcfData::LoadFromBytes(std::string_view bytes) {
  ClearData();
  ArchiveReadContext context;
  context.cursor.bytes = bytes;
  context.version_from_first_class = true;
  ArchiveCursor& c = context.cursor;
  bool ok = true;
  try {
    figure.layer_groups.resize(16);
    figure.ref_x = ReadDouble(c);
    figure.ref_y = ReadDouble(c);
    for (TEntJwwLayerGroup& group : figure.layer_groups) group.scale = ReadDouble(c);
    ReadFigureLists(context, figure);
  } catch (const ArchiveReadError&) {
    ok = false;
  }
  figure.version = context.version;
  figure.bytes_read = c.pos;
  TrimFigureLists(figure);
  BuildBlockTree();
  return ok;
}

void TJcfData::BuildBlockTree() {
  ::BuildBlockTree(figure);
}

void TJcfData::ComputeExtent(bool with_block_contents) {
  ComputeFigureExtent(figure, with_block_contents);
}
