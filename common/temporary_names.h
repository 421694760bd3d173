// Names of the temporaries that WriteWholeFile and StreamedFile write beside
// a target: "<target name>.tmp~", then "<target name>.tmp~1" ...
// "<target name>.tmp~999", and only when every one of those is held by a
// running write, "<target name>.tmp~" with a random number of
// kUniqueTemporaryDigits digits.
#pragma once

#include <filesystem>

inline constexpr int kMaxTemporaryNumber = 999;
// Digits of the random numbers: no two writes pick the same one in practice,
// and a name that is taken is passed over all the same.
inline constexpr int kUniqueTemporaryDigits = 12;
// Names tried before a temporary is given up: the numbered ones, then
// random ones.
inline constexpr int kTemporaryAttempts = kMaxTemporaryNumber + 1 + 100;

// Candidate number n (0 for the plain name) beside target. The target's name
// is cut so that the suffix and the longest number fit the 255-unit name
// limit.
std::filesystem::path TemporaryNameFor(const std::filesystem::path& target, int n);
// The name to try at attempt 0 .. kTemporaryAttempts - 1: TemporaryNameFor
// the attempt up to kMaxTemporaryNumber, a random number after that.
std::filesystem::path TemporaryCandidate(const std::filesystem::path& target, int attempt);
// True when name (a file name without folder) is one of target's names.
bool IsTemporaryNameOf(const std::filesystem::path& target, const std::filesystem::path& name);
