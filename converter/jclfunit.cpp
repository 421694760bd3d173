#include "converter/jclfunit.h"

#include "common/file_io.h"
#include "converter/archive_data.h"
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
  ClearFigureKeepingExtent(figure);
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
  return LoadArchiveFile(*this, path);
}

bool TJcfData::LoadFromBytes(std::string_view bytes) {
  ClearData();
  return LoadArchive(bytes, figure, [this](ArchiveReadContext& context) {
    // No version field: the schema of the first class tells it.
    context.version_from_first_class = true;
    ReadReferenceAndScales(context.cursor, figure);
  });
}

void TJcfData::BuildBlockTree() {
  ::BuildBlockTree(figure);
}

void TJcfData::ComputeExtent(bool with_block_contents) {
  ComputeFigureExtent(figure, with_block_contents);
}
