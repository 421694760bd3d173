// The scratch tool folder of the in-process tests: tables of cases start
// each case with SetUp, and no case may leave its folder behind in the
// system's temporary folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "rowtool/tests/rowtool_fixture.h"

namespace {

namespace fs = std::filesystem;

class ToolFolder : public ToolFolderTest {};

TEST_F(ToolFolder, EachCaseStartsInAFreshFolderAndLeavesTheOneBeforeNowhere) {
  const fs::path first = dir_;
  Put("k318.dat", "from the first case");
  SetUp();
  EXPECT_NE(dir_, first);
  EXPECT_FALSE(fs::exists(first));
  EXPECT_TRUE(fs::is_directory(dir_));
  EXPECT_TRUE(fs::is_empty(dir_));
  TearDown();
  EXPECT_FALSE(fs::exists(dir_));
}

}  // namespace
