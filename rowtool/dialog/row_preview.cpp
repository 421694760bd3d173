#include "rowtool/dialog/row_preview.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string_view>
#include <utility>

#include "common/geometry.h"
#include "common/numtext.h"
#include "exchange/exchange_entities.h"
#include "exchange/exchange_writer.h"
#include "rowtool/dialog/preview_texts.h"
#include "rowtool/dialog/written_shapes.h"
#include "rowtool/plan/row_figures.h"
#include "rowtool/run/run_reply.h"

namespace {

namespace vt = preview_texts;

constexpr int kPad = 12;        // pixels between the pane's edge and the row
constexpr int kMarkRadius = 3;  // the marks of the picked points
constexpr int kRowPen = 6;      // the row lines are drawn blue
constexpr double kMinZoom = 0.05;
constexpr double kMaxZoom = 2000.0;
// Most lines the picture reads back of what the row writes: the row lines of
// a row drawn in outlines stop here.
constexpr std::uint64_t kPictureLines = 200'000;
constexpr std::uint64_t kPictureBytes = std::uint64_t{64} << 20;

void MergeGap(PreviewFacts& facts, double gap) {
  if (!facts.has_gaps) {
    facts.has_gaps = true;
    facts.smallest_gap = facts.largest_gap = gap;
    return;
  }
  facts.smallest_gap = std::min(facts.smallest_gap, gap);
  facts.largest_gap = std::max(facts.largest_gap, gap);
}

// The gaps and leftovers of the planned layouts.
void MeasureLayouts(const RowPlan& plan, PreviewFacts& facts) {
  const Pattern& p = plan.pattern;
  facts.pitch =
      p.pitch == kPitchCentre && (p.layout == kLayoutGivenSpacing || p.layout == kLayoutLargestGap);
  const double to_pitch = facts.pitch ? p.width : 0.0;
  bool first = true;
  for (const RowLayout& layout : plan.segment_layouts) {
    if (layout.count <= 0) continue;
    if (layout.count >= 2) MergeGap(facts, layout.gap + to_pitch);
    if (first) facts.start_leftover = layout.lead;
    facts.end_leftover = layout.trail;
    facts.has_ends = true;
    first = false;
  }
  std::vector<bool> closed_paths;
  for (const CourseRow& row : plan.course.rows) {
    if (row.is_path) closed_paths.push_back(row.path.closed);
  }
  for (std::size_t i = 0; i < plan.path_layouts.size(); ++i) {
    const PathRowLayout& layout = plan.path_layouts[i];
    if (layout.count <= 0) continue;
    const bool closed = i < closed_paths.size() && closed_paths[i];
    if (layout.count >= 2) MergeGap(facts, layout.gap + to_pitch);
    if (closed) continue;  // no ends round a closed path
    if (first) facts.start_leftover = layout.lead;
    facts.end_leftover = layout.end_gap;
    facts.has_ends = true;
    first = false;
  }
}

std::string Mm(double value) {
  return RealToShortText(2, value);
}

// Box of everything the picture draws, in drawing millimetres.
struct Box {
  double min_x = std::numeric_limits<double>::infinity();
  double min_y = std::numeric_limits<double>::infinity();
  double max_x = -std::numeric_limits<double>::infinity();
  double max_y = -std::numeric_limits<double>::infinity();
  void Add(double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    min_x = std::min(min_x, x);
    min_y = std::min(min_y, y);
    max_x = std::max(max_x, x);
    max_y = std::max(max_y, y);
  }
  void Add(RowPoint p) { Add(p.x, p.y); }
  void AddRound(double x, double y, double r) {
    Add(x - r, y - r);
    Add(x + r, y + r);
  }
  bool Empty() const { return !(min_x <= max_x); }
};

void AddEntityBox(Box& box, const ExchangeData& data) {
  VisitEntities(data,
                Overloaded{
                    [&](EntityKind, const LineRecord& l) {
                      box.Add(l.x1, l.y1);
                      box.Add(l.x2, l.y2);
                    },
                    [&](EntityKind, const CircleRecord& c) { box.AddRound(c.x, c.y, c.r); },
                    [&](EntityKind, const ArcRecord& a) { box.AddRound(a.x, a.y, a.r); },
                    [&](EntityKind, const TextRecord& t) { box.Add(t.x, t.y); },
                    [&](EntityKind, const PointRecord& p) { box.Add(p.x, p.y); },
                    [&](EntityKind, const CodedPointRecord& p) { box.Add(p.x, p.y); },
                    [&](EntityKind, const DimensionRecord& d) {
                      box.Add(d.line.x1, d.line.y1);
                      box.Add(d.line.x2, d.line.y2);
                    },
                    [](EntityKind, const BlockReferenceRecord&) {},
                    [&](EntityKind, const Solid2Record& s) {
                      box.Add(s.x1, s.y1);
                      box.Add(s.x2, s.y2);
                    },
                    [&](EntityKind, const Solid3Record& s) {
                      box.Add(s.x1, s.y1);
                      box.Add(s.x3, s.y3);
                    },
                    [&](EntityKind, const Solid4Record& s) {
                      box.Add(s.x1, s.y1);
                      box.Add(s.x3, s.y3);
                    },
                    [&](EntityKind, const EllipticSolidRecord& s) { box.AddRound(s.x, s.y, s.r); },
                    [&](EntityKind, const RingSolidRecord& s) { box.AddRound(s.x, s.y, s.r); },
                });
}

// Points along a piece of a selected path, close enough to look curved.
std::vector<RowPoint> PiecePoints(const PathPiece& piece) {
  if (!piece.is_arc && !piece.is_ellipse) return {piece.start, piece.end};
  const int steps =
      std::clamp(static_cast<int>(std::ceil(std::fabs(piece.sweep) / (kPi / 36))), 2, 144);
  std::vector<RowPoint> points;
  for (int i = 0; i <= steps; ++i) {
    const double t = piece.start_angle + piece.sweep * i / steps;
    RowPoint p;
    if (piece.is_ellipse) {
      EllipsePoint(piece.centre.x, piece.centre.y, piece.radius, piece.ratio, piece.tilt, t, p.x,
                   p.y);
    } else {
      p = {piece.centre.x + piece.radius * std::cos(t),
           piece.centre.y + piece.radius * std::sin(t)};
    }
    points.push_back(p);
  }
  return points;
}

// The course as lines through its points.
std::vector<std::vector<RowPoint>> CourseLines(const RowCourse& course) {
  std::vector<std::vector<RowPoint>> lines;
  for (const CourseRow& row : course.rows) {
    if (!row.is_path) {
      lines.push_back({row.segment.segment.from, row.segment.segment.to});
      continue;
    }
    for (const PathPiece& piece : row.path.pieces) lines.push_back(PiecePoints(piece));
  }
  return lines;
}

// The corners of a copy's box: the figure's width along its turn, its height
// across.
std::array<RowPoint, 4> CopyCorners(const PlannedCopy& copy, double width, double height) {
  const double c = std::cos(copy.angle), s = std::sin(copy.angle);
  std::array<RowPoint, 4> corners;
  const double hw = width / 2, hh = height / 2;
  const double du[4] = {-hw, hw, hw, -hw}, dv[4] = {-hh, -hh, hh, hh};
  for (int i = 0; i < 4; ++i) {
    corners[static_cast<std::size_t>(i)] = {copy.centre.x + du[i] * c - dv[i] * s,
                                            copy.centre.y + du[i] * s + dv[i] * c};
  }
  return corners;
}

// Why the posts or the sequence cannot be drawn, checked as the plain run
// checks them before it plans: the patterns they name, then those
// patterns' figures (the pattern's own kind is its own figure's check).
RowRefusal OtherFiguresRefusal(const std::array<Pattern, kPatternCount>& patterns,
                               const Pattern& pattern, const FiguresByKind& by_kind) {
  const OtherFigureKinds kinds = OtherFigureKindsOf(patterns, pattern);
  if (kinds.refusal != RowRefusal::kNone) return kinds.refusal;
  for (const int kind : {kFigureSelected, kFigureJws}) {
    const auto k = static_cast<std::size_t>(kind);
    if (!kinds.needed[k] || kind == pattern.figure_kind) continue;
    if (by_kind[k] == nullptr || !by_kind[k]->loaded) {
      return MissingFigureRefusal(patterns, pattern, kind);
    }
  }
  return RowRefusal::kNone;
}

}  // namespace

