/*
 * Tests the copying of a memory block in chunks and the saving of clipboard data to a file. The
 * chunk test works on plain memory; the others use the headless clipboard, which the fixture
 * resets before each test. They put bytes under a registered format, save them to a path in a
 * scratch folder and read the file back. Open and Close are paired by hand around each save, and
 * OpenCount must be back at 0 afterwards.
 */
#include "converter/clipboards.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/file_io.h"
#include "converter/chunked_copy.h"
#include "forms/headless.h"
#include "tests/support/scratch_folder.h"

namespace {

// A chunk holds at most 2048 bytes and only the last may be shorter: 5000 gives 2048, 2048 and
// 904. An empty block succeeds without a single write.
TEST(CopyInChunks, FillsTheBufferBeforeEachWrite) {
  struct Case {
    std::size_t size;
    std::vector<std::size_t> writes;
  };
  const Case cases[] = {
      {0, {}}, {1, {1}}, {2048, {2048}}, {2049, {2048, 1}}, {5000, {2048, 2048, 904}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    std::string block(c.size, '\0');
    // The cast keeps i * 7 modulo 256. As 7 is odd, 256 bytes in a row all differ, so a shifted
    // byte shows in the comparison.
    for (std::size_t i = 0; i < c.size; ++i) block[i] = static_cast<char>(i * 7);
    std::vector<std::size_t> writes;
    std::string copy;
    EXPECT_TRUE(CopyInChunks(reinterpret_cast<const unsigned char*>(block.data()), block.size(),
                             [&](std::string_view chunk) {
                               writes.push_back(chunk.size());
                               copy += chunk;
                               return true;
                             }));
    EXPECT_EQ(writes, c.writes);
    EXPECT_EQ(copy, block);
  }
  int calls = 0;
  const std::string big(5000, 'x');
  // The sink refuses its first chunk, since 1 < 1 is false. 5000 bytes would take three calls, so
  // a count of 1 shows that the copy stops at once.
  EXPECT_FALSE(CopyInChunks(reinterpret_cast<const unsigned char*>(big.data()), big.size(),
                            [&](std::string_view) { return ++calls < 1; }));
  EXPECT_EQ(calls, 1);
}

class ClipboardsTest : public testing::Test {
 protected:
  void SetUp() override { forms_headless::Reset(); }
  ScratchFolder folder_{"clipboards"};
  // Built from folder_, so it must stay declared after it: members are initialised in the order of
  // declaration.
  const std::filesystem::path path_ = folder_.path() / "m4k_clipboards_prev.1";
};

TEST_F(ClipboardsTest, RegistersNamesOnce) {
  const unsigned jw_win = RegisterFormat("Jw_win");
  EXPECT_NE(jw_win, 0u);
  EXPECT_EQ(RegisterFormat("Jw_win"), jw_win);
  EXPECT_NE(RegisterFormat("DataObject"), jw_win);
}

TEST_F(ClipboardsTest, SavesTheWholeBlockOrLeavesNoFile) {
  const unsigned jw_win = RegisterFormat("Jw_win");
  for (std::size_t size : {0u, 2049u}) {
    SCOPED_TRACE(size);
    const std::string bytes(size, 'j');
    Clipboard()->Open();
    Clipboard()->SetAsBytes(jw_win, bytes);
    Clipboard()->Close();
    EXPECT_EQ(ClipboardDataSize(jw_win).size, size);
    // A block of size 0 still has a handle. That tells an empty block from a format that is not
    // there, for which both values are 0.
    EXPECT_NE(ClipboardDataSize(jw_win).handle, 0u);
    Clipboard()->Open();
    SaveClipboardData(jw_win, path_);
    Clipboard()->Close();
    std::string saved;
    ASSERT_TRUE(ReadWholeFile(path_, saved));
    EXPECT_EQ(saved, bytes);
  }
  // A format the clipboard does not hold: the old file goes.
  const unsigned other = RegisterFormat("Ole Private Data");
  EXPECT_EQ(ClipboardDataSize(other).handle, 0u);
  EXPECT_EQ(ClipboardDataSize(other).size, 0u);
  Clipboard()->Open();
  // The path still holds the 2049 bytes of the last round, so its absence afterwards proves a
  // removal.
  SaveClipboardData(other, path_);
  Clipboard()->Close();
  EXPECT_FALSE(std::filesystem::exists(path_));
  EXPECT_EQ(Clipboard()->OpenCount(), 0);
}

#ifndef _WIN32
// The block goes to a file of its own beside the path, renamed over it: a
// link left at the path (by another user, in a shared folder) is replaced,
// and the file it points to is never written.
TEST_F(ClipboardsTest, ALinkAtThePathIsReplacedNotFollowed) {
  const std::filesystem::path victim = path_.string() + ".victim";
  { std::ofstream(victim, std::ios::binary) << "keep"; }
  std::filesystem::create_symlink(victim, path_);
  const unsigned jw_win = RegisterFormat("Jw_win");
  Clipboard()->Open();
  Clipboard()->SetAsBytes(jw_win, "figure");
  SaveClipboardData(jw_win, path_);
  Clipboard()->Close();
  std::string kept;
  ASSERT_TRUE(ReadWholeFile(victim, kept));
  EXPECT_EQ(kept, "keep");
  // is_symlink looks at the path itself, where exists would follow the link.
  EXPECT_FALSE(std::filesystem::is_symlink(path_));
  std::string saved;
  ASSERT_TRUE(ReadWholeFile(path_, saved));
  EXPECT_EQ(saved, "figure");
  std::filesystem::remove(victim);
}
#endif

TEST_F(ClipboardsTest, ABusyClipboardIsReportedToTheCaller) {
  const unsigned jw_win = RegisterFormat("Jw_win");
  forms_headless::SetClipboardBusy(true);
  EXPECT_THROW(ClipboardDataSize(jw_win), EClipboardError);
  // The failed opening must not be counted, or later Open and Close calls would no longer balance.
  EXPECT_EQ(Clipboard()->OpenCount(), 0);
}

}  // namespace
