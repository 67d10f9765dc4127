// MRender: the stateless drawing helpers over Canvas.
#include "QorUI/render.h"

#include <algorithm>
#include <cmath>

#include "framework/resources.h"

std::unique_ptr<Image> MRender::LoadImageFromFile(const std::string& path) {
  return Image::LoadFromFile(path);
}

// The library resource's bytes go straight to the image decoder.
std::unique_ptr<Image> MRender::LoadImageFromIDResource(UINT id) {
  const ResourceBytes res = LibraryResource(id);
  return Image::LoadFromMemory(res.data, res.size);
}

void MRender::DrawImageFrame(Canvas& dc, const Image* image, const CRect& dest, int sx, int sy,
                             int sw, int sh, int corner) {
  // One corner size is used for all four sides.
  DrawImageFrameMID(dc, image, dest, sx, sy, sw, sh, corner, corner, corner, corner);
}

void MRender::DrawImageFrameMID(Canvas& dc, const Image* image, const CRect& dest, int sx, int sy,
                                int sw, int sh, int l, int t, int r, int b) {
  // Nothing is drawn for a missing image or an empty destination.
  if (!image || dest.IsRectEmpty()) return;
  // Made once per frame and size, then copied.
  if (const Canvas* made =
          image->Sliced(CRect(sx, sy, sx + sw, sy + sh), dest.Size(), CRect(l, t, r, b))) {
    dc.DrawCanvas(*made, made->Bounds(), dest.TopLeft(), BlendMode::kOver);
    return;
  }
  // When Sliced gives no ready canvas, the nine cells are drawn straight onto `dc` on every call.
  SliceInto(dc, *image, dest, CRect(sx, sy, sx + sw, sy + sh), CRect(l, t, r, b));
}

void MRender::SliceInto(Canvas& dc, const Image& image, const CRect& dest, const CRect& src,
                        CRect borders) {
  const int sx = src.left, sy = src.top, sw = src.Width(), sh = src.Height();
  int l = borders.left, t = borders.top, r = borders.right, b = borders.bottom;
  // A frame smaller than its two corners (a small spin arrow under 10-pixel
  // corners) would overlap its own halves and draw its middle twice; its
  // corners shrink to leave a centre of one pixel.
  const auto fit = [](int& a, int& b, int size) {
    // Borders that together fit inside the size are kept; equal to the size also shrinks them.
    // With size 8 and borders 10 and 10: keep 7, a = 10 * 7 / 20 = 3, b = 4, leaving a centre of
    // 1.
    if (size <= 0 || a + b < size) return;
    const int keep = size - 1;
    const int sum = a + b;
    a = sum > 0 ? a * keep / sum : 0;
    b = keep - a;
  };
  fit(l, r, sw);
  fit(t, b, sh);
  // Column and row edges of the source and destination grids.
  const int sxs[4] = {sx, sx + l, sx + sw - r, sx + sw};
  const int sys[4] = {sy, sy + t, sy + sh - b, sy + sh};
  const int dxs[4] = {dest.left, dest.left + l, dest.right - r, dest.right};
  const int dys[4] = {dest.top, dest.top + t, dest.bottom - b, dest.bottom};
  // Each destination cell is filled from the matching source cell, scaled as needed.
  auto cell = [&](int col, int row) {
    const CRect d(dxs[col], dys[row], dxs[col + 1], dys[row + 1]);
    const CRect s(sxs[col], sys[row], sxs[col + 1], sys[row + 1]);
    dc.DrawImage(image, d, s);
  };
  // Top-left, left, bottom-left, top, top-right, right, bottom-right, bottom, centre.
  cell(0, 0);
  cell(0, 1);
  cell(0, 2);
  cell(1, 0);
  cell(2, 0);
  cell(2, 1);
  cell(2, 2);
  cell(1, 2);
  cell(1, 1);
}

void MRender::DrawRoundRectange(Canvas& dc, float x, float y, float w, float h, float k, ARGB pen,
                                float pen_width, bool fill, ARGB fill_colour) {
  // Non-positive sizes or divisor draw nothing.
  if (w <= 0 || h <= 0 || k <= 0) return;
  // The radii come from the size divided by k. With w 100, h 20 and k 2: rx 25, ry 5; they differ
  // by more than 10, so both become 5.
  float rx = w / k / 2;
  float ry = h / k / 2;
  if (std::fabs(rx - ry) > 10) rx = ry = std::min(rx, ry);
  dc.BeginPath();
  dc.MoveTo(x + rx, y);
  dc.LineTo(x + w - rx, y);
  dc.ArcTo(x + w - rx, y + ry, rx, ry, 270, 90);
  dc.LineTo(x + w, y + h - ry);
  dc.ArcTo(x + w - rx, y + h - ry, rx, ry, 0, 90);
  dc.LineTo(x + rx, y + h);
  dc.ArcTo(x + rx, y + h - ry, rx, ry, 90, 90);
  dc.LineTo(x, y + ry);
  dc.ArcTo(x + rx, y + ry, rx, ry, 180, 90);
  dc.ClosePath();
  if (fill) dc.FillPath(fill_colour);
  // The outline is skipped when its width is zero or the pen is fully transparent.
  if (pen_width > 0 && ArgbAlpha(pen) != 0) dc.StrokePath(pen, pen_width);
  // The path is cleared so that a later fill or stroke does not take this outline up again.
  dc.BeginPath();
}