PreviewRow PlanPreviewRow(const RowCourse& course, const ExchangeData& input,
                          const Pattern& pattern, const PatternFigure& figure, const RunState& run,
                          const RowBounds& bounds, const PreviewOtherFigures& others) {
  PreviewRow row;
  static const std::array<Pattern, kPatternCount> kDefaultPatterns{};
  const std::array<Pattern, kPatternCount>& patterns =
      others.patterns ? *others.patterns : kDefaultPatterns;
  PreviewFacts& facts = row.facts;
  if (const RowRefusal refusal = OtherFiguresRefusal(patterns, pattern, others.by_kind);
      refusal != RowRefusal::kNone) {
    row.planned.refusal = refusal;
    facts.refusal = RowRefusalText(refusal, 0);
    return row;
  }
  row.planned = PlanRunRow(course, input, patterns, pattern, figure, others.by_kind, bounds);
  const RowPlan& plan = row.planned.plan;
  facts.copies = plan.copies;
  if (row.planned.refusal != RowRefusal::kNone) {
    facts.refusal = RowRefusalText(row.planned.refusal, plan.copies);
    return row;
  }
  MeasureLayouts(plan, facts);
  facts.rows = 1 + static_cast<int>(plan.more_rows.size());
  if (plan.posts.on) {
    ForEachPlannedCopy(plan, [&facts](const PlannedCopy& copy) { facts.posts += copy.post; });
  }
  // The answer counted as DrawPlannedRow writes it, without holding it.
  StampRun stamp = StampRunOf(figure, run, bounds);
  StampOtherFigures(stamp, figure.kind, others.by_kind);
  ExchangeWriter out(input.initial);
  out.max_lines = bounds.max_lines;
  out.max_bytes = bounds.max_bytes;
  out.buffer.count_only = true;
  WriteRowAnswer(out, plan, stamp, run);
  if (out.fault == WriterFault::kNotANumber) {
    facts.refusal = std::string(reply_texts::kNotANumber);
  } else if (out.fault == WriterFault::kTooLarge || stamp.work_exceeded) {
    facts.refusal = RowRefusalText(TooLargeRefusal(plan, stamp, bounds), plan.copies);
  }
  facts.size = WrittenRowSize(plan, out);
  facts.large = facts.refusal.empty() && facts.size.lines > bounds.ask_lines;
  return row;
}

