#include "rowtool/memory_reply.h"

#include <new>
#include <string>

#include "common/file_io.h"

bool WriteOutOfMemoryReply(const std::filesystem::path& exchange_file) {
  std::string line(kOutOfMemoryReply);
  line += "\r\n";
  return WriteWholeFile(exchange_file, line, OnWriteFailure::kKeepOld);
}

bool RunAnsweringOutOfMemory(const std::filesystem::path& exchange_file,
                             const std::function<void()>& job,
                             const std::function<void()>& free_memory) {
  try {
    job();
    return true;
  } catch (const std::bad_alloc&) {
  }
  // Out of the handler: the exception and what the job held are gone, so
  // the reply has the memory it needs.
  free_memory();
  WriteOutOfMemoryReply(exchange_file);
  return false;
}
