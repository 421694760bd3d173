// The name that keeps one settings window per tool folder: one folder gives
// one name however its letters are cased, two folders two names, and no
// character of a path reaches the name.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "rowtool/tool_paths.h"

namespace {

std::string NameOf(const std::filesystem::path& folder) {
  return SettingsWindowName(MakeToolPaths(folder / "k318.exe"));
}

TEST(SettingsWindowName, OneNamePerToolFolderMadeOfSafeCharacters) {
  const std::filesystem::path jww = std::filesystem::path("C:") / "jww" / "k318";
  EXPECT_EQ(NameOf(jww), NameOf(jww));
  EXPECT_EQ(NameOf(jww), NameOf(std::filesystem::path("C:") / "JWW" / "K318"));
  EXPECT_NE(NameOf(jww), NameOf(std::filesystem::path("C:") / "jww" / "k318b"));
  EXPECT_NE(NameOf(jww), NameOf(std::filesystem::path("D:") / "jww" / "k318"));
  for (const char* folder : {"C:/jww/k318", "a b\\..\\\"x\"/%TEMP%", "/", ""}) {
    SCOPED_TRACE(folder);
    const std::string name = NameOf(folder);
    EXPECT_EQ(name.size(), 14u + 16u);
    EXPECT_EQ(name.rfind("k318_settings_", 0), 0u);
    EXPECT_EQ(name.find_first_not_of("0123456789abcdef", 14), std::string::npos) << name;
  }
}

}  // namespace
