// KeyFuncControl: its items, hover with tooltips for the function icons, the
// press that picks an item, the mark of the current assignment, and drawing.
// Key items are drawn as the keyboard pictures' keycaps, with the same
// legends, each fitted to its cap.
#include "QorUI/key_func_control.h"

#include <algorithm>

#include "QorUI/manager.h"
#include "QorUI/paint_manager.h"
#include "QorUI/render.h"
#include "QorUI/scroll_bar.h"
#include "controls/control_helpers.h"
#include "controls/key_func_table.h"
#include "controls/key_legends.h"

namespace {

// Shows the key and function items read from KeyFuncTable, each at its own content rectangle,
// shifted up by the vertical scroll position. An item with its own icon draws that icon. Other
// items get a legend from FindKeyLegend, or their name, and possibly a glyph image. Hovering sets
// the cursor, and a tooltip for function items. A press marks the hovered item as clicked and
// notifies the parent, and SetItemCheckByItemData marks the current assignment. Before each paint
// FitLegends picks, for each legend, a font size that fits its cap.
bool SameFont(const FontSpec& a, const FontSpec& b) {
  return a.face == b.face && a.size == b.size && a.style == b.style;
}

CRect CentredIn(const CRect& box, CSize size) {
  return CRect(
      CPoint(box.left + (box.Width() - size.cx) / 2, box.top + (box.Height() - size.cy) / 2), size);
}

void DrawWhole(Canvas& mem, const Image& image, const CRect& dest) {
  mem.DrawImage(image, dest, CRect(0, 0, image.Width(), image.Height()));
}

}  // namespace

KeyFuncControl::KeyFuncControl(MObject* parent, UINT id, CRect rect, int visible)
    : MPanel(parent, id, rect, visible) {}

void KeyFuncControl::InitControl(PaintManager* manager) {
  MPanel::InitControl(manager);
  // Applies the rectangle again once the manager is set.
  SetControlRect(m_rect);
}

void KeyFuncControl::SetControlRect(CRect rect) {
  MPanel::SetControlRect(rect);
}

void KeyFuncControl::AddItem(const std::string& name, int item_data, CRect rect,
                             const std::string& icon) {
  KeyFuncItem item;
  item.name = name;
  item.item_data = item_data;
  item.rect = rect;
  item.icon = controls::LoadSkinImage(icon);
  if (!item.icon) {
    const controls::KeyLegend* legend = controls::FindKeyLegend(item_data);
    // The legend table's text when it has an entry for this code, else the item's name.
    item.legend = legend ? legend->text : name;
    if (legend) item.glyph = controls::LoadSkinImage(legend->glyph_icon);
  }
  m_items.push_back(std::move(item));
}

void KeyFuncControl::InitItemInfo() {
  ClearItems();
  for (const controls::KeyFuncEntry& e : controls::KeyFuncTable())
    AddItem(e.label, e.item_data, e.rect, e.icon);
  UpdateControl(1);
}

void KeyFuncControl::ClearItems() {
  m_items.clear();
  // All four are indices into m_items, so none may outlive the list.
  m_hover = m_clicked = m_checked = m_tip = -1;
}

const KeyFuncItem* KeyFuncControl::GetItem(int index) const {
  return index >= 0 && index < GetItemCount() ? &m_items[index] : nullptr;
}

void KeyFuncControl::SetItemDesc(int item_data, const std::string& text) {
  auto it = std::find_if(m_items.begin(), m_items.end(),
                         [item_data](const KeyFuncItem& i) { return i.item_data == item_data; });
  if (it == m_items.end()) return;
  it->name = text;
  it->legend = text;
  // A description replaces any glyph; a legend_px of 0 makes the next paint fit it again.
  it->glyph.reset();
  it->legend_px = 0;
  UpdateControl(1);
}

void KeyFuncControl::SetItemCheckByItemData(int item_data, int key, int key2) {
  // A new check replaces the press mark as well as the old check.
  m_clicked = m_checked = -1;
  // Item data 0 checks nothing.
  if (item_data != 0) {
    for (int i = 0; i < GetItemCount(); ++i) {
      const KeyFuncItem& item = m_items[i];
      if (item.item_data == item_data && item.key == key && item.key2 == key2) {
        m_checked = i;
        break;
      }
    }
  }
  UpdateControl(1);
}

bool KeyFuncControl::GetCurItemData(int&, int& item_data, int& key, int& key2,
                                    std::string& name) const {
  const KeyFuncItem* item = GetItem(m_clicked);
  if (!item) return false;
  item_data = item->item_data;
  key = item->key;
  key2 = item->key2;
  name = item->name;
  return true;
}

CRect KeyFuncControl::WindowRect(const KeyFuncItem& item) const {
  CRect r = item.rect;
  // Example: item at (10, 40), control at (100, 200), scroll 30 gives (110, 210) in window
  // coordinates.
  r.OffsetRect(m_rect.left, m_rect.top - GetScrollVertical()->GetPos());
  return r;
}

