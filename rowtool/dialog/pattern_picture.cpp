#include "rowtool/dialog/pattern_picture.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>
#include <utility>

#include "common/file_io.h"
#include "common/geometry.h"
#include "common/numtext.h"
#include "common/pen_colours.h"
#include "exchange/exchange_entities.h"
#include "exchange/exchange_tokenizer.h"
#include "exchange/exchange_writer.h"
#include "exchange/jww_gaibu.h"
#include "rowtool/dialog/picture_texts.h"
#include "rowtool/dialog/written_shapes.h"
#include "rowtool/figure/figure_source.h"
#include "rowtool/layout/placement.h"
#include "rowtool/plan/parallel_rows.h"
#include "rowtool/plan/row_figures.h"
#include "rowtool/plan/row_plan.h"

namespace {

namespace pt = picture_texts;

constexpr int kPad = 8;             // pixels between the pane's edge and the row
constexpr int kCaptionHeight = 16;  // the size line under the row
constexpr int kCaptionFont = 12;
constexpr int kMarkRadius = 3;  // the marks of the picked points

// The row lines are written in pen colour 6, the figures keep their own.
constexpr int kRowPen = 6;

// A box that holds the row, its figures and the picked points' marks, fitted
// into the pane above the size line, keeping the proportions.
PictureView FitView(double min_x, double min_y, double max_x, double max_y, int width, int height) {
  const double room_w = std::max(1, width - 2 * kPad);
  const double room_h = std::max(1, height - 2 * kPad - kCaptionHeight);
  const double w = std::max(max_x - min_x, 1e-9), h = std::max(max_y - min_y, 1e-9);
  PictureView v;
  v.scale = std::min(room_w / w, room_h / h);
  v.min_x = min_x;
  v.max_y = max_y;
  v.left = kPad + (room_w - w * v.scale) / 2;
  v.top = kPad + (room_h - h * v.scale) / 2;
  return v;
}

// The figure with at most max_lines of its lines: the first records of it.
// Everything but the lines stays the figure's own; the fields and texts are
// cut to what the lines kept still use.
LoadedFigure FirstLinesOf(const LoadedFigure& figure, std::size_t max_lines) {
  LoadedFigure part = figure;
  part.lines.resize(std::min(max_lines, part.lines.size()));
  std::size_t fields = 0;
  for (const FigureLine& l : part.lines) {
    fields = std::max<std::size_t>(fields, std::size_t{l.first_field} + l.field_count);
  }
  part.fields.resize(fields);
  std::size_t text = 0;
  for (const FigureField& f : part.fields) {
    text = std::max<std::size_t>(text, std::size_t{f.text_start} + f.text_size);
  }
  part.text.resize(text);
  return part;
}

std::string_view MissingText(const PictureFigure& figure) {
  switch (figure.state) {
    case PictureFigure::State::kMissing:
      return figure.kind == kFigureJws ? pt::kNoJwsFigure : pt::kNoSelectedFigure;
    case PictureFigure::State::kUnreadable:
      return pt::kFigureNotRead;
    default:
      return {};
  }
}

// Sizes as the caption shows them: at most two decimals.
std::string SizeText(double mm) {
  return RealToShortText(2, mm);
}

PatternPicture Message(std::string_view text, int height) {
  PatternPicture picture;
  picture.message = std::string(text);
  const int top = std::max(0, height / 2 - kCaptionFont);
  picture.shapes.push_back(TextShape(clBlack, {kPad, top}, picture.message, kCaptionFont));
  return picture;
}

bool IsCountLayout(int layout) {
  return layout == kLayoutCount || layout == kLayoutCountEndsOpen;
}

// A distance the row keeps at one of its ends, as the placement takes it.
double EndDistance(double offset) {
  return std::isfinite(offset) && offset > 0.0 ? offset : 0.0;
}

// The length between the picked points. Copies by count get their count
// (at most kMaxPictureCopies) with a quarter of a copy's width between them.
// Otherwise kPictureCopies copies with half a copy's width spare: given
// spacing shows it at both ends, even distribution in the gaps. The
// distances the row keeps at its ends come on top, so they cost no copy.
double PictureRowLength(const Pattern& pattern) {
  const double w = pattern.width;
  const double ends = EndDistance(pattern.start_offset) + EndDistance(pattern.end_offset);
  if (IsCountLayout(pattern.layout)) {
    // A figure without width (a tick, a point) still gets room to show its
    // count: slots as wide as it is high, or 1 mm.
    const double slot = w > 1e-8 ? w : std::max(pattern.height, 1.0);
    const double n = std::min(CopiesByCount(pattern), double{kMaxPictureCopies});
    return n * slot + (n - 1) * slot / 4 + ends;
  }
  const double d = std::isfinite(pattern.spacing) && pattern.spacing > 0.0 ? pattern.spacing : 0.0;
  return kPictureCopies * w + (kPictureCopies - 1) * d + w / 2 + ends;
}

// The box in drawing millimetres of what the shapes cover, which were drawn
// with the view given; false when there is none.
bool ShapesBox(const std::vector<TShape>& shapes, const PictureView& view, double& min_x,
               double& min_y, double& max_x, double& max_y) {
  bool any = false;
  const auto add = [&](double x, double y) {
    const double mx = view.min_x + (x - view.left) / view.scale;
    const double my = view.max_y - (y - view.top) / view.scale;
    if (!any) {
      min_x = max_x = mx;
      min_y = max_y = my;
      any = true;
      return;
    }
    min_x = std::min(min_x, mx);
    max_x = std::max(max_x, mx);
    min_y = std::min(min_y, my);
    max_y = std::max(max_y, my);
  };
  for (const TShape& s : shapes) {
    for (const TPoint& p : s.points) {
      if (s.kind == TShapeKind::kEllipse) {
        add(p.x - s.rx, p.y - s.ry);
        add(p.x + s.rx, p.y + s.ry);
      } else {
        add(p.x, p.y);
      }
    }
  }
  return any;
}

// The outline of a figure w wide and h high about the origin.
LoadedFigure OutlineFigure(double w, double h) {
  const auto n = [](double v) { return RealToGeneralText(v); };
  const std::string x0 = n(-w / 2), x1 = n(w / 2), y0 = n(-h / 2), y1 = n(h / 2);
  std::string text = x0 + "," + y0 + "," + x1 + "," + y1 + "\r\n1\r\nN,4\r\n";
  const std::string corners[][4] = {
      {x0, y0, x1, y0}, {x1, y0, x1, y1}, {x1, y1, x0, y1}, {x0, y1, x0, y0}};
  for (const auto& c : corners) {
    text += "L,0,0,0," + std::to_string(kRowPen) + ",1,0,0," + c[0] + "," + c[1] + "," + c[2] +
            "," + c[3] + "\r\n";
  }
  return ParseFigureList(text);
}

// The posts' and the sequence's figures of a picture: by kind, the one
// loaded or an outline of the first such pattern's stored size.
struct OtherPictureFigures {
  std::array<LoadedFigure, 2> by_kind;
  std::array<RowFigure, 2> row_figures{};
  bool any = false;
};

bool TakeOtherPictureFigures(Pattern& pattern, const PictureOthers& others,
                             OtherPictureFigures& taken) {
  if (others.patterns == nullptr || others.figures_by_kind == nullptr) return false;
  const OtherFigureKinds kinds = OtherFigureKindsOf(*others.patterns, pattern);
  if (kinds.refusal != RowRefusal::kNone) return false;
  for (const int kind : {kFigureSelected, kFigureJws}) {
    const auto k = static_cast<std::size_t>(kind);
    if (!kinds.needed[k]) continue;
    const PictureFigure& figure = (*others.figures_by_kind)[k];
    if (figure.state == PictureFigure::State::kLoaded && figure.figure.has_extent) {
      taken.by_kind[k] = figure.figure;
    } else {
      const auto of_kind = std::find_if(others.patterns->begin(), others.patterns->end(),
                                        [&](const Pattern& p) { return p.figure_kind == kind; });
      taken.by_kind[k] = OutlineFigure(of_kind->width, of_kind->height);
    }
    taken.row_figures[k] = {&taken.by_kind[k], 0.0, 0.0};
  }
  taken.any = pattern.posts != 0 || !pattern.sequence.empty();
  return taken.any;
}

}  // namespace

