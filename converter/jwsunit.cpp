/*
 * Recognizes a JWS file by its first bytes and reads its header into the object, leaving the lists
 * that follow to LoadArchive. Loading starts from cleared data, so nothing of an earlier figure
 * mixes in, except the extent, which stays until it is computed again.
 */
#include "converter/jwsunit.h"

#include "common/file_io.h"
#include "converter/archive_data.h"
#include "converter/archive_objects.h"
#include "converter/block_tree.h"
#include "converter/figure_extent.h"

namespace {

constexpr std::string_view kJwsMagic = "JwsData";
constexpr std::size_t kUninterpretedHeaderBytes = 193;

}  // namespace

void TJwsData::ClearData() {
  ClearFigureKeepingExtent(figure);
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
  // A read may return fewer bytes than asked, say 3 and then 4, so it repeats until all seven are
  // there; a shorter file ends in false.
  while (size < sizeof head) {
    const std::ptrdiff_t got = ReadSome(file, head + size, sizeof head - size);
    if (got <= 0) return false;
    size += static_cast<std::size_t>(got);
  }
  return std::string_view(head, sizeof head) == kJwsMagic;
}

bool TJwsData::LoadFromFile(const std::filesystem::path& path) {
  return LoadArchiveFile(*this, path);
}

bool TJwsData::LoadFromBytes(std::string_view bytes) {
  ClearData();
  // Each read advances the cursor, so the order is the file layout: 7 + 193 bytes put the version
  // at offset 200.
  return LoadArchive(bytes, figure, [this](ArchiveReadContext& context) {
    ArchiveCursor& c = context.cursor;
    magic = ReadBytes(c, kJwsMagic.size());
    SkipBytes(c, kUninterpretedHeaderBytes);
    context.version = ReadI32(c);
    ReadReferenceAndScales(c, figure);
    for (std::int32_t& value : header_ints) value = ReadI32(c);
    for (double& value : header_doubles) value = ReadDouble(c);
  });
}

void TJwsData::BuildBlockTree() {
  ::BuildBlockTree(figure);
}

void TJwsData::ComputeExtent(bool with_block_contents) {
  ComputeFigureExtent(figure, with_block_contents);
}
