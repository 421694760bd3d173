// What may stand at a file's name instead of a file of its own: the cases
// that a reader, a writer or a lock must neither follow, nor wait on, nor
// replace.
#pragma once

#include <filesystem>

enum class NotAFile { kFolder, kFifo, kLinkToAFile, kLinkToNothing };

struct NotAFileCase {
  const char* what;
  NotAFile kind;
};

inline constexpr NotAFileCase kNotAFileCases[] = {
    {"a folder", NotAFile::kFolder},
    {"a FIFO", NotAFile::kFifo},
    {"a link to a file", NotAFile::kLinkToAFile},
    {"a link to nothing", NotAFile::kLinkToNothing},
};

// Puts `kind` at `path`; both links point at `link_target`, which the link to
// a file writes first. False where this system cannot make it: no FIFOs on
// Windows, no links without the right to make them. A folder or a FIFO that
// cannot be made where it can fails the test.
bool PutNotAFile(NotAFile kind, const std::filesystem::path& path,
                 const std::filesystem::path& link_target);