PictureFigure LoadPictureFigure(int figure_kind, const ToolPaths& paths, double output_scale) {
  PictureFigure picture;
  picture.kind = figure_kind;
  if (figure_kind != kFigureSelected && figure_kind != kFigureJws) return picture;
  const std::filesystem::path& file =
      figure_kind == kFigureJws ? paths.jws_figure : paths.selected_figure;
  if (!FileExists(file)) {
    picture.state = PictureFigure::State::kMissing;
    return picture;
  }
  std::optional<LoadedFigure> loaded =
      LoadFigureOfKind(figure_kind, paths.selected_figure, paths.jws_figure, output_scale);
  if (!loaded) {
    picture.state = PictureFigure::State::kUnreadable;
    return picture;
  }
  picture.state = PictureFigure::State::kLoaded;
  picture.figure = std::move(*loaded);
  return picture;
}

PatternPicture DrawPatternPicture(const Pattern& whole_row, const PictureFigure& figure, int width,
                                  int height, const PictureOthers& others) {
  // A count beyond what the picture shows: the first part of its row.
  Pattern pattern = whole_row;
  const bool row_part_only =
      IsCountLayout(pattern.layout) && CopiesByCount(pattern) > kMaxPictureCopies;
  if (row_part_only) pattern.spacing = kMaxPictureCopies;
  // Many parallel rows: the first few of them.
  const bool rows_part_only = pattern.rows > kMaxPictureRows && pattern.rows <= kMaxParallelRows;
  if (rows_part_only) pattern.rows = kMaxPictureRows;

  if (const std::string_view missing = MissingText(figure); !missing.empty()) {
    return Message(missing, height);
  }
  // The copies take the loaded figure's size, as the row itself does.
  const bool loaded = figure.state == PictureFigure::State::kLoaded;
  if (loaded && figure.figure.has_extent) {
    pattern.width = ExtentWidth(figure.figure);
    pattern.height = ExtentHeight(figure.figure);
  }
  if (!RowHasPitch(pattern)) return Message(pt::kRowHasNoPitch, height);

  // The posts and the sequence, when their patterns have figures.
  OtherPictureFigures other_figures;
  if (!TakeOtherPictureFigures(pattern, others, other_figures)) {
    pattern.posts = 0;
    pattern.sequence.clear();
  }
  const RowFigures other_row_figures =
      other_figures.any ? OtherFiguresOf(*others.patterns, pattern, other_figures.row_figures)
                        : RowFigures{};
  double w = pattern.width, h = pattern.height;
  double length = PictureRowLength(pattern);
  double post_width = 0.0;
  if (other_row_figures.post) {
    const LoadedFigure& post = *other_row_figures.post->figure.loaded;
    post_width = ExtentWidth(post);
    h = std::max(h, ExtentHeight(post));
    length += post_width;
  }
  if (!other_row_figures.sequence.empty()) {
    // Every figure of the cycle, at least the picture's copies.
    const std::size_t k = other_row_figures.sequence.size();
    const std::size_t n = std::max<std::size_t>(k, kPictureCopies);
    double widths = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      const LoadedFigure& member = *other_row_figures.sequence[i % k].figure.loaded;
      widths += ExtentWidth(member);
      h = std::max(h, ExtentHeight(member));
    }
    const double d =
        std::isfinite(pattern.spacing) && pattern.spacing > 0.0 ? pattern.spacing : 0.0;
    if (pattern.layout != kLayoutCount) {
      length = widths + static_cast<double>(n - 1) * d + widths / static_cast<double>(2 * n) +
               post_width;
    }
    w = std::max(w, widths / static_cast<double>(n));
  }
  const RowPoint a{0.0, 0.0}, b{length, 0.0};

  PatternPicture picture;
  StampRun stamp;
  stamp.attributes.writing = {0, 0, kRowPen, 1, 0};
  const int copies = CopiesOf(ComputeRowLayout(pattern, a, b));
  const int rows_shown = pattern.rows >= 1 && pattern.rows <= kMaxPictureRows ? pattern.rows : 1;
  if (loaded) {
    const std::size_t per_copy =
        kPictureFigureLines / static_cast<std::size_t>(std::max(1, copies * rows_shown));
    if (figure.figure.lines.size() > per_copy) {
      stamp.figure = FirstLinesOf(figure.figure, per_copy);
      picture.part_only = true;
    } else {
      stamp.figure = figure.figure;
    }
  }
  // The row drawn from its plan, as a run between the two points draws it.
  ExchangeData between;
  ResetExchange(between);
  between.picked[1] = {true, a.x, a.y};
  between.picked[2] = {true, b.x, b.y};
  const RowFigure row_figure{loaded ? &stamp.figure : nullptr, 0.0, 0.0};
  for (std::size_t k = 0; k < 2; ++k)
    stamp.figures_by_kind[k] = other_figures.row_figures[k].loaded;
  const PlanOutcome planned = PlanRowFrom(CourseSource::kTwoPoints, between, pattern, row_figure,
                                          RowBounds{}, other_row_figures);
  ExchangeWriter out;
  if (planned.refusal == RowRefusal::kNone) {
    WriteRowPlan(out, planned.plan, stamp, stamp.attributes.writing);
  }
  ExchangeData written;
  ParseWrittenLines(written, out.buffer.bytes);
  picture.copies = copies;
  picture.part_only = picture.part_only || row_part_only || rows_part_only;

  // The row's slots and the picked points with room for their marks, and
  // whatever the options move or turn beyond them (parallel rows too).
  const double k = pattern.reference == 0 ? 1.0 : pattern.reference == 1 ? 0.5 : 0.0;
  const double margin = (std::max(w, h) > 0 ? std::max(w, h) : length) * 0.05;
  double min_x = -post_width / 2 - margin, min_y = -k * h - margin;
  double max_x = length + post_width / 2 + margin, max_y = (1 - k) * h + margin;
  {
    // Drawn once at a known scale to measure them.
    const PictureView measure = FitView(min_x, min_y, max_x, max_y, width, height);
    std::vector<TShape> drawn;
    AddWrittenEntities(drawn, measure, written);
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
    if (ShapesBox(drawn, measure, x0, y0, x1, y1)) {
      min_x = std::min(min_x, x0 - margin);
      min_y = std::min(min_y, y0 - margin);
      max_x = std::max(max_x, x1 + margin);
      max_y = std::max(max_y, y1 + margin);
    }
  }
  const PictureView view = FitView(min_x, min_y, max_x, max_y, width, height);

  std::vector<TShape>& shapes = picture.shapes;
  shapes.push_back(LinesShape(kPicturePickedLine, {view(a.x, a.y), view(b.x, b.y)}));
  AddWrittenEntities(shapes, view, written);
  for (const RowPoint p : {a, b}) {
    shapes.push_back(EllipseShape(kPicturePickedLine, view(p.x, p.y), kMarkRadius, kMarkRadius));
  }
  const double fw = figure.state == PictureFigure::State::kLoaded ? ExtentWidth(figure.figure) : w;
  const double fh = figure.state == PictureFigure::State::kLoaded ? ExtentHeight(figure.figure) : h;
  std::string caption =
      std::string(pt::kWidth) + SizeText(fw) + std::string(pt::kHeight) + SizeText(fh);
  if (picture.part_only) caption += pt::kPartOnly;
  shapes.push_back(
      TextShape(clBlack, {kPad, height - kPad - kCaptionHeight + 2}, caption, kCaptionFont));
  return picture;
}
