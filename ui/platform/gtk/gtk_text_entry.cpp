// GtkTextEntry: geometry in the overlay, styling through CSS, and the
// change/focus/Return/Escape notifications.
#include "platform/gtk/gtk_text_entry.h"

#include <gdk/gdkkeysyms.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// Formats a colour as a CSS rgba() value, with the three channels as integers and the alpha scaled
// from 0..255 to 0..1 with three decimals, so an alpha of 128 becomes 0.502.
std::string Rgba(ARGB c) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "rgba(%u,%u,%u,%.3f)", ArgbRed(c), ArgbGreen(c), ArgbBlue(c),
                ArgbAlpha(c) / 255.0);
  return buf;
}

// Negative lengths are clamped to 0, so Px(-3) gives "0px". It is used for the font size, rim
// width, radius and padding.
std::string Px(int value) {
  return std::to_string(std::max(value, 0)) + "px";
}

}  // namespace

// g_object_ref_sink takes ownership of the floating new entry, and the fixed container gets a
// reference of its own. The provider is added at application priority so its rules win over the
// theme. The entry starts at 0,0 until SetRect moves it.
GtkTextEntry::GtkTextEntry(GtkWidget* fixed)
    : m_fixed(GTK_WIDGET(g_object_ref(fixed))),
      m_entry(GTK_WIDGET(g_object_ref_sink(gtk_entry_new()))),
      m_css(gtk_css_provider_new()) {
  gtk_entry_set_has_frame(GTK_ENTRY(m_entry), FALSE);
  gtk_style_context_add_provider(gtk_widget_get_style_context(m_entry), GTK_STYLE_PROVIDER(m_css),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  gtk_fixed_put(GTK_FIXED(m_fixed), m_entry, 0, 0);
  g_signal_connect(m_entry, "changed", G_CALLBACK(&GtkTextEntry::OnChanged), this);
  g_signal_connect(m_entry, "focus-out-event", G_CALLBACK(&GtkTextEntry::OnFocusOut), this);
  g_signal_connect(m_entry, "activate", G_CALLBACK(&GtkTextEntry::OnActivate), this);
  g_signal_connect(m_entry, "key-press-event", G_CALLBACK(&GtkTextEntry::OnKey), this);
  // The entry is styled from the start with the default font and style.
  ApplyStyle();
}

// Handlers are disconnected first, so destroying the entry cannot call back into this object while
// it is being torn down. The entry is destroyed only while still in the container; a destroyed
// window has removed it already. The owned references are dropped after that.
GtkTextEntry::~GtkTextEntry() {
  g_signal_handlers_disconnect_by_data(m_entry, this);
  if (InWindow()) gtk_widget_destroy(m_entry);
  g_object_unref(m_entry);
  g_object_unref(m_fixed);
  g_object_unref(m_css);
}

// The rectangle is in the fixed container's client coordinates. The size request is held at 1×1 or
// more, so an empty rectangle still gives a 1-pixel entry.
void GtkTextEntry::SetRect(const CRect& r) {
  if (!InWindow()) return;
  gtk_fixed_move(GTK_FIXED(m_fixed), m_entry, r.left, r.top);
  gtk_widget_set_size_request(m_entry, std::max(r.Width(), 1), std::max(r.Height(), 1));
}

// Hiding works even after the entry has left its window, but showing needs the window.
void GtkTextEntry::Show(bool show) {
  if (show && InWindow())
    gtk_widget_show(m_entry);
  else if (!show)
    gtk_widget_hide(m_entry);
}

void GtkTextEntry::Focus() {
  if (InWindow()) gtk_widget_grab_focus(m_entry);
}

// gtk_entry_set_text emits "changed" before it returns. The flag makes OnChanged treat that
// emission as a programmatic change and not report it.
void GtkTextEntry::SetText(const std::string& text) {
  m_setting = true;
  gtk_entry_set_text(GTK_ENTRY(m_entry), text.c_str());
  m_setting = false;
}

void GtkTextEntry::SetFont(const FontSpec& font) {
  m_font = font;
  ApplyStyle();
}

// An equal style returns early and skips the CSS reload. halign becomes GTK's xalign: centre is
// 0.5, right is 1.0 and anything else is 0.
void GtkTextEntry::SetStyle(const TextEntryStyle& style) {
  if (style == m_style) return;
  m_style = style;
  const float xalign = style.halign == kAlignCenter ? 0.5f : style.halign == kAlignRight ? 1.0f : 0;
  gtk_entry_set_alignment(GTK_ENTRY(m_entry), xalign);
  ApplyStyle();
}

// Negative limits become 0, which GTK's entry treats as no limit.
void GtkTextEntry::SetMaxLength(int code_points) {
  gtk_entry_set_max_length(GTK_ENTRY(m_entry), std::max(code_points, 0));
}

// A zero character shows the text in clear. Any other character hides the text and draws this
// character in its place.
void GtkTextEntry::SetPasswordChar(char32_t ch) {
  gtk_entry_set_visibility(GTK_ENTRY(m_entry), ch == 0);
  if (ch) gtk_entry_set_invisible_char(GTK_ENTRY(m_entry), ch);
}

void GtkTextEntry::SetReadOnly(bool read_only) {
  gtk_editable_set_editable(GTK_EDITABLE(m_entry), !read_only);
}

// A rim width of 0 or less gives "none". Width 2 gives "2px solid rgba(...)". The padding applies
// to the left and right only.
std::string GtkTextEntry::StyleSheet() const {
  const TextEntryStyle& s = m_style;
  const std::string rim =
      s.rim_width > 0 ? Px(s.rim_width) + " solid " + Rgba(s.rim) : std::string("none");
  // The theme's own frame, shadow, gradients and minimum height are all
  // replaced, so the field is exactly the rectangle it is given.
  return "entry { font-family: \"" + m_font.face + "\"; font-size: " + Px(m_font.size) +
         "; font-weight: " + ((m_font.style & FontStyleBold) ? "bold" : "normal") +
         "; color: " + Rgba(s.text) + "; caret-color: " + Rgba(s.caret) +
         "; background: " + Rgba(s.background) + "; border: " + rim +
         "; border-radius: " + Px(s.radius) + "; padding: 0 " + Px(s.padding) +
         "; margin: 0; box-shadow: none; outline: none; min-height: 0; }\n"
         "entry selection, entry selection:focus { background: " +
         Rgba(s.selection) + "; color: " + Rgba(s.selection_text) + "; }\n";
}

void GtkTextEntry::ApplyStyle() {
  // The whole sheet is replaced on each call. Parse errors are not reported, because no GError is
  // passed.
  gtk_css_provider_load_from_data(m_css, StyleSheet().c_str(), -1, nullptr);
}

void GtkTextEntry::OnChanged(GtkEditable*, gpointer self) {
  auto* e = static_cast<GtkTextEntry*>(self);
  if (!e->m_setting && e->m_handlers.changed) e->m_handlers.changed();
}

// FALSE lets GTK's own focus-out handling still run.
gboolean GtkTextEntry::OnFocusOut(GtkWidget*, GdkEvent*, gpointer self) {
  auto* e = static_cast<GtkTextEntry*>(self);
  if (e->m_handlers.focus_out) e->m_handlers.focus_out();
  return FALSE;
}

void GtkTextEntry::OnActivate(GtkEntry*, gpointer self) {
  auto* e = static_cast<GtkTextEntry*>(self);
  if (e->m_handlers.activate) e->m_handlers.activate();
}

// Escape is consumed only when a cancel handler is set. For every other key, and when no handler
// is set, FALSE leaves the key to the entry.
gboolean GtkTextEntry::OnKey(GtkWidget*, GdkEventKey* event, gpointer self) {
  auto* e = static_cast<GtkTextEntry*>(self);
  if (event->keyval == GDK_KEY_Escape && e->m_handlers.cancel) {
    e->m_handlers.cancel();
    return TRUE;
  }
  return FALSE;
}
