// The paint box of the Win32 backend: a child window that draws its shapes
// with GDI into a memory bitmap and copies the bitmap to the screen in one
// BitBlt. The background is never erased on its own (WM_ERASEBKGND does
// nothing), so a new picture replaces the old one without flicker.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <utility>
#include <vector>

#include "common/sjis.h"
#include "forms/src/win32/native_win32.h"

namespace forms_detail {

namespace {

// Pens and brushes of one painting, made once per colour and width and
// deleted when the painting ends.
class GdiObjects {
 public:
  GdiObjects() = default;
  GdiObjects(const GdiObjects&) = delete;
  GdiObjects& operator=(const GdiObjects&) = delete;
  ~GdiObjects() {
    for (auto& [key, pen] : pens_) DeleteObject(pen);
    for (auto& [key, brush] : brushes_) DeleteObject(brush);
  }
  HPEN Pen(COLORREF colour, int width) {
    auto [it, fresh] = pens_.try_emplace({colour, width}, nullptr);
    if (fresh) it->second = CreatePen(PS_SOLID, std::max(1, width), colour);
    return it->second;
  }
  HBRUSH Brush(COLORREF colour) {
    auto [it, fresh] = brushes_.try_emplace(colour, nullptr);
    if (fresh) it->second = CreateSolidBrush(colour);
    return it->second;
  }

 private:
  std::map<std::pair<COLORREF, int>, HPEN> pens_;
  std::map<COLORREF, HBRUSH> brushes_;
};

std::vector<POINT> ToPoints(const std::vector<TPoint>& points) {
  std::vector<POINT> out;
  out.reserve(points.size());
  for (const TPoint& p : points) out.push_back(POINT{p.x, p.y});
  return out;
}

// A point on the ray from the centre at angle degrees (counter-clockwise as
// seen, so y goes up), far enough out for Arc to take its direction.
POINT Ray(const TShape& s, double degrees) {
  const double radians = degrees * std::numbers::pi / 180.0;
  const double reach = 2.0 * std::max(1, std::max(s.rx, s.ry));
  return POINT{s.points[0].x + static_cast<LONG>(std::lround(reach * std::cos(radians))),
               s.points[0].y - static_cast<LONG>(std::lround(reach * std::sin(radians)))};
}

void DrawShape(HDC dc, const TShape& s, const TFont& control_font, GdiObjects& gdi) {
  if (s.points.empty()) return;
  const COLORREF colour = ToColorRef(s.color);
  switch (s.kind) {
    case TShapeKind::kLines: {
      const std::vector<POINT> points = ToPoints(s.points);
      SelectObject(dc, gdi.Pen(colour, s.pen_width));
      Polyline(dc, points.data(), static_cast<int>(points.size()));
      break;
    }
    case TShapeKind::kPolygon: {
      const std::vector<POINT> points = ToPoints(s.points);
      SelectObject(dc, gdi.Pen(colour, 1));
      SelectObject(dc, gdi.Brush(colour));
      Polygon(dc, points.data(), static_cast<int>(points.size()));
      break;
    }
    case TShapeKind::kEllipse: {
      SelectObject(dc, gdi.Pen(colour, s.pen_width));
      const int left = s.points[0].x - s.rx, top = s.points[0].y - s.ry;
      const int right = s.points[0].x + s.rx + 1, bottom = s.points[0].y + s.ry + 1;
      double start = s.start_deg, sweep = s.sweep_deg;
      if (sweep < 0.0) {
        start += sweep;
        sweep = -sweep;
      }
      // Arc with the same start and end draws the whole ellipse.
      const POINT from = Ray(s, start);
      const POINT to = sweep >= 360.0 ? from : Ray(s, start + sweep);
      SetArcDirection(dc, AD_COUNTERCLOCKWISE);
      Arc(dc, left, top, right, bottom, from.x, from.y, to.x, to.y);
      break;
    }
    case TShapeKind::kText: {
      TFont font = control_font;
      if (s.font_height > 0) font.Height = s.font_height;
      SelectObject(dc, FontFor(font));
      SetTextColor(dc, colour);
      SetBkMode(dc, TRANSPARENT);
      const std::wstring text = SjisToWide(s.text);
      TextOutW(dc, s.points[0].x, s.points[0].y, text.c_str(), static_cast<int>(text.size()));
      break;
    }
  }
}

void PaintShapes(HWND hwnd, const TPaintBox& box) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT r;
  GetClientRect(hwnd, &r);
  const int width = std::max(1, static_cast<int>(r.right));
  const int height = std::max(1, static_cast<int>(r.bottom));
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
  HGDIOBJ old_bitmap = SelectObject(memory, bitmap);
  DrawPaintBox(memory, r, box);
  BitBlt(dc, 0, 0, width, height, memory, 0, 0, SRCCOPY);
  SelectObject(memory, old_bitmap);
  DeleteObject(bitmap);
  DeleteDC(memory);
  EndPaint(hwnd, &ps);
}

}  // namespace

