/*
 * Passes a memory block on to a callback through one stack buffer.
 */
#include "converter/chunked_copy.h"

#include <array>

bool CopyInChunks(const unsigned char* block, std::size_t size,
                  const std::function<bool(std::string_view)>& write) {
  std::array<char, kCopyBufferSize> buffer;
  std::size_t filled = 0;
  for (std::size_t i = 0; i < size; ++i) {
    buffer[filled++] = static_cast<char>(block[i]);
    if (filled == buffer.size()) {
      if (!write(std::string_view(buffer.data(), filled))) return false;
      filled = 0;
    }
  }
  // 5000 bytes go out as 2048, 2048 and 904; a size of 0 or an exact multiple of 2048 leaves
  // nothing for this call.
  return filled == 0 || write(std::string_view(buffer.data(), filled));
}
