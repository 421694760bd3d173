// Little-endian reading from the bytes of an archive held in memory.
//
// Every read checks the bytes that are left first; a read past the end
// throws ArchiveReadError, which ends the reading of the whole archive.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

struct ArchiveReadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct ArchiveCursor {
  std::string_view bytes;
  std::size_t pos = 0;
};

inline std::size_t Remaining(const ArchiveCursor& cursor) {
  return cursor.bytes.size() - cursor.pos;
}

std::uint8_t ReadU8(ArchiveCursor& cursor);
std::uint16_t ReadU16(ArchiveCursor& cursor);
std::uint32_t ReadU32(ArchiveCursor& cursor);
std::int32_t ReadI32(ArchiveCursor& cursor);
double ReadDouble(ArchiveCursor& cursor);
std::string ReadBytes(ArchiveCursor& cursor, std::size_t count);
// The next `count` bytes as a view into the archive, which must outlive it.
std::string_view ReadView(ArchiveCursor& cursor, std::size_t count);
void SkipBytes(ArchiveCursor& cursor, std::size_t count);
