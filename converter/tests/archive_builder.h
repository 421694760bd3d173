// Test-only writer of Jw_cad archives: builds JWS files and clipboard data
// byte by byte, from the same records the reader fills, so that a test case
// states its figure as records and a reader fault shows as a difference.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "converter/jw_records.h"

class ArchiveBuilder {
 public:
  explicit ArchiveBuilder(std::int32_t version, std::uint16_t schema = 600)
      : version_(version), schema_(schema) {}

  std::string bytes;

  // ---- primitives (little-endian)
  ArchiveBuilder& U8(std::uint8_t v);
  ArchiveBuilder& U16(std::uint16_t v);
  ArchiveBuilder& U32(std::uint32_t v);
  ArchiveBuilder& I32(std::int32_t v) { return U32(static_cast<std::uint32_t>(v)); }
  ArchiveBuilder& F64(double v);
  ArchiveBuilder& Raw(std::string_view raw);
  // The short form below 255 bytes, else 255 and a 16-bit length.
  ArchiveBuilder& String(std::string_view text);
  // 16 bits, or 0xFFFF and 32 bits from 0xFFFF on.
  ArchiveBuilder& Count(std::uint32_t n);

  // ---- file heads
  // "JwsData", 193 filler bytes, version, reference point, scales, six
  // 32-bit values and ten doubles.
  ArchiveBuilder& JwsHead(double ref_x, double ref_y, double scale = 1.0);
  ArchiveBuilder& ClipboardHead(double ref_x, double ref_y, double scale = 1.0);

  // ---- class tags, tracking the class map as an archive writer does: the
  // first object of a class introduces it (0xFFFF), later ones refer to it
  // (0x8000 + index, or 0x7FFF and a 32-bit index from 0x7FFF on). Every tag
  // counts one object.
  ArchiveBuilder& Tag(std::string_view class_name);
  ArchiveBuilder& NewClassTag(std::string_view class_name, std::uint16_t schema);
  std::uint32_t ClassIndex(std::string_view class_name) const {
    return classes_.at(std::string(class_name));
  }
  // Counts an object whose tag the test wrote by hand.
  void CountObject() { ++counter_; }

  // ---- bodies (without tag)
  ArchiveBuilder& Header(const JwEntityHeader& h);
  ArchiveBuilder& LineBody(const TEntJwwLine& e);
  ArchiveBuilder& ArcBody(const TEntJwwArc& e);
  ArchiveBuilder& PointBody(const TEntJwwPoint& e);
  ArchiveBuilder& TextBody(const TEntJwwMoji2& e);
  ArchiveBuilder& DimensionBody(const TEntJwwSunpo2& e);
  ArchiveBuilder& SolidBody(const TEntJwwSolid& e);
  ArchiveBuilder& BlockRefBody(const TEntJwwBlockRef& e);

  // ---- tag and body
  ArchiveBuilder& Add(const TEntJwwLine& e) { return Tag("CDataSen").LineBody(e); }
  ArchiveBuilder& Add(const TEntJwwArc& e) { return Tag("CDataEnko").ArcBody(e); }
  ArchiveBuilder& Add(const TEntJwwPoint& e) { return Tag("CDataTen").PointBody(e); }
  ArchiveBuilder& Add(const TEntJwwMoji2& e) { return Tag("CDataMoji").TextBody(e); }
  ArchiveBuilder& Add(const TEntJwwSunpo2& e) { return Tag("CDataSunpou").DimensionBody(e); }
  ArchiveBuilder& Add(const TEntJwwSolid& e) { return Tag("CDataSolid").SolidBody(e); }
  ArchiveBuilder& Add(const TEntJwwBlockRef& e) { return Tag("CDataBlock").BlockRefBody(e); }

  // A block definition up to its entity count; its entities follow. With
  // long_time the time value gets its top bit and 8 more bytes.
  ArchiveBuilder& BlockDefinition(std::uint32_t block_number, std::string_view name,
                                  std::uint32_t entity_count, bool long_time = false,
                                  const JwEntityHeader& header = {});

 private:
  std::int32_t version_;
  std::uint16_t schema_;
  std::uint32_t counter_ = 1;
  std::map<std::string, std::uint32_t> classes_;
};

// Attributes with a distinct value in every field.
JwEntityHeader SampleHeader(int seed);
// A point (pen style 100 and code, angle, scale set when special; otherwise
// scale plain_scale) and a text with a Japanese font name, built on
// SampleHeader(seed).
TEntJwwPoint SamplePoint(int seed, bool special, double plain_scale);
TEntJwwMoji2 SampleText(int seed, std::string text);
