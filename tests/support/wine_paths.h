// Paths of a test that runs under Wine: where its own program lies and how
// it sees the build machine's folders.
#pragma once

#include <filesystem>

// The folder of the running test program, where the build puts the
// programs under test too.
std::filesystem::path ExeFolder();

// A folder of the build machine (a UTF-8 path) as Wine sees it: drive Z: is
// its root.
std::filesystem::path HostPath(const char* unix_path);
