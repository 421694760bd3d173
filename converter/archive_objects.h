// Reading the object lists of a Jw_cad archive: entities in the class-tag
// scheme of the archive serialisation, and the block definitions after them.
// JWS files and clipboard data share all of this; only what comes before the
// lists differs (jwsunit, jclfunit).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "converter/archive_cursor.h"
#include "converter/jw_records.h"

// Limits of what this reader takes as a well-formed archive. Jw_cad's class
// names are a dozen bytes; a longer one means the bytes are not an archive.
inline constexpr std::size_t kMaxClassNameLength = 200;

// The class map of one archive. Classes and objects share one counter that
// starts at 1; the reader remembers the index of the class that introduced
// each entity kind (0: not met yet, an index the counter never gives).
struct ArchiveClassMap {
  std::uint32_t counter = 1;
  std::uint32_t kind_class_index[8] = {};
};

struct ArchiveReadContext {
  ArchiveCursor cursor;
  ArchiveClassMap classes;
  std::int32_t version = 0;
  // Clipboard data carries no version: the schema number of the first new
  // class becomes the version.
  bool version_from_first_class = false;
};

// A length byte, or 255 and a 16-bit length, then the text; control
// characters are removed. The 32-bit length form (255, 0xFFFF) is never
// written by Jw_cad and is taken as a read error.
std::string ReadArchiveString(ArchiveCursor& cursor);

// The common attributes: 15 bytes, or 13 without the pen width before
// version 351 (the pen width then reads as 0).
JwEntityHeader ReadEntityHeader(ArchiveCursor& cursor, std::int32_t version);
void CopyEntityHeader(const JwEntityHeader& from, JwEntityHeader& to);

// A list count: 16 bits, or 0xFFFF and 32 bits.
std::uint32_t ReadObjectCount(ArchiveCursor& cursor);

// Reads the entity list and then the block definition list into the figure.
// Throws ArchiveReadError at the first fault; what was complete stays.
void ReadFigureLists(ArchiveReadContext& context, JwFigure& figure);

// Frees the spare capacity of every array once a load has ended.
void TrimFigureLists(JwFigure& figure);

// The reference point and the 16 layer-group scales, which both formats
// carry before their lists.
void ReadReferenceAndScales(ArchiveCursor& cursor, JwFigure& figure);

// One load of a JWS file or of clipboard data into an emptied figure: sizes
// the 16 layer groups, lets `prelude` read what precedes the object lists
// (the part in which the formats differ) and set up the context, then reads
// the lists. What was read before a fault stays; the version, the count of
// bytes read, the trimmed arrays and the block tree are set in every case.
// True when everything was read without a fault.
bool LoadArchive(std::string_view bytes, JwFigure& figure,
                 const std::function<void(ArchiveReadContext&)>& prelude);
