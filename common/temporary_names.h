// Names of the temporaries that WriteWholeFile writes beside a target:
// "<target name>.tmp~", then "<target name>.tmp~1" ... "<target name>.tmp~999".
#pragma once

#include <filesystem>

inline constexpr int kMaxTemporaryNumber = 999;

// Candidate number n (0 for the plain name) beside target. The target's name
// is cut so that the suffix and the number fit the 255-unit name limit.
std::filesystem::path TemporaryNameFor(const std::filesystem::path& target, int n);
// True when name (a file name without folder) is one of target's candidates.
bool IsTemporaryNameOf(const std::filesystem::path& target, const std::filesystem::path& name);
