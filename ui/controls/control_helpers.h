// Small pieces every control of this folder shares: a control's look drawn
// in place, the siblings a group walks, skin images a control owns itself,
// and the text entry of its window.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QorUI/control.h"
#include "QorUI/host.h"
#include "QorUI/image.h"

namespace controls {

// A native entry dressed as the skin's field being edited: its fill, an
// accent caret and a soft accent selection. A framed entry draws the field's
// rim and corners itself, for places where no field image lies beneath it.
enum class EntryFrame { kNone, kOwn };
TextEntryStyle EditorStyle(ARGB text_color, EntryFrame frame, UINT halign = kAlignLeft);

// A control of one look draws straight onto the target, by `render(target)`
// in control coordinates (0, 0, w, h); MControl::Draw has clipped the target
// to the control's rectangle. A copy of it kept aside would cost a canvas of
// its size and a second pass at every paint, and save nothing: the paint has
// drawn what lies beneath already, and a clipped draw is no dearer than a
// clipped copy.
template <typename Render>
void DrawInPlace(MControl& control, Canvas& dc, Render&& render) {
  const CRect& r = control.GetRect();
  if (r.Width() <= 0 || r.Height() <= 0) return;
  dc.Save();
  dc.Translate(r.left, r.top);
  render(dc);
  dc.Restore();
}

// A control of several looks (normal, hover, pressed, ...) draws the one its
// state shows, in place as above, by `render(target, shown)`; a `shown`
// outside [0, looks) draws look 0. Only that look is drawn: a change of state
// repaints the control, which costs about what copying a kept look would.
template <typename Render>
void DrawState(MControl& control, Canvas& dc, int looks, int shown, Render&& render) {
  if (shown < 0 || shown >= looks) shown = 0;
  DrawInPlace(control, dc, [&](Canvas& canvas) { render(canvas, shown); });
}

// Hover of a control that is one target: `hover` follows whether the point
// is inside, with the hand cursor over it, and a change repaints the control
// in its new look. Returns the new value.
int TrackHover(MControl& control, int& hover, CPoint pt);

// Every control beside `control` under the same owner (a container's
// children, or the top-level controls of the window), both layers.
std::vector<MControl*> SiblingsOf(const MControl& control);

// A skin image owned by the control (not the window's cache); null when the
// name is empty or the file cannot be read.
std::unique_ptr<Image> LoadSkinImage(const std::string& name);

// A native text field over the control's window; null without a window.
std::unique_ptr<TextEntry> CreateTextEntry(const MControl& control);

}  // namespace controls

namespace controls {

// The native entry of a list's in-place editor. `on_close(commit)` runs when
// the user ends the edit: Return or a focus loss commit, Escape does not.
class InlineEditor {
 public:
  explicit InlineEditor(std::function<void(bool commit)> on_close);
  ~InlineEditor();
  InlineEditor(const InlineEditor&) = delete;
  InlineEditor& operator=(const InlineEditor&) = delete;

  // Shows the entry over `rect` (window coordinates) with the text selected
  // and the focus; false when the window has no entries to give.
  bool Open(const MControl& owner, const CRect& rect, const std::string& text, const FontSpec& font,
            const TextEntryStyle& style);
  bool IsOpen() const { return m_entry && m_entry->IsVisible(); }
  std::string Text() const { return m_entry ? m_entry->GetText() : std::string(); }
  void Hide();
  TextEntry* Entry() const { return m_entry.get(); }

 private:
  std::unique_ptr<TextEntry> m_entry;
  std::function<void(bool)> m_on_close;
};

}  // namespace controls