int KeyFuncControl::OnControlMouseMove(UINT, CPoint pt) {
  if (!m_enabled) return 0;
  // While the point stays on the hovered item, no other item is searched, and the tooltip is set
  // once per item through m_tip.
  if (const KeyFuncItem* item = GetItem(m_hover); item && WindowRect(*item).PtInRect(pt)) {
    if (m_manager) m_manager->SetControlCursor(CursorKind::kHand);
    // Only function codes with a name show a tooltip.
    if (item->item_data >= kFirstFunctionCode && !item->name.empty() && m_tip != m_hover) {
      SetTooltip(item->name, WindowRect(*item));
      m_tip = m_hover;
    }
    return 1;
  }
  const int before = m_hover;
  m_hover = m_tip = -1;
  if (m_manager) m_manager->SetControlCursor(CursorKind::kArrow);
  ClearTooltip();
  for (int i = 0; i < GetItemCount(); ++i) {
    if (WindowRect(m_items[i]).PtInRect(pt)) {
      m_hover = i;
      break;
    }
  }
  // Repaints only when the hovered item changed.
  if (m_hover != before) UpdateControl(1);
  return m_rect.PtInRect(pt) ? 1 : 0;
}

int KeyFuncControl::OnControlLButtonDown(UINT, CPoint pt) {
  if (!m_enabled || !m_rect.PtInRect(pt)) return 0;
  m_clicked = m_hover;
  UpdateControl(1);
  SendMessageW(kNotifyPressed, static_cast<WPARAM>(m_hover));
  return 1;
}

void KeyFuncControl::FitLegends() {
  const FontSpec font{Manager::GetFontName(), m_font_size, m_font_style};
  const bool font_changed = !SameFont(font, m_legend_font);
  // A legend is fitted again only when the font changed or it has not been fitted yet.
  for (KeyFuncItem& item : m_items)
    if (!item.legend.empty() && (font_changed || item.legend_px == 0))
      item.legend_px = FitLegend(item, font);
  m_legend_font = font;
}

// The control's font size, or the largest smaller one at which the legend
// fits its cap, but never below the smallest legend size.
int KeyFuncControl::FitLegend(const KeyFuncItem& item, const FontSpec& font) const {
  const CRect box = controls::LegendBox(item.rect);
  FontSpec sized = font;
  // E.g. font 14 and minimum 9: it tries 14, 13, ... and stops at the first size that fits, or
  // ends at 9 even if that does not fit; a font below the minimum starts at the minimum and is not
  // measured.
  for (sized.size = std::max(font.size, controls::LegendMinPx());
       sized.size > controls::LegendMinPx(); --sized.size) {
    const CSize extent = Canvas::MeasureText(item.legend, sized);
    if (extent.cx <= box.Width() && extent.cy <= box.Height()) break;
  }
  return sized.size;
}

void KeyFuncControl::DrawControl(Canvas& dc, const CRect&) {
  FitLegends();
  controls::DrawInPlace(*this, dc, [this](Canvas& canvas) {
    for (int i = 0; i < GetItemCount(); ++i) {
      // A checked or clicked item shows the pressed look 2, over hover 1.
      const int state = (i == m_checked || i == m_clicked) ? 2 : i == m_hover ? 1 : 0;
      DrawItem(canvas, m_items[i], state);
    }
  });
}

void KeyFuncControl::DrawItem(Canvas& mem, const KeyFuncItem& item, int state) const {
  CRect r = item.rect;
  r.OffsetRect(0, -GetScrollVertical()->GetPos());
  if (m_image) {
    // A cap of the frame's own size is drawn whole; any other is nine-sliced,
    // so that its rim and corners keep their pixels instead of stretching.
    const CRect frame = GetFrameRect(std::min(state, m_frames - 1));
    if (r.Size() == frame.Size())
      mem.DrawImage(*m_image, r, frame);
    else
      MRender::DrawImageFrame(mem, m_image, r, frame.left, 0, frame.Width(), frame.Height(),
                              kCorner);
  }
  if (item.icon) {
    DrawWhole(mem, *item.icon, CentredIn(r, CSize(kIconSize, kIconSize)));
    // Icon items draw no glyph or legend text.
    return;
  }
  const CRect box = controls::LegendBox(r);
  if (item.glyph) {
    DrawWhole(mem, *item.glyph, CentredIn(box, CSize(item.glyph->Width(), item.glyph->Height())));
    return;
  }
  // Drawn at the fitted size from FitLegends, not the control's own size.
  const FontSpec font{Manager::GetFontName(), item.legend_px, m_font_style};
  mem.DrawText(item.legend, box, font, m_text_color,
               TextFormat{kAlignCenter, kAlignVCenter, false, false});
}
