#include "rowtool/run/memory_reply.h"

#include <new>

#include "rowtool/run/run_reply.h"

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
  WriteReply(exchange_file, ReplyKind::kError, reply_texts::kOutOfMemory);
  return false;
}