void MRender::DrawRoundRectange(Canvas& dc, float x, float y, float w, float h, float k,
                                ARGB fill_colour) {
  // A filled shape with no outline: pen 0 and width 0.
  DrawRoundRectange(dc, x, y, w, h, k, 0, 0, true, fill_colour);
}

void MRender::DrawGradient(Canvas& dc, const CRect& rect, DWORD from, DWORD to, bool vertical,
                           int /*steps*/) {
  // Example: alphas 0xFF and 0x80 average to 191; when both are 0 nothing is drawn. The steps
  // argument is not used.
  const unsigned alpha = (ArgbAlpha(from) + ArgbAlpha(to)) / 2;
  if (alpha == 0 || rect.IsRectEmpty()) return;
  // The gradient runs between the opaque colours and is laid on with the one
  // averaged alpha, as a two-vertex gradient fill blended at constant alpha.
  Canvas band(rect.Width(), rect.Height());
  band.FillGradient(band.Bounds(), from | 0xFF000000u, to | 0xFF000000u, vertical);
  dc.DrawCanvas(band, band.Bounds(), rect.TopLeft(), BlendMode::kOver, static_cast<BYTE>(alpha));
}

void MRender::DrawColor(Canvas& dc, const CRect& rect, DWORD argb) {
  dc.FillRect(rect, argb);
}

void MRender::FillSolidRect(Canvas& dc, const CRect& rect, COLORREF color) {
  dc.FillSolidRect(rect, color);
}

void MRender::FillSolidRect(Canvas& dc, int x, int y, int cx, int cy, COLORREF color) {
  dc.FillSolidRect(CRect(x, y, x + cx, y + cy), color);
}

void MRender::DrawRectangle(Canvas& dc, const CRect& rect, COLORREF color, int width) {
  dc.DrawRect(rect, ArgbFromColorref(color), width);
}

void MRender::DrawTextW(Canvas& dc, const CRect& rect, std::string_view text, COLORREF color,
                        const FontSpec& font, UINT format) {
  TextFormat f;
  // DT_RIGHT wins over DT_CENTER and DT_BOTTOM over DT_VCENTER; with neither, text sits left and
  // top.
  f.halign = (format & DT_RIGHT) ? kAlignRight : (format & DT_CENTER) ? kAlignCenter : kAlignLeft;
  f.valign = (format & DT_BOTTOM)    ? kAlignBottom
             : (format & DT_VCENTER) ? kAlignVCenter
                                     : kAlignTop;
  // Wrapping needs DT_WORDBREAK and is turned off again by DT_SINGLELINE.
  f.wrap = (format & DT_WORDBREAK) && !(format & DT_SINGLELINE);
  f.ellipsis = (format & DT_END_ELLIPSIS) != 0;
  dc.DrawText(text, rect, font, ArgbFromColorref(color), f);
}

CSize MRender::GetTextBounds(const FontSpec& font, const TextFormat& format,
                             std::string_view text) {
  (void)format;
  // The format is ignored and the text is measured without a width limit.
  return Canvas::MeasureText(text, font);
}

CSize MRender::GetTextBounds(const FontSpec& font, const TextFormat& /*format*/, int width,
                             std::string_view text) {
  // A negative width is passed to the measurement as 0.
  return Canvas::MeasureText(text, font, std::max(width, 0));
}

CSize MRender::GetTextBounds(const FontSpec& font, std::string_view text) {
  return Canvas::MeasureText(text, font);
}

CPoint MRender::GetOriginPoint(int width, int height, int cx, int cy, UINT halign, UINT valign) {
  return GetOriginPoint(CRect(0, 0, width, height), cx, cy, halign, valign);
}

CPoint MRender::GetOriginPoint(const CRect& area, int cx, int cy, UINT halign, UINT valign) {
  // Centring halves the spare space with integer division: 100 wide and cx 30 gives x + 35. Right
  // and bottom put the far edge on the area's edge; any other value keeps the top-left corner.
  CPoint p = area.TopLeft();
  if (halign == kAlignCenter) p.x += (area.Width() - cx) / 2;
  if (halign == kAlignRight) p.x = area.right - cx;
  if (valign == kAlignVCenter) p.y += (area.Height() - cy) / 2;
  if (valign == kAlignBottom) p.y = area.bottom - cy;
  return p;
}

Canvas MRender::CreateARGB32Bitmap(int width, int height) {
  return Canvas(width, height);
}

void MRender::BitBlt(Canvas& dst, int x, int y, int cx, int cy, const Canvas& src, int sx, int sy) {
  dst.DrawCanvas(src, CRect(sx, sy, sx + cx, sy + cy), CPoint(x, y));
}

void MRender::CheckAlphaColor(DWORD& color) {
  // Any colour whose RGB bits are all zero gets 1 added, so its low byte becomes 1 while its alpha
  // is kept.
  if ((color & 0x00FFFFFFu) == 0) color += 1;
}

int MRender::SaveBitmapToFile(const Canvas& bitmap, const std::string& path) {
  // 1 when the PNG was written, else 0.
  return bitmap.SavePng(path) ? 1 : 0;
}
