// The scratch tool folder of the in-process tests: each case of a table runs
// in a fresh folder of its own, and no case leaves its folder behind in the
// system's temporary folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "rowtool/tests/rowtool_fixture.h"

namespace {

namespace fs = std::filesystem;

class ToolFolder : public ToolFolderTest {};

TEST_F(ToolFolder, EachCaseRunsInAFreshFolderThatItsEndRemoves) {
  const fs::path test_folder = dir_;
  Put("k318.dat", "from the test");
  fs::path case_folder;
  {
    const ScratchCase scratch(*this);
    case_folder = dir_;
    EXPECT_NE(case_folder, test_folder);
    EXPECT_FALSE(fs::exists(test_folder));
    EXPECT_TRUE(fs::is_directory(case_folder));
    EXPECT_TRUE(fs::is_empty(case_folder));
    Put("k318.dat", "from the case");
    Start({"5"});  // a form that the end of the case must let go too
  }
  EXPECT_FALSE(fs::exists(case_folder));
  EXPECT_EQ(form_, nullptr);
  TearDown();
  EXPECT_FALSE(fs::exists(case_folder));
}

}  // namespace
