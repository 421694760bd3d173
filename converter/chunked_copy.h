// Copying a block of memory into a file through one fixed buffer, so that a
// large clipboard block is never copied whole.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

inline constexpr std::size_t kCopyBufferSize = 2048;

// Fills a kCopyBufferSize buffer from the block and hands it to `write` each
// time it is full, then the filled part of the last one (if any). Stops and
// answers false as soon as `write` does.
bool CopyInChunks(const unsigned char* block, std::size_t size,
                  const std::function<bool(std::string_view)>& write);