void DrawPaintBox(HDC dc, const RECT& r, const TPaintBox& box) {
  HGDIOBJ old_pen = SelectObject(dc, GetStockObject(BLACK_PEN));
  HGDIOBJ old_brush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
  HGDIOBJ old_font = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  GdiObjects gdi;
  FillRect(dc, &r, gdi.Brush(ToColorRef(box.Color())));
  const TFont font = box.Font();
  for (const TShape& shape : box.Shapes()) DrawShape(dc, shape, font, gdi);
  // The sunken frame of a classic picture box, over the picture's margin.
  RECT frame = r;
  DrawEdge(dc, &frame, EDGE_SUNKEN, BF_RECT);
  SelectObject(dc, old_pen);
  SelectObject(dc, old_brush);
  SelectObject(dc, old_font);
}

namespace {

// The pointer of the drag under way: one mouse drags one box at a time.
POINT drag_from{};

// The mouse messages of a paint box, handed to its handlers; true when the
// message was one of them.
bool HandlePaintBoxMouse(HWND hwnd, TPaintBox& box, UINT message, WPARAM wparam, LPARAM lparam) {
  const POINT at{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
  switch (message) {
    case WM_LBUTTONDOWN:
      SetFocus(hwnd);  // the wheel goes to the window that has the focus
      SetCapture(hwnd);
      drag_from = at;
      return true;
    case WM_MOUSEMOVE:
      if (GetCapture() != hwnd || (wparam & MK_LBUTTON) == 0) return false;
      if (box.OnMouseDrag && (at.x != drag_from.x || at.y != drag_from.y)) {
        const TPoint moved{at.x - drag_from.x, at.y - drag_from.y};
        drag_from = at;
        box.OnMouseDrag(box, moved);
      }
      return true;
    case WM_LBUTTONUP:
      if (GetCapture() == hwnd) ReleaseCapture();
      return true;
    case WM_MOUSEWHEEL: {
      POINT client = at;  // the wheel's point is on the screen
      ScreenToClient(hwnd, &client);
      const int notches = GET_WHEEL_DELTA_WPARAM(wparam) / WHEEL_DELTA;
      if (box.OnMouseWheel && notches != 0) box.OnMouseWheel(box, notches, {client.x, client.y});
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

LRESULT CALLBACK PaintBoxProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* box = reinterpret_cast<TControl*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (box != nullptr && box->Kind() == TControlKind::kPaintBox &&
      HandlePaintBoxMouse(hwnd, static_cast<TPaintBox&>(*box), message, wparam, lparam)) {
    return 0;
  }
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // the painting covers every pixel
    case WM_PAINT:
      if (box != nullptr && box->Kind() == TControlKind::kPaintBox) {
        PaintShapes(hwnd, static_cast<const TPaintBox&>(*box));
        return 0;
      }
      break;
    default:
      break;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

}  // namespace forms_detail
