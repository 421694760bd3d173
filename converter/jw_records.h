// In-memory records of a figure read from a Jw_cad archive (a JWS figure file
// or the clipboard data Jw_cad puts under "Jw_win").
//
// Every entity record holds the fields of its stored body in the full layout
// (the one with a pen width), in the order of the body, followed by what the
// optional parts and strings fill in. Texts are Shift-JIS as stored, less
// their control characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/geometry.h"

// The seven common attributes every entity carries.
struct JwEntityHeader {
  std::int32_t group = 0;
  std::uint8_t pen_style = 0;
  std::uint16_t pen_color = 0;
  std::uint16_t pen_width = 0;  // 0 in archives older than version 351
  std::uint16_t layer = 0;
  std::uint16_t layer_group = 0;
  std::uint16_t flags = 0;

  bool operator==(const JwEntityHeader&) const = default;
};

// Entity kinds as the order lists number them; 0 marks an unfilled entry.
enum JwEntityKind : std::int32_t {
  kJwNone = 0,
  kJwLine = 1,
  kJwArc = 2,
  kJwPoint = 3,
  kJwText = 4,
  kJwDimension = 5,
  kJwSolid = 6,
  kJwBlockRef = 7,
};

struct TEntJwwLine {
  JwEntityHeader header;
  double start_x = 0, start_y = 0, end_x = 0, end_y = 0;

  bool operator==(const TEntJwwLine&) const = default;
};

struct TEntJwwArc {
  JwEntityHeader header;
  double center_x = 0, center_y = 0;
  double radius = 0;
  double start_angle = 0;
  double arc_angle = 0;
  double tilt_angle = 0;
  double flatness = 0;
  std::uint32_t full_ellipse = 0;  // nonzero: a whole circle or ellipse

  bool operator==(const TEntJwwArc&) const = default;
};

struct TEntJwwPoint {
  JwEntityHeader header;
  double x = 0, y = 0;
  std::uint32_t temporary = 0;
  // Special points (pen style 100) store the next three; other points get
  // code 0, angle 0 and a scale of 1 at the top level, 0 elsewhere.
  std::int32_t code = 0;
  double angle = 0;
  double scale = 0;

  bool operator==(const TEntJwwPoint&) const = default;
};

struct TEntJwwMoji2 {
  JwEntityHeader header;
  double start_x = 0, start_y = 0, end_x = 0, end_y = 0;
  std::uint32_t text_type = 0;
  double char_width = 0, char_height = 0, char_spacing = 0;
  double angle = 0;
  std::string font_name;
  std::string text;

  bool operator==(const TEntJwwMoji2&) const = default;
};

struct TEntJwwSunpo2 {
  JwEntityHeader header;
  TEntJwwLine line;   // the dimension line
  TEntJwwMoji2 text;  // the dimension text
  // Archives from version 420 on; older ones leave the flag 0.
  std::uint16_t extended = 0;
  TEntJwwLine aux_line1, aux_line2;
  TEntJwwPoint points[4];

  bool operator==(const TEntJwwSunpo2&) const = default;
};

// Pen style 100 or less: values are the four corners (x1, y1, ... x4, y4).
// Above 100 (arc solid): centre x, centre y, radius, flatness, tilt angle,
// start angle, arc angle, arc-solid kind value (or a second radius).
struct TEntJwwSolid {
  JwEntityHeader header;
  double values[8] = {};
  std::uint32_t color = 0;  // stored only when the pen color is 10

  bool operator==(const TEntJwwSolid&) const = default;
};

struct TEntJwwBlockRef {
  JwEntityHeader header;
  double x = 0, y = 0;
  double scale_x = 0, scale_y = 0;
  double angle = 0;
  std::uint32_t block_number = 0;

  bool operator==(const TEntJwwBlockRef&) const = default;
};

struct JwOrderEntry {
  std::int32_t kind = kJwNone;
  std::int32_t index = 0;

  bool operator==(const JwOrderEntry&) const = default;
};

// One object list: the entities of each kind and the order they came in.
struct JwEntityLists {
  std::vector<JwOrderEntry> order;
  std::vector<TEntJwwLine> lines;
  std::vector<TEntJwwArc> arcs;
  std::vector<TEntJwwPoint> points;
  std::vector<TEntJwwMoji2> texts;
  std::vector<TEntJwwSunpo2> dimensions;
  std::vector<TEntJwwSolid> solids;
  std::vector<TEntJwwBlockRef> block_refs;
};

struct TEntJwwBlockDef2 {
  JwEntityHeader header;
  std::uint32_t block_number = 0;
  std::uint32_t kept_value = 0;
  std::uint32_t time_value = 0;
  std::string name;
  std::int32_t entity_count = 0;  // as the definition's list claims
  JwEntityLists entities;
  bool used = false;
  std::int32_t used_index = -1;
};

struct TEntJwwLayerGroup {
  std::int32_t state = 2;
  std::int32_t write_layer = 0;
  double scale = 0;
  std::int32_t protection = 0;
  std::string name;
};

// One resolved block reference. A point (x, y) of the definition lands at
// (translate_x + m11 x + m12 y, translate_y + m21 x + m22 y). The block name is
// that of definitions[definition_index]; it is not copied into every instance,
// so that a long name does not multiply with the number of instances.
struct TEntJwwBlockTree {
  JwEntityHeader header;
  std::int32_t depth = 0;
  std::int32_t parent = -1;
  std::uint32_t block_number = 0;
  std::int32_t definition_index = -1;
  double translate_x = 0, translate_y = 0;
  double m11 = 1, m12 = 0, m21 = 0, m22 = 1;
};

// What a JWS file and clipboard data have in common once read.
struct JwFigure {
  std::int32_t version = 0;
  double ref_x = 0, ref_y = 0;
  std::int32_t entity_count = 0;            // as the entity list claims
  std::int32_t block_definition_count = 0;  // as the definition list claims
  std::vector<TEntJwwLayerGroup> layer_groups;
  JwEntityLists entities;
  // Only the definitions that were read; a list cut short keeps no phantoms.
  std::vector<TEntJwwBlockDef2> block_definitions;
  std::vector<TEntJwwBlockTree> block_instances;
  std::int32_t used_definition_count = 0;
  ExtentBox extent;
  // How many bytes of the source the reading took, up to where it ended.
  std::size_t bytes_read = 0;
};
