// MText: the static text with its optional icon, wrapping, shadow, marked
// substring and background fill.
#include "QorUI/static_controls.h"
#include "controls/control_helpers.h"

MText::MText(MObject* parent, UINT id, CRect rect, const char* title, int visible)
    : MControlFont(parent, id, rect, title, visible, 1, 0) {}

// Each setter stores its option and repaints through RepaintIfVisible.
void MText::EnableMultiLine(int on) {
  m_multiline = on ? 1 : 0;
  RepaintIfVisible();
}

void MText::EnableVCenter(int on) {
  m_vcenter = on ? 1 : 0;
  RepaintIfVisible();
}

void MText::EnableShadow(int on, ARGB color) {
  m_shadow = on ? 1 : 0;
  m_shadow_color = color;
  RepaintIfVisible();
}

void MText::SetMarkText(const std::string& mark, ARGB color) {
  m_mark = mark;
  m_mark_color = color;
  RepaintIfVisible();
}

void MText::EnableTextBack(int on, ARGB color) {
  m_text_back = on ? 1 : 0;
  m_back_color = color;
  RepaintIfVisible();
}

void MText::DrawControl(Canvas& dc, const CRect&) {
  // Drawing goes through DrawInPlace into a canvas in control-local coordinates.
  controls::DrawInPlace(*this, dc, [this](Canvas& canvas) {
    const int w = m_rect.Width(), h = m_rect.Height();
    if (m_text_back) canvas.FillRect(CRect(0, 0, w, h), m_back_color);
    int left = 0;
    if (m_image) {
      // The icon is the first frame, vertically centred. The text box starts after it plus
      // kIconGap.
      const CRect icon(CPoint(0, (h - m_frame_height) / 2), CSize(m_frame_width, m_frame_height));
      canvas.DrawImage(*m_image, icon, GetFrameRect(0));
      left = m_frame_width + kIconGap;
    }
    const CRect box(left, 0, w, h);
    TextFormat format = GetTextFormat();
    // Multi-line text wraps and is top-aligned unless vertical centring is on.
    if (m_multiline) {
      format.wrap = true;
      format.valign = m_vcenter ? kAlignVCenter : kAlignTop;
    }
    // The shadow is drawn first, one pixel right and down, so the text covers it.
    if (m_shadow) {
      CRect shadow = box;
      shadow.OffsetRect(1, 1);
      canvas.DrawText(m_title, shadow, GetFontSpec(), m_shadow_color, format);
    }
    // Marking applies only to single-line text, at the first occurrence of the mark.
    if (!m_multiline && !m_mark.empty() && m_title.find(m_mark) != std::string::npos)
      DrawMarked(canvas, box, format);
    else
      canvas.DrawText(m_title, box, GetFontSpec(), m_text_color, format);
  });
}

// The line is laid out as three runs placed one after the other, so the
// marked run keeps its place whatever the alignment.
void MText::DrawMarked(Canvas& mem, const CRect& box, const TextFormat& format) const {
  const std::size_t at = m_title.find(m_mark);
  const std::string parts[3] = {m_title.substr(0, at), m_mark, m_title.substr(at + m_mark.size())};
  const FontSpec font = GetFontSpec();
  const CSize whole = Canvas::MeasureText(m_title, font);
  int x = box.left;
  // The start is worked out from the whole line's width. A 120-wide line centred in a 200-wide box
  // starts 40 pixels in.
  if (format.halign == kAlignCenter) x = box.left + (box.Width() - whole.cx) / 2;
  if (format.halign == kAlignRight) x = box.right - whole.cx;
  const TextFormat run{kAlignLeft, format.valign, false, false};
  for (int i = 0; i < 3; ++i) {
    if (parts[i].empty()) continue;
    const int width = Canvas::MeasureText(parts[i], font).cx;
    // Each run gets one spare pixel of width; the next run starts at the measured width.
    mem.DrawText(parts[i], CRect(x, box.top, x + width + 1, box.bottom), font,
                 i == 1 ? m_mark_color : m_text_color, run);
    x += width;
  }
}
