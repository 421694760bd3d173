// k318.exe and m4k.exe under Wine, loaded as Explorer loads them for their
// properties page: the version information must carry the project's version,
// both descriptions and the copyright and licence of LICENSE, the manifest
// must ask for the user's own rights and long paths and nothing that changes
// the windows' look or size, and each program must have an icon.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/wine_paths.h"

namespace fs = std::filesystem;

namespace {

std::wstring Widen(const char* text) {
  std::wstring out;
  for (const char* p = text; *p != '\0'; ++p) out += static_cast<wchar_t>(*p);
  return out;
}

struct VersionInfo {
  std::vector<unsigned char> block;

  bool Load(const fs::path& exe) {
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(exe.c_str(), &handle);
    if (size == 0) return false;
    block.assign(size, 0);
    return GetFileVersionInfoW(exe.c_str(), 0, size, block.data()) != 0;
  }

  const VS_FIXEDFILEINFO* Fixed() {
    void* data = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), L"\\", &data, &length) || length < sizeof(VS_FIXEDFILEINFO)) {
      return nullptr;
    }
    return static_cast<const VS_FIXEDFILEINFO*>(data);
  }

  // A text of the string table of one language ("041104B0"), or "" when absent.
  std::wstring Text(const std::wstring& language, const std::wstring& key) {
    void* data = nullptr;
    UINT length = 0;
    const std::wstring query = L"\\StringFileInfo\\" + language + L"\\" + key;
    if (!VerQueryValueW(block.data(), query.c_str(), &data, &length) || length == 0) return {};
    return std::wstring(static_cast<const wchar_t*>(data));
  }
};

std::string ManifestOf(const fs::path& exe) {
  HMODULE module = LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (module == nullptr) return {};
  std::string text;
  if (HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24))) {
    if (HGLOBAL loaded = LoadResource(module, found)) {
      const char* bytes = static_cast<const char*>(LockResource(loaded));
      text.assign(bytes, SizeofResource(module, found));
    }
  }
  FreeLibrary(module);
  return text;
}

bool HasIcon(const fs::path& exe) {
  HMODULE module = LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (module == nullptr) return false;
  // 14 = RT_GROUP_ICON.
  const bool found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14)) != nullptr;
  FreeLibrary(module);
  return found;
}

class ProgramResources : public testing::TestWithParam<const wchar_t*> {
 protected:
  fs::path Exe() const { return ExeFolder() / GetParam(); }
};

TEST_P(ProgramResources, VersionIsTheProjectVersion) {
  VersionInfo info;
  ASSERT_TRUE(info.Load(Exe())) << "no version information";
  const VS_FIXEDFILEINFO* fixed = info.Fixed();
  ASSERT_NE(fixed, nullptr);
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  const DWORD ms = (DWORD{K318_VERSION_MAJOR} << 16) | K318_VERSION_MINOR;
  const DWORD ls = DWORD{K318_VERSION_PATCH} << 16;
  EXPECT_EQ(fixed->dwFileVersionMS, ms);
  EXPECT_EQ(fixed->dwFileVersionLS, ls);
  EXPECT_EQ(fixed->dwProductVersionMS, ms);
  EXPECT_EQ(fixed->dwProductVersionLS, ls);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

  const std::wstring version = Widen(K318_VERSION);
  const std::wstring name = fs::path(GetParam()).stem().wstring();
  for (const wchar_t* language : {L"041104B0", L"040904B0"}) {
    SCOPED_TRACE(testing::Message() << "language " << fs::path(language).string());
    EXPECT_EQ(info.Text(language, L"FileVersion"), version);
    EXPECT_EQ(info.Text(language, L"ProductVersion"), version);
    EXPECT_EQ(info.Text(language, L"OriginalFilename"), GetParam());
    EXPECT_EQ(info.Text(language, L"InternalName"), name);
    EXPECT_EQ(info.Text(language, L"FileDescription").rfind(name + L" ", 0), 0u);
    // Explorer's Details page names who holds the copyright and under which
    // licence, as LICENSE says.
    EXPECT_EQ(info.Text(language, L"CompanyName"), Widen(K318_COMPANY));
    EXPECT_EQ(info.Text(language, L"LegalCopyright"),
              Widen(K318_COPYRIGHT) + L". " + Widen(K318_LICENSE_NAME));
  }
  // The Japanese description is Japanese, the English one plain ASCII.
  const std::wstring ja = info.Text(L"041104B0", L"FileDescription");
  EXPECT_NE(ja.find(L'\u56f3'), std::wstring::npos) << "no 図 in the Japanese description";
  for (wchar_t c : info.Text(L"040904B0", L"FileDescription")) EXPECT_LT(c, 0x80);
}

TEST_P(ProgramResources, ManifestAsksForLittleAndKeepsTheClassicLayout) {
  const std::string manifest = ManifestOf(Exe());
  ASSERT_FALSE(manifest.empty()) << "no manifest";
  EXPECT_NE(manifest.find("level=\"asInvoker\""), std::string::npos);
  EXPECT_NE(manifest.find("<longPathAware"), std::string::npos);
  // Windows 10 and 11, and Windows 7.
  EXPECT_NE(manifest.find("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"), std::string::npos);
  EXPECT_NE(manifest.find("{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"), std::string::npos);
  // Visual styles would change every control's size and look; DPI awareness
  // would stop Windows from scaling the pixel layout.
  EXPECT_EQ(manifest.find("Common-Controls"), std::string::npos);
  EXPECT_EQ(manifest.find("dpiAware"), std::string::npos);
  EXPECT_EQ(manifest.find("dpiAwareness"), std::string::npos);
}

TEST_P(ProgramResources, HasAnIcon) {
  EXPECT_TRUE(HasIcon(Exe()));
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramResources, testing::Values(L"k318.exe", L"m4k.exe"));

}  // namespace