std::vector<std::string> PreviewFactLines(const PreviewFacts& facts) {
  std::vector<std::string> lines;
  std::string copies =
      std::string(vt::kCopies) + RealToGeneralText(facts.copies) + std::string(vt::kCopiesUnit);
  if (facts.posts > 0) {
    copies += vt::kPosts;
    copies += RealToGeneralText(facts.posts);
    copies += vt::kPostsUnit;
  }
  if (facts.rows > 1) {
    copies += vt::kSeparator;
    copies += std::to_string(facts.rows);
    copies += vt::kRowsUnit;
  }
  if (facts.has_gaps) {
    copies += vt::kSeparator;
    copies += facts.pitch ? vt::kPitch : vt::kGap;
    copies += Mm(facts.smallest_gap);
    if (Mm(facts.smallest_gap) != Mm(facts.largest_gap)) {
      copies += vt::kFromTo;
      copies += Mm(facts.largest_gap);
    }
  }
  lines.push_back(std::move(copies));
  if (facts.has_ends) {
    lines.push_back(std::string(vt::kLeftover) + Mm(facts.start_leftover) +
                    std::string(vt::kLeftoverEnd) + Mm(facts.end_leftover));
  }
  if (!facts.refusal.empty()) {
    lines.push_back(std::string(vt::kNotDrawable) + facts.refusal);
    return lines;
  }
  lines.push_back(std::string(vt::kAnswer) + std::to_string(facts.size.lines) +
                  std::string(vt::kLines) + std::to_string(facts.size.bytes) +
                  std::string(vt::kBytes));
  if (facts.large) {
    lines.push_back(std::string(vt::kLarge) +
                    LargeRowQuestion(facts.size.copies, facts.size.bytes));
  }
  return lines;
}

