// The answer of a run that ran out of memory: Jw_cad is told in an "he"
// line of JWC_TEMP.TXT instead of the program ending on an uncaught
// std::bad_alloc (and Jw_cad finding its own input given back as output).
#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

// "he" and "メモリが足りません" (out of memory), Shift-JIS.
inline constexpr std::string_view kOutOfMemoryReply =
    "he\x83\x81\x83\x82\x83\x8A\x82\xAA\x91\xAB\x82\xE8\x82\xDC\x82\xB9\x82\xF1";

// Writes the reply alone over the exchange file. When that fails too, the
// file stays as it was.
bool WriteOutOfMemoryReply(const std::filesystem::path& exchange_file);

// Runs the job; when memory runs out in it, calls free_memory (which must
// not allocate) and writes the reply. False when memory ran out.
bool RunAnsweringOutOfMemory(const std::filesystem::path& exchange_file,
                             const std::function<void()>& job,
                             const std::function<void()>& free_memory);
