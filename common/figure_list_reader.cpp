#include "common/figure_list_reader.h"

#include <cmath>

#include "common/numtext.h"

bool FigureListReader::Next() {
  if (!NextFigureLine(rest_, line_)) return false;
  ++line_number_;
  SplitFigureLine(line_, fields_);
  return true;
}

bool ReadExtentLine(FigureListReader& reader, FigureExtent& extent) {
  namespace ef = extent_field;
  if (!reader.Next() || reader.Count() < ef::kCount) return false;
  extent.x1 = reader.Real(ef::kX1);
  extent.y1 = reader.Real(ef::kY1);
  extent.x2 = reader.Real(ef::kX2);
  extent.y2 = reader.Real(ef::kY2);
  return true;
}

bool ReadScaleLine(FigureListReader& reader, FigureScales& scales) {
  if (!reader.Next()) return false;
  static_assert(std::tuple_size_v<FigureScales> == scale_field::kCount);
  for (std::size_t g = 0; g < scales.size(); ++g) scales[g] = reader.Real(g);
  return true;
}

bool ReadCountLine(FigureListReader& reader, std::int32_t& n) {
  if (!reader.Next() || reader.Count() < count_field::kCount) return false;
  n = reader.Int(count_field::kRecordCount);
  return true;
}

int RecordSubLines(std::string_view kind) {
  if (kind == "D") return 2;
  if (kind == "X") return 6;
  return 0;
}

namespace {

void AppendFields(const FigureLineFields& split, LoadedFigure& figure) {
  FigureLine line;
  line.first_field = static_cast<std::uint32_t>(figure.fields.size());
  line.field_count = static_cast<std::uint32_t>(split.fields.size());
  for (std::string_view text : split.fields) {
    FigureField field;
    field.text_start = static_cast<std::uint32_t>(figure.text.size());
    field.text_size = static_cast<std::uint32_t>(text.size());
    field.integer = TextToInt(text);
    field.real = TextToReal(text);
    figure.text.append(text);
    figure.fields.push_back(field);
  }
  figure.lines.push_back(line);
}

// The kinds that draw an entity; any other record is skipped when drawn.
bool DrawsSomething(std::string_view kind) {
  return kind == "L" || kind == "E" || kind == "T" || kind == "M" || kind == "D" || kind == "X" ||
         kind == "S";
}

}  // namespace

LoadedFigure ParseFigureList(std::string_view bytes) {
  LoadedFigure figure;
  FigureListReader reader(bytes);

  // Extent line: its middle is the figure's centre.
  FigureExtent extent;
  if (!ReadExtentLine(reader, extent)) return figure;
  figure.has_extent = true;
  figure.extent_x1 = extent.x1;
  figure.extent_y1 = extent.y1;
  figure.extent_x2 = extent.x2;
  figure.extent_y2 = extent.y2;
  figure.centre_x = (figure.extent_x1 + figure.extent_x2) / 2;
  figure.centre_y = (figure.extent_y1 + figure.extent_y2) / 2;

  // The scale line: used only to scale a converted figure.
  if (!ReadScaleLine(reader, figure.scales)) return figure;
  if (!ReadCountLine(reader, figure.record_count)) return figure;
  if (figure.record_count <= 0) return figure;
  figure.drawable = true;

  // The lines that n records can reach: a header line each, and the
  // sub-lines of dimensions. The block section beyond is never read.
  //
  // A record of a kind that draws nothing only hands its layer group and
  // layer to the writer. When the single-line record before it had the same
  // two, the writer already holds them and the record writes nothing in any
  // copy: it is left out here, once, rather than visited in every copy.
  std::int32_t dropped = 0;
  // The layer group and layer the writer holds after the last record kept,
  // when a single-line record with a whole header set them.
  bool layer_known = false;
  std::int32_t held_group = 0;
  std::int32_t held_layer = 0;
  for (std::int32_t record = 0; record < figure.record_count; ++record) {
    if (!reader.Next()) break;
    const std::string_view kind = reader.Text(record_field::kKind);
    const int sub_lines = RecordSubLines(kind);
    const bool single_line = reader.Count() >= record_field::kHeaderCount && sub_lines == 0;
    const std::int32_t group = single_line ? reader.Int(record_field::kLayerGroup) : 0;
    const std::int32_t layer = single_line ? reader.Int(record_field::kLayer) : 0;
    if (single_line && layer_known && !DrawsSomething(kind) && group == held_group &&
        layer == held_layer) {
      ++dropped;
      continue;
    }
    layer_known = single_line;
    held_group = group;
    held_layer = layer;
    AppendFields(reader.Fields(), figure);
    for (int i = 0; i < sub_lines && reader.Next(); ++i) AppendFields(reader.Fields(), figure);
  }
  figure.record_count -= dropped;
  return figure;
}

double ExtentWidth(const LoadedFigure& figure) {
  return std::fabs(figure.extent_x2 - figure.extent_x1);
}

double ExtentHeight(const LoadedFigure& figure) {
  return std::fabs(figure.extent_y2 - figure.extent_y1);
}