PreviewZoom ZoomAbout(const PreviewZoom& zoom, double factor, int x, int y, int width, int height) {
  PreviewZoom out = zoom;
  out.zoom = std::clamp(zoom.zoom * factor, kMinZoom, kMaxZoom);
  const double f = out.zoom / zoom.zoom;
  const double cx = width / 2.0, cy = height / 2.0;
  out.pan_x = static_cast<int>(std::lround(x - cx - (x - cx - zoom.pan_x) * f));
  out.pan_y = static_cast<int>(std::lround(y - cy - (y - cy - zoom.pan_y) * f));
  return out;
}

PreviewPicture DrawPreviewPicture(const PreviewRow& row, const RowCourse& course,
                                  const ExchangeData& input, const PatternFigure& figure,
                                  const RunState& run, int width, int height,
                                  const PreviewZoom& zoom, const FiguresByKind& by_kind) {
  PreviewPicture picture;
  const RowPlan& plan = row.planned.plan;
  const bool planned = row.planned.refusal == RowRefusal::kNone;
  picture.outlines =
      planned && (!row.facts.refusal.empty() || row.facts.copies > kPreviewFigureCopies ||
                  row.facts.size.lines > kPreviewFigureLines);

  // What the row writes, its row lines in blue; past the bounds without the
  // figure, whose copies are then outlined.
  ExchangeData written;
  ResetExchange(written);
  std::vector<std::array<RowPoint, 4>> outlines;
  if (planned) {
    RunState blue = run;
    blue.writing.colour = kRowPen;
    blue.repeat = false;
    StampRun stamp = picture.outlines ? StampRunOf(PatternFigure{}, blue, RowBounds{})
                                      : StampRunOf(figure, blue, RowBounds{});
    if (!picture.outlines) StampOtherFigures(stamp, figure.kind, by_kind);
    ExchangeWriter out(input.initial);
    out.max_lines = kPictureLines;
    out.max_bytes = kPictureBytes;
    WriteRowAnswer(out, plan, stamp, blue);
    ParseWrittenLines(written, out.buffer.bytes);
    if (picture.outlines) {
      ForEachPlannedCopy(plan, [&](const PlannedCopy& copy) {
        outlines.push_back(CopyCorners(copy, copy.width, copy.height));
      });
    }
  }

  const std::vector<std::vector<RowPoint>> course_lines = CourseLines(course);
  Box box;
  for (const auto& line : course_lines) {
    for (const RowPoint p : line) box.Add(p);
  }
  AddEntityBox(box, written);
  for (const auto& corners : outlines) {
    for (const RowPoint p : corners) box.Add(p);
  }
  if (box.Empty()) return picture;

  const double room_w = std::max(1, width - 2 * kPad);
  const double room_h = std::max(1, height - 2 * kPad);
  const double bw = std::max(box.max_x - box.min_x, 1e-9);
  const double bh = std::max(box.max_y - box.min_y, 1e-9);
  PictureView view;
  view.scale = std::min(room_w / bw, room_h / bh) * std::clamp(zoom.zoom, kMinZoom, kMaxZoom);
  view.min_x = (box.min_x + box.max_x) / 2;
  view.max_y = (box.min_y + box.max_y) / 2;
  view.left = width / 2.0 + zoom.pan_x;
  view.top = height / 2.0 + zoom.pan_y;

  std::vector<TShape>& shapes = picture.shapes;
  for (const auto& line : course_lines) {
    std::vector<TPoint> points;
    points.reserve(line.size());
    for (const RowPoint p : line) points.push_back(view(p.x, p.y));
    shapes.push_back(LinesShape(kPreviewCourse, std::move(points)));
  }
  AddWrittenEntities(shapes, view, written);
  for (const auto& corners : outlines) {
    std::vector<TPoint> points;
    points.reserve(5);
    for (const RowPoint p : corners) points.push_back(view(p.x, p.y));
    points.push_back(points.front());
    shapes.push_back(LinesShape(clBlack, std::move(points)));
  }
  for (const CourseRow& course_row : course.rows) {
    if (course_row.is_path) continue;
    for (const RowPoint p : {course_row.segment.segment.from, course_row.segment.segment.to}) {
      shapes.push_back(EllipseShape(kPreviewCourse, view(p.x, p.y), kMarkRadius, kMarkRadius));
    }
  }
  return picture;
}
