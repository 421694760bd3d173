// The answer of a run that ran out of memory: Jw_cad is told in an "he"
// line of JWC_TEMP.TXT instead of the program ending on an uncaught
// std::bad_alloc (and Jw_cad finding its own input given back as output).
#pragma once

#include <filesystem>
#include <functional>

// Runs the job; when memory runs out in it, calls free_memory (which must
// not allocate) and writes the error reply reply_texts::kOutOfMemory (when
// that fails too, the file stays as it was). False when memory ran out.
bool RunAnsweringOutOfMemory(const std::filesystem::path& exchange_file,
                             const std::function<void()>& job,
                             const std::function<void()>& free_memory);
