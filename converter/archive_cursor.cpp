/*
 * Every reader here gets its bytes through Take, the one place that checks the bound and moves the
 * cursor, and then assembles or copies them into its result.
 */
#include "converter/archive_cursor.h"

#include <cstring>

namespace {

// Gives the next `count` bytes and moves past them.
const unsigned char* Take(ArchiveCursor& cursor, std::size_t count) {
  // Comparing with what is left, not pos + count, cannot overflow for a huge count. The throw
  // precedes the move, so pos stays put.
  if (count > Remaining(cursor)) throw ArchiveReadError("archive ends early");
  const auto* p = reinterpret_cast<const unsigned char*>(cursor.bytes.data() + cursor.pos);
  cursor.pos += count;
  return p;
}

std::uint64_t LittleEndian(const unsigned char* p, int count) {
  std::uint64_t value = 0;
  // Starts at the last byte: 34 12 gives 0x12, then 0x1234, whatever the host's byte order.
  for (int i = count - 1; i >= 0; --i) value = (value << 8) | p[i];
  return value;
}

}  // namespace

std::uint8_t ReadU8(ArchiveCursor& cursor) {
  return *Take(cursor, 1);
}

std::uint16_t ReadU16(ArchiveCursor& cursor) {
  return static_cast<std::uint16_t>(LittleEndian(Take(cursor, 2), 2));
}

std::uint32_t ReadU32(ArchiveCursor& cursor) {
  return static_cast<std::uint32_t>(LittleEndian(Take(cursor, 4), 4));
}

std::int32_t ReadI32(ArchiveCursor& cursor) {
  return static_cast<std::int32_t>(ReadU32(cursor));
}

double ReadDouble(ArchiveCursor& cursor) {
  const std::uint64_t bits = LittleEndian(Take(cursor, 8), 8);
  double value;
  // Keeps the bit pattern; a cast would convert the integer's value.
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

std::string ReadBytes(ArchiveCursor& cursor, std::size_t count) {
  return std::string(ReadView(cursor, count));
}

std::string_view ReadView(ArchiveCursor& cursor, std::size_t count) {
  const unsigned char* p = Take(cursor, count);
  return std::string_view(reinterpret_cast<const char*>(p), count);
}

void SkipBytes(ArchiveCursor& cursor, std::size_t count) {
  // Skipping past the end throws too.
  Take(cursor, count);
}
