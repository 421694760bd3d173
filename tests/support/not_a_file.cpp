/*
 * One switch makes the obstacle, reporting errors through return values instead of exceptions, so
 * a caller can skip that case.
 */
#include "tests/support/not_a_file.h"

#include <gtest/gtest.h>

#include <system_error>

#include "tests/support/scratch_folder.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace fs = std::filesystem;

bool PutNotAFile(NotAFile kind, const fs::path& path, const fs::path& link_target) {
  std::error_code ec;
  switch (kind) {
    case NotAFile::kFolder:
      // Also false when a folder already stands here, so the name must be free beforehand.
      if (fs::create_directory(path, ec)) return true;
      ADD_FAILURE() << "cannot make the folder " << path.string();
      return false;
    case NotAFile::kFifo:
#ifdef _WIN32
      return false;
#else
      if (mkfifo(path.c_str(), 0600) == 0) return true;
      ADD_FAILURE() << "cannot make the FIFO " << path.string();
      return false;
#endif
    case NotAFile::kLinkToAFile:
      WriteBytes(link_target, "x");
      // Both links share the call below; only this one has its target written.
      [[fallthrough]];
    case NotAFile::kLinkToNothing:
      fs::create_symlink(link_target, path, ec);
      return !ec;
  }
  return false;
}
