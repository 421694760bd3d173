// Where the settings dialog's browse button opens: the folder of the JWS file
// chosen last, or Jw_cad's figure library beside or above the tool folder,
// on a scratch tree shaped like a Jw_cad installation. The folder names are
// Shift-JIS texts made into this platform's file names (UTF-16 on Windows).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/sjis.h"
#include "rowtool/figure/figure_source.h"
#include "rowtool/tool_paths.h"
#include "tests/support/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

class BrowseStartTest : public ::testing::Test {
 protected:
  // A folder or file under the root, named by a Shift-JIS path ("a/b").
  fs::path At(const std::string& utf8) const {
    fs::path path = root_;
    std::string rest = utf8;
    for (std::size_t slash; (slash = rest.find('/')) != std::string::npos;) {
      path /= SjisToPath(Utf8ToSjis(rest.substr(0, slash)));
      rest.erase(0, slash + 1);
    }
    return rest.empty() ? path : path / SjisToPath(Utf8ToSjis(rest));
  }
  void MakeFolders(const std::vector<std::string>& names) const {
    for (const std::string& name : names) fs::create_directories(At(name));
  }

  ScratchFolder folder_{"browse"};
  const fs::path& root_ = folder_.path();
};

// Jw_cad's own library beside the tool: its first folder as Jw_cad lists
// them, by the bytes of the Shift-JIS names. Folders not of the library,
// files and folders inside a library folder do not count.
TEST_F(BrowseStartTest, OpensInTheFirstFolderOfJwCadsFigureLibrary) {
  struct Case {
    const char* name;
    std::vector<std::string> folders;  // made in this order, under "jww/"
    std::string expected;              // under "jww/"; empty: the tool folder
  };
  const Case cases[] = {
      {"Jw_cad 7.11's library",
       {"《図形06》設備１", "《図形02》建築２", "《図形01》建築１", "《図形01》建築１/《図形》樹木",
        "図形", "JWW", "k318"},
       "《図形01》建築１"},
      // "１" (0x82 0x50) comes before "建" (0x8C 0x9A) in Shift-JIS, after
      // it in UTF-8 and UTF-16.
      {"Shift-JIS order", {"《図形》建具", "《図形》１"}, "《図形》１"},
      {"no library folder", {"図形01", "k318/部品/《図形01》建築１"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(root_);
    std::vector<std::string> folders;
    for (const std::string& folder : c.folders) folders.push_back("jww/" + folder);
    MakeFolders(folders);
    std::ofstream(At("jww/《図形00》.jws")) << "";  // a file, not a folder
    fs::create_directories(At("jww/k318"));
    const ToolPaths below = MakeToolPaths(At("jww/k318/k318.exe"));
    const ToolPaths inside = MakeToolPaths(At("jww/k318.exe"));
#ifdef _WIN32
    if (c.expected.empty() && fs::exists("C:\\jww")) {
      continue;  // Jw_cad's usual folder is this machine's library
    }
#endif
    for (const ToolPaths* paths : {&below, &inside}) {
      const BrowseStart start = JwsBrowseStart(*paths, "");
      EXPECT_EQ(start.initial_dir,
                c.expected.empty() ? paths->tool_folder : At("jww/" + c.expected));
      EXPECT_EQ(start.file_name, "");
    }
  }
}

// The folder of the file chosen last comes first, even when the file was
// moved out of it; a folder that is gone too falls back on the library.
TEST_F(BrowseStartTest, OpensWhereTheLastFileWasChosen) {
  MakeFolders({"jww/《図形01》建築１", "jww/k318", "図面/部品"});
  const ToolPaths paths = MakeToolPaths(At("jww/k318/k318.exe"));
  struct Case {
    std::string chosen;  // under the root
    std::string folder;
    const char* file_name;  // UTF-8
  };
  const Case cases[] = {
      {"図面/部品/机.jws", "図面/部品", "机.jws"},
      {"図面/消えた/机.jws", "jww/《図形01》建築１", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    const BrowseStart start = JwsBrowseStart(paths, PathToSjis(At(c.chosen)));
    EXPECT_EQ(start.initial_dir, At(c.folder));
    EXPECT_EQ(SjisToUtf8(start.file_name), c.file_name);
  }
}

// A tool folder whose name Shift-JIS cannot hold is still opened: the folder
// stays in the platform's form all the way to the file dialog.
TEST_F(BrowseStartTest, ToolFolderOutsideShiftJisStillOpens) {
  const fs::path tool = root_ / fs::path(u8"caf\u00e9");
  fs::create_directories(tool);
  const ToolPaths paths = MakeToolPaths(tool / "k318.exe");
#ifdef _WIN32
  if (fs::exists("C:\\jww")) GTEST_SKIP() << "Jw_cad's usual folder is this machine's";
#endif
  EXPECT_EQ(JwsBrowseStart(paths, "").initial_dir, tool);
}

}  // namespace
