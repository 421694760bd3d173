// JWS files that Jw_cad wrote: each reads without error, to its last byte,
// and its figure list holds every entity and block definition it claims.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "common/file_io.h"
#include "converter/figure_list_writer.h"
#include "converter/jwsunit.h"

namespace {

// Gathers the .jws files of the shared data directory, loads each one and checks the counts it
// claims against the tables that were filled. The same figure is then turned into figure list
// text, whose records are counted again by their line prefixes. Versions collected over all files
// are compared once, after the loop.
std::vector<std::filesystem::path> RealJwsFiles() {
  std::vector<std::filesystem::path> files;
  const std::filesystem::path dir = std::filesystem::path(K318_SHARED_DATA) / "jws";
  std::error_code ec;
  // With the error code, a directory that can't be opened gives an empty list instead of an
  // exception, and the test then skips.
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    std::string ext = entry.path().extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".jws") files.push_back(entry.path());
  }
  return files;
}

// Counts the lines of a figure list file that begin with `kind` and a comma.
std::size_t CountLines(const std::string& text, const std::string& kind) {
  std::size_t n = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t end = text.find("\r\n", pos);
    // The comma is part of the match, so counting "B" passes over "BN,5".
    if (text.compare(pos, kind.size() + 1, kind + ",") == 0) ++n;
    pos = end == std::string::npos ? text.size() : end + 2;
  }
  return n;
}

TEST(RealJwsFiles, ReadWholeAndConvertCompletely) {
  const auto files = RealJwsFiles();
  if (files.empty()) GTEST_SKIP() << "no real JWS files in " << K318_SHARED_DATA;
  std::set<std::int32_t> versions;
  for (const auto& path : files) {
    SCOPED_TRACE(path.filename().string());
    ASSERT_TRUE(TJwsData::IsJwsFile(path));
    TJwsData data;
    ASSERT_TRUE(data.LoadFromFile(path));
    const JwFigure& f = data.figure;
    versions.insert(f.version);
    // Fewer bytes read than the file holds would mean that parsing stopped early without an error.
    EXPECT_EQ(f.bytes_read, std::filesystem::file_size(path));
    EXPECT_EQ(f.entities.order.size(), static_cast<std::size_t>(f.entity_count));
    EXPECT_EQ(f.entities.lines.size() + f.entities.arcs.size() + f.entities.points.size() +
                  f.entities.texts.size() + f.entities.dimensions.size() +
                  f.entities.solids.size() + f.entities.block_refs.size(),
              f.entities.order.size());
    EXPECT_EQ(f.block_definitions.size(), static_cast<std::size_t>(f.block_definition_count));
    // Summed over the definitions because the list text writes their entities as records too.
    std::size_t block_entities = 0;
    for (const TEntJwwBlockDef2& def : f.block_definitions) {
      EXPECT_EQ(def.entities.order.size(), static_cast<std::size_t>(def.entity_count));
      block_entities += def.entities.order.size();
    }
    // The library has no block references: nothing is marked used.
    EXPECT_EQ(f.used_definition_count, 0);

    const std::string text = FigureListBytes(data.figure);
    EXPECT_EQ(CountLines(text, "N"), 1u);
    EXPECT_NE(text.find("\r\nN," + std::to_string(f.entity_count) + "\r\n"), std::string::npos);
    EXPECT_EQ(CountLines(text, "BN"), f.block_definitions.size());
    const std::size_t records = CountLines(text, "L") + CountLines(text, "E") +
                                CountLines(text, "T") + CountLines(text, "M") +
                                CountLines(text, "S") + CountLines(text, "B");
    // For example, 10 entities of the figure and two definitions holding 3 and 4 must give 17
    // records.
    EXPECT_EQ(records, f.entities.order.size() + block_entities);
  }
  // Sets must match exactly: a file of a further version fails here, and so does a directory
  // lacking one of these three.
  EXPECT_EQ(versions, (std::set<std::int32_t>{351, 420, 600}));
}

}  // namespace
