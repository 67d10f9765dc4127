// GtkNativeWindow: GDK events become library messages; the back buffer the
// window answers WM_PAINT with is copied to the drawing area.
#include "platform/gtk/gtk_window.h"

#include <gdk/gdkx.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "QorUI/window.h"
#include "framework/canvas_impl.h"
#include "platform/gtk/gtk_host.h"
#include "platform/gtk/gtk_keys.h"
#include "platform/gtk/gtk_text_entry.h"

namespace {
// X keycodes are the kernel's key codes moved up by 8.
constexpr guint16 kXKeycodeOffset = 8;
// The GtkWindow's data naming the native window it belongs to.
constexpr char kNativeKey[] = "qorui-native-window";

// Finds the native window behind an owner handle. Returns null when the handle names no MWindow or
// its native window is not a GtkNativeWindow.
GtkNativeWindow* OwnerNative(HWND owner) {
  MWindow* w = MWindow::FromHandle(owner);
  return w ? dynamic_cast<GtkNativeWindow*>(w->GetNative()) : nullptr;
}

// Goes from a GDK toplevel to the widget GTK stores as its user data, then to the kNativeKey data
// the constructor set. Returns null for any window not made here.
GtkNativeWindow* NativeOf(GdkWindow* toplevel) {
  gpointer widget = nullptr;
  gdk_window_get_user_data(toplevel, &widget);
  return widget ? static_cast<GtkNativeWindow*>(g_object_get_data(G_OBJECT(widget), kNativeKey))
                : nullptr;
}

GtkWindow* OwnerWidget(HWND owner) {
  GtkNativeWindow* native = OwnerNative(owner);
  return native ? native->Widget() : nullptr;
}

// How a popup's rectangle lies against what it opens next to, both relative
// to the owner: below it, above it, or over it (a point anchor).
struct RelativePlacement {
  GdkRectangle anchor;
  GdkGravity anchor_edge;
  GdkGravity popup_edge;
  int dx;
  int dy;
};

// The anchor is kept at least 1×1. Example: with anchor (10,20,110,40) and popup top 40, the popup
// is below, the anchor edge is south-west and dy is 0. A popup whose bottom is 20 is above, joins
// its south-west corner to the anchor's north-west corner, and dy is 0. Anything else overlaps,
// with plain north-west offsets. An empty (point) anchor never counts as below.
RelativePlacement PlacementOf(const CRect& popup, const CRect& anchor) {
  RelativePlacement p{
      {anchor.left, anchor.top, std::max(anchor.Width(), 1), std::max(anchor.Height(), 1)},
      GDK_GRAVITY_NORTH_WEST,
      GDK_GRAVITY_NORTH_WEST,
      popup.left - anchor.left,
      popup.top - anchor.top};
  if (popup.top >= anchor.bottom && !anchor.IsRectEmpty()) {
    p.anchor_edge = GDK_GRAVITY_SOUTH_WEST;
    p.dy = popup.top - anchor.bottom;
  } else if (popup.bottom <= anchor.top) {
    p.popup_edge = GDK_GRAVITY_SOUTH_WEST;
    p.dy = popup.bottom - anchor.top;
  }
  return p;
}

// Gives the CSS cursor name for each kind. kArrow, and any value not listed, falls through to
// "default".
const char* CursorName(CursorKind cursor) {
  switch (cursor) {
    case CursorKind::kWait:
      return "wait";
    case CursorKind::kCross:
      return "crosshair";
    case CursorKind::kSizeWE:
      return "ew-resize";
    case CursorKind::kSizeNS:
      return "ns-resize";
    case CursorKind::kHand:
      return "pointer";
    case CursorKind::kHelp:
      return "help";
    case CursorKind::kArrow:
      break;
  }
  return "default";
}
}  // namespace

GtkNativeWindow::GtkNativeWindow(GtkHost& host, const NativeWindowParams& params,
                                 NativeWindowClient* client)
    : m_host(host), m_params(params), m_client(client), m_rect(params.rect) {
  // Tips are always GTK popup windows, and so is every non-normal window under relative placement.
  // All other windows are toplevels. None is decorated, and each paints itself from its back
  // buffer.
  const bool tip = params.kind == WindowKind::kTooltip;
  const bool relative = IsPlacedRelative();
  m_window = gtk_window_new(tip || relative ? GTK_WINDOW_POPUP : GTK_WINDOW_TOPLEVEL);
  g_object_set_data(G_OBJECT(m_window), kNativeKey, this);
  GtkWindow* w = GTK_WINDOW(m_window);
  gtk_window_set_decorated(w, FALSE);
  gtk_window_set_title(w, params.title.c_str());
  gtk_widget_set_app_paintable(m_window, TRUE);
  // A relatively placed popup is hinted as a popup menu. On X11 a popup becomes a utility window,
  // kept above the others and left out of the taskbar and pager.
  if (params.kind == WindowKind::kPopup && relative) {
    gtk_window_set_type_hint(w, GDK_WINDOW_TYPE_HINT_POPUP_MENU);
  } else if (params.kind == WindowKind::kPopup) {
    gtk_window_set_type_hint(w, GDK_WINDOW_TYPE_HINT_UTILITY);
    gtk_window_set_skip_taskbar_hint(w, TRUE);
    gtk_window_set_skip_pager_hint(w, TRUE);
    gtk_window_set_keep_above(w, TRUE);
  }
  if (tip) gtk_window_set_type_hint(w, GDK_WINDOW_TYPE_HINT_TOOLTIP);
  // The transient-for link is also the chain that Owns walks to decide which popups stay open.
  if (GtkWindow* owner = OwnerWidget(params.owner)) gtk_window_set_transient_for(w, owner);
  ChooseVisual();
  gtk_window_set_default_size(w, std::max(m_rect.Width(), 1), std::max(m_rect.Height(), 1));
  if (m_host.PlacesRelative() && params.kind == WindowKind::kNormal) {
    // The compositor places the window; its size is the skin's, so a tiling
    // compositor floats it (sway floats a window whose size cannot change).
    m_rect = CRect(CPoint(), params.rect.Size());
    gtk_window_set_resizable(w, FALSE);
  } else if (!relative) {
    // Relatively placed windows are not moved here; PlaceRelative positions them when they are
    // shown.
    gtk_window_move(w, m_rect.left, m_rect.top);
  }

  // The drawing area takes the painting and the mouse input. The fixed container overlays it and
  // holds the text entries, and input passes through it wherever it has no child.
  m_overlay = gtk_overlay_new();
  m_area = gtk_drawing_area_new();
  m_fixed = gtk_fixed_new();
  gtk_container_add(GTK_CONTAINER(m_overlay), m_area);
  gtk_overlay_add_overlay(GTK_OVERLAY(m_overlay), m_fixed);
  gtk_overlay_set_overlay_pass_through(GTK_OVERLAY(m_overlay), m_fixed, TRUE);
  gtk_container_add(GTK_CONTAINER(m_window), m_overlay);
  // The area must be focusable, because a press grabs the focus for it.
  gtk_widget_set_can_focus(m_area, TRUE);
  gtk_widget_add_events(m_area, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK |
                                    GDK_BUTTON_RELEASE_MASK | GDK_SCROLL_MASK |
                                    GDK_SMOOTH_SCROLL_MASK | GDK_LEAVE_NOTIFY_MASK |
                                    GDK_ENTER_NOTIFY_MASK);
  g_signal_connect(m_area, "draw", G_CALLBACK(&GtkNativeWindow::OnDraw), this);
  g_signal_connect(m_area, "button-press-event", G_CALLBACK(&GtkNativeWindow::OnButton), this);
  g_signal_connect(m_area, "button-release-event", G_CALLBACK(&GtkNativeWindow::OnButton), this);
  g_signal_connect(m_area, "motion-notify-event", G_CALLBACK(&GtkNativeWindow::OnMotion), this);
  g_signal_connect(m_area, "scroll-event", G_CALLBACK(&GtkNativeWindow::OnScroll), this);
  g_signal_connect(m_area, "leave-notify-event", G_CALLBACK(&GtkNativeWindow::OnCrossing), this);
  // Key, configure, focus, delete and state signals are taken on the toplevel. Mouse signals are
  // taken on the drawing area.
  g_signal_connect(m_window, "key-press-event", G_CALLBACK(&GtkNativeWindow::OnKey), this);
  g_signal_connect(m_window, "key-release-event", G_CALLBACK(&GtkNativeWindow::OnKey), this);
  g_signal_connect(m_window, "configure-event", G_CALLBACK(&GtkNativeWindow::OnConfigure), this);
  g_signal_connect(m_window, "focus-in-event", G_CALLBACK(&GtkNativeWindow::OnFocus), this);
  g_signal_connect(m_window, "focus-out-event", G_CALLBACK(&GtkNativeWindow::OnFocus), this);
  g_signal_connect(m_window, "delete-event", G_CALLBACK(&GtkNativeWindow::OnDelete), this);
  g_signal_connect(m_window, "window-state-event", G_CALLBACK(&GtkNativeWindow::OnWindowState),
                   this);
  // With a grab, presses outside the popup are delivered to the popup's toplevel. Only relatively
  // placed windows listen for them and for unmapping.
  if (relative) {
    g_signal_connect(m_window, "unmap-event", G_CALLBACK(&GtkNativeWindow::OnUnmap), this);
    g_signal_connect(m_window, "button-press-event", G_CALLBACK(&GtkNativeWindow::OnPressOutside),
                     this);
  }
  // The children are shown here, but the window itself stays hidden until Show.
  gtk_widget_show(m_area);
  gtk_widget_show(m_fixed);
  gtk_widget_show(m_overlay);
}

GtkNativeWindow::~GtkNativeWindow() {
  // A relatively placed window first leaves the host's shown list and releases its grab, so the
  // host keeps no pointer to it. Handlers are disconnected so that destruction sends no events
  // back to this object.
  if (IsPlacedRelative()) HideRelative();
  g_signal_handlers_disconnect_by_data(m_area, this);
  g_signal_handlers_disconnect_by_data(m_window, this);
  gtk_widget_destroy(m_window);
}

// An RGBA visual is used only when alpha is requested and the screen is composited. Otherwise null
// restores the default visual, and m_alpha records which one took effect.
void GtkNativeWindow::ChooseVisual() {
  GdkScreen* screen = gtk_widget_get_screen(m_window);
  GdkVisual* rgba = m_params.alpha && gdk_screen_is_composited(screen)
                        ? gdk_screen_get_rgba_visual(screen)
                        : nullptr;
  gtk_widget_set_visual(m_window, rgba);  // null: the screen's default
  m_alpha = rgba != nullptr;
}

void GtkNativeWindow::SetAlpha(bool alpha) {
  // The visual is fixed once the window is realized (first shown).
  if (gtk_widget_get_realized(m_window)) return;
  m_params.alpha = alpha;
  ChooseVisual();
}

LRESULT GtkNativeWindow::Send(UINT msg, WPARAM wParam, LPARAM lParam) {
  return m_client->OnNativeMessage(msg, wParam, lParam);
}

// A disabled window, and any tip, ignores mouse and key input.
bool GtkNativeWindow::TakesInput() const {
  return m_enabled && m_params.kind != WindowKind::kTooltip;
}

// Only buttons 1–3 and Shift/Control are mapped here. Alt is tracked through the host's
// NoteModifiers instead.
WPARAM GtkNativeWindow::MouseFlags(unsigned state) const {
  WPARAM flags = 0;
  if (state & GDK_BUTTON1_MASK) flags |= MK_LBUTTON;
  if (state & GDK_BUTTON3_MASK) flags |= MK_RBUTTON;
  if (state & GDK_BUTTON2_MASK) flags |= MK_MBUTTON;
  if (state & GDK_SHIFT_MASK) flags |= MK_SHIFT;
  if (state & GDK_CONTROL_MASK) flags |= MK_CONTROL;
  return flags;
}

bool GtkNativeWindow::IsPlacedRelative() const {
  return m_host.PlacesRelative() && m_params.kind != WindowKind::kNormal;
}

// The walk starts at `window` itself, so a window owns itself and every window that is transient
// for it directly or through others. A null window is owned by nothing.
bool GtkNativeWindow::Owns(const GtkNativeWindow* window) const {
  for (GtkWindow* w = window ? window->Widget() : nullptr; w; w = gtk_window_get_transient_for(w))
    if (w == Widget()) return true;
  return false;
}

// Moves the popup and its anchor from screen coordinates to the owner's frame. Example: with owner
// origin (100,50), popup (120,90,220,190) and anchor (110,60,210,90), the relative rectangles are
// (20,40,…) and (10,10,110,40). That is the below case, with dx 10 and dy 0. Without an anchor,
// the popup's own top-left point is used and the offsets are zero. Nothing happens before
// realization or without an owner.
void GtkNativeWindow::PlaceRelative() {
  GtkNativeWindow* owner = OwnerNative(m_params.owner);
  GdkWindow* gdk = gtk_widget_get_window(m_window);
  if (!owner || !gdk) return;
  const CPoint origin = owner->GetWindowRect().TopLeft();
  CRect popup = m_rect;
  CRect anchor = m_params.anchor.IsRectEmpty() ? CRect(m_rect.TopLeft(), CSize()) : m_params.anchor;
  popup.OffsetRect(-origin.x, -origin.y);
  anchor.OffsetRect(-origin.x, -origin.y);
  const RelativePlacement p = PlacementOf(popup, anchor);
  // A menu or list turns to the other side of what it opens next to where
  // the monitor ends, as the library's own placement does on X11; a tip
  // only moves in.
  const GdkAnchorHints hints =
      m_params.kind == WindowKind::kPopup
          ? static_cast<GdkAnchorHints>(GDK_ANCHOR_FLIP_Y | GDK_ANCHOR_SLIDE)
          : GDK_ANCHOR_SLIDE;
  gdk_window_move_to_rect(gdk, &p.anchor, p.anchor_edge, p.popup_edge, hints, p.dx, p.dy);
}

// gdk_seat_grab calls this before it grabs, so the popup is mapped when the grab is taken.
void GtkNativeWindow::ShowForGrab(GdkSeat*, GdkWindow*, gpointer self) {
  gtk_widget_show(static_cast<GtkNativeWindow*>(self)->m_window);
}

// The order matters. Other popups are cleared first (MakeRoomFor), then the window is realized so
// a GdkWindow exists, then placed, recorded as shown, and shown last. Nothing is shown if it is
// already visible, or if it is a tip and a menu that does not own it is open.
void GtkNativeWindow::ShowRelative() {
  if (gtk_widget_get_visible(m_window)) return;
  if (!m_host.MakeRoomFor(this)) return;
  gtk_widget_realize(m_window);
  GdkWindow* gdk = gtk_widget_get_window(m_window);
  PlaceRelative();
  m_host.NoteShownRelative(this, true);
  if (m_params.kind == WindowKind::kTooltip) {
    // The pointer passes through a tip to the window under it.
    cairo_region_t* none = cairo_region_create();
    // An empty input region makes every pointer event miss the tip.
    gdk_window_input_shape_combine_region(gdk, none, 0, 0);
    cairo_region_destroy(none);
    gtk_widget_show(m_window);
    return;
  }
  // The grab makes the popup one the compositor closes when the user clicks
  // outside the program, and lets it take the keyboard.
  GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(m_window));
  m_grabbing = seat && gdk_seat_grab(seat, gdk, GDK_SEAT_CAPABILITY_ALL, TRUE, nullptr, nullptr,
                                     &GtkNativeWindow::ShowForGrab, this) == GDK_GRAB_SUCCESS;
  // When the grab failed, its callback may not have shown the window, so it is shown here.
  if (!gtk_widget_get_visible(m_window)) gtk_widget_show(m_window);
}

void GtkNativeWindow::ReleaseGrab() {
  // The flag is cleared on the first call, so a repeat call does nothing.
  if (!std::exchange(m_grabbing, false)) return;
  if (GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(m_window)))
    gdk_seat_ungrab(seat);
}

void GtkNativeWindow::HideRelative() {
  // The window leaves the shown list first, so that list no longer offers it to MakeRoomFor or
  // DeactivatePopupsBesides.
  m_host.NoteShownRelative(this, false);
  ReleaseGrab();
  gtk_widget_hide(m_window);
}

void GtkNativeWindow::Deactivate() {
  HideRelative();
  // Only a popup is told it lost the activation; a tip is just hidden.
  if (m_params.kind == WindowKind::kPopup) Send(WM_NCACTIVATE, 0, 0);
}

gboolean GtkNativeWindow::OnPressOutside(GtkWidget*, GdkEventButton* e, gpointer self) {
  // The grab brings the popup the presses made in the program's other
  // windows (its own go to its drawing area): such a press takes the
  // activation from it and goes on to the window under the pointer, as on X11.
  auto* w = static_cast<GtkNativeWindow*>(self);
  GdkWindow* under =
      e->device ? gdk_device_get_window_at_position(e->device, nullptr, nullptr) : nullptr;
  GtkNativeWindow* target = under ? NativeOf(gdk_window_get_toplevel(under)) : nullptr;
  // A press inside this popup returns FALSE, so GTK passes it on to the popup's drawing area.
  if (target == w) return FALSE;
  w->Deactivate();
  // Double and triple presses, and presses over no window of this program, end here once the popup
  // is deactivated.
  if (!target || e->type != GDK_BUTTON_PRESS) return TRUE;
  // The copy gets the pointer position relative to the target, so OnButton handles it as a click
  // made there.
  GdkEventButton press = *e;
  gdk_window_get_device_position_double(gtk_widget_get_window(target->m_window), e->device,
                                        &press.x, &press.y, nullptr);
  OnButton(target->m_area, &press, target);
  return TRUE;
}

gboolean GtkNativeWindow::OnUnmap(GtkWidget*, GdkEvent*, gpointer self) {
  // Still shown for GTK: the compositor closed the popup (a click outside the
  // program), which is the popup's loss of the activation.
  auto* w = static_cast<GtkNativeWindow*>(self);
  // GTK's own hide also unmaps the window, but by then it is no longer visible, so only an unmap
  // by the compositor deactivates it.
  if (gtk_widget_get_visible(w->m_window)) w->Deactivate();
  return FALSE;
}

void GtkNativeWindow::Show(int sw) {
  // A relatively placed window has only two states, hidden and shown, so every command other than
  // SW_HIDE shows it.
  if (IsPlacedRelative()) {
    if (sw == SW_HIDE)
      HideRelative();
    else
      ShowRelative();
    return;
  }
  GtkWindow* w = GTK_WINDOW(m_window);
  switch (sw) {
    case SW_HIDE:
      gtk_widget_hide(m_window);
      return;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
      gtk_widget_show(m_window);
      gtk_window_iconify(w);
      return;
    case SW_SHOWMAXIMIZED:
      // The window is maximized before it is shown, so it maps already maximized.
      gtk_window_maximize(w);
      gtk_widget_show(m_window);
      return;
    case SW_RESTORE:
      gtk_window_deiconify(w);
      gtk_window_unmaximize(w);
      gtk_widget_show(m_window);
      return;
    case SW_SHOWNOACTIVATE:
      // The window maps without taking the keyboard focus.
      gtk_window_set_focus_on_map(w, FALSE);
      gtk_widget_show(m_window);
      return;
    default:
      gtk_window_set_focus_on_map(w, m_params.kind != WindowKind::kTooltip);
      // Without a window manager nobody gives a new dialog the keyboard, and
      // after an earlier one closed it stays with the window that had it.
      if (m_params.kind == WindowKind::kNormal && !gtk_widget_get_visible(m_window))
        g_signal_connect(m_window, "map-event", G_CALLBACK(&GtkNativeWindow::OnMapped), this);
      gtk_widget_show(m_window);
      return;
  }
}

// The handler disconnects itself so it runs once per show. It presents the window only on X11, and
// only when GDK names the window manager "unknown".
gboolean GtkNativeWindow::OnMapped(GtkWidget* widget, GdkEvent*, gpointer self) {
  g_signal_handlers_disconnect_by_func(widget, reinterpret_cast<gpointer>(&OnMapped), self);
  GdkScreen* screen = gtk_widget_get_screen(widget);
  if (GDK_IS_X11_SCREEN(screen) &&
      g_strcmp0(gdk_x11_screen_get_window_manager_name(screen), "unknown") == 0)
    gtk_window_present_with_time(GTK_WINDOW(widget), GDK_CURRENT_TIME);
  return FALSE;
}

bool GtkNativeWindow::IsVisible() const {
  return gtk_widget_get_visible(m_window);
}

void GtkNativeWindow::SetTitle(const std::string& title) {
  gtk_window_set_title(GTK_WINDOW(m_window), title.c_str());
}

bool GtkNativeWindow::SetIcon(const std::string& path) {
  return gtk_window_set_icon_from_file(GTK_WINDOW(m_window), path.c_str(), nullptr) == TRUE;
}

CRect GtkNativeWindow::GetWindowRect() const {
  // A window manager may report a window's place before it has put the frame
  // where it goes, and move the frame later with no event for the window: once
  // the window is shown, the server knows where it is, unless a move asked for
  // has not been carried out yet.
  GdkWindow* gdk = gtk_widget_get_window(m_window);
  // Under relative placement, m_rect is returned as is, because each window's coordinates are its
  // own.
  if (m_host.PlacesRelative() || !gdk || !gtk_widget_get_mapped(m_window) || m_move_pending)
    return m_rect;
  int x = m_rect.left, y = m_rect.top;
  gdk_window_get_origin(gdk, &x, &y);
  return CRect(CPoint(x, y), m_rect.Size());
}

void GtkNativeWindow::SetWindowRect(const CRect& rect) {
  const bool resized = rect.Size() != m_rect.Size();
  // A popup the compositor has placed is not moved: it is shown again.
  const bool reshow =
      IsPlacedRelative() && rect.TopLeft() != m_rect.TopLeft() && gtk_widget_get_visible(m_window);
  if (reshow) HideRelative();
  if (!m_host.PlacesRelative()) {
    // The pending flag keeps GetWindowRect on the requested rectangle until OnConfigure reports
    // where the window now is.
    if (rect.TopLeft() != GetWindowRect().TopLeft() && gtk_widget_get_mapped(m_window))
      m_move_pending = true;
    m_rect = rect;
    gtk_window_move(GTK_WINDOW(m_window), rect.left, rect.top);
  } else {
    // A normal window under relative placement keeps its origin (set to 0,0 at creation) and takes
    // only the new size.
    m_rect = IsPlacedRelative() ? rect : CRect(m_rect.TopLeft(), rect.Size());
  }
  if (resized) {
    gtk_window_resize(GTK_WINDOW(m_window), std::max(rect.Width(), 1), std::max(rect.Height(), 1));
    // WM_SIZE is sent at once with the requested size. The later configure event then sees an
    // equal size and sends none.
    Send(WM_SIZE, SIZE_RESTORED, MAKELPARAM(rect.Width(), rect.Height()));
  }
  if (reshow)
    ShowRelative();
  else if (IsPlacedRelative() && gtk_widget_get_realized(m_window))
    PlaceRelative();
}

void GtkNativeWindow::Invalidate(const CRect& r) {
  // Empty rectangles are ignored. Coordinates are client coordinates of the drawing area.
  if (!r.IsRectEmpty()) gtk_widget_queue_draw_area(m_area, r.left, r.top, r.Width(), r.Height());
}

void GtkNativeWindow::SetCursor(CursorKind cursor) {
  // Before realization there is no GdkWindow, so the cursor is not set.
  GdkWindow* gdk = gtk_widget_get_window(m_area);
  if (!gdk) return;
  GdkCursor* c = gdk_cursor_new_from_name(gdk_window_get_display(gdk), CursorName(cursor));
  gdk_window_set_cursor(gdk, c);
  if (c) g_object_unref(c);
}

void GtkNativeWindow::BeginMoveDrag(CPoint p) {
  gtk_window_begin_move_drag(GTK_WINDOW(m_window), 1, p.x, p.y, gtk_get_current_event_time());
}

void GtkNativeWindow::Activate() {
  // The current event's time is passed with the request to raise and focus the window.
  gtk_window_present_with_time(GTK_WINDOW(m_window), gtk_get_current_event_time());
}

bool GtkNativeWindow::IsActive() const {
  return gtk_window_is_active(GTK_WINDOW(m_window));
}

std::unique_ptr<TextEntry> GtkNativeWindow::CreateTextEntry() {
  return std::make_unique<GtkTextEntry>(m_fixed);
}

// Before the area is realized, or if the similar image surface cannot be made, a plain canvas of
// the same size is returned. The surface uses scale 1.
Canvas GtkNativeWindow::CreateBackBuffer(int width, int height) {
  GdkWindow* gdk = gtk_widget_get_window(m_area);
  if (!gdk) return Canvas(width, height);
  cairo_surface_t* surface =
      gdk_window_create_similar_image_surface(gdk, CAIRO_FORMAT_ARGB32, width, height, 1);
  if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    if (surface) cairo_surface_destroy(surface);
    return Canvas(width, height);
  }
  Canvas canvas = CanvasFromSurface(surface);
  canvas.Clear(canvas.Bounds());  // shared memory may hold an earlier picture
  return canvas;
}

gboolean GtkNativeWindow::OnDraw(GtkWidget*, cairo_t* cr, gpointer self) {
  auto* w = static_cast<GtkNativeWindow*>(self);
  GdkRectangle clip;
  // A draw with an empty clip paints nothing.
  if (!gdk_cairo_get_clip_rectangle(cr, &clip)) return TRUE;
  PaintRequest request{CRect(clip.x, clip.y, clip.x + clip.width, clip.y + clip.height), nullptr};
  // The client fills request.buffer while handling WM_PAINT. When it leaves the buffer null, the
  // area is not painted.
  w->Send(WM_PAINT, 0, reinterpret_cast<LPARAM>(&request));
  if (cairo_surface_t* surface = request.buffer ? SurfaceOf(*request.buffer) : nullptr) {
    cairo_save(cr);
    // SOURCE replaces the pixels, alpha included, where the default operator would blend the
    // buffer over what is there, which matters for RGBA windows.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
  }
  if (PaintLog* log = w->m_host.GetPaintLog()) log->Note("draw");
  return TRUE;
}

gboolean GtkNativeWindow::OnButton(GtkWidget*, GdkEventButton* e, gpointer self) {
  auto* w = static_cast<GtkNativeWindow*>(self);
  PaintLog* log = w->m_host.GetPaintLog();
  if (log && e->type == GDK_BUTTON_PRESS) log->Note("press");
  if (log && e->type == GDK_BUTTON_RELEASE) log->Note("release");
  w->m_host.NoteModifiers(e->state);
  // GTK adds 2BUTTON/3BUTTON events after ordinary presses. They are ignored here, because double
  // clicks are detected below.
  if (!w->TakesInput() || e->type == GDK_2BUTTON_PRESS || e->type == GDK_3BUTTON_PRESS) return TRUE;
  const CPoint pt(static_cast<int>(e->x), static_cast<int>(e->y));
  const LPARAM lp = LParamFromPoint(pt);
  const bool press = e->type == GDK_BUTTON_PRESS;
  WPARAM flags = w->MouseFlags(e->state);
  UINT msg;
  if (press) {
    // The event state is from before this press, so the pressed button's flag is added; a release
    // clears it below.
    if (e->button == 1) flags |= MK_LBUTTON;
    if (e->button == 3) flags |= MK_RBUTTON;
    GtkSettings* settings = gtk_widget_get_settings(w->m_area);
    // These defaults apply only if the settings cannot be read. Example: button-1 presses at 1000
    // ms and 1300 ms within 5 px make the second one WM_LBUTTONDBLCLK. It resets the stored button
    // to 0, so a third press at 1500 ms is a plain down.
    gint dbl_time = 400, dbl_distance = 5;
    g_object_get(settings, "gtk-double-click-time", &dbl_time, "gtk-double-click-distance",
                 &dbl_distance, nullptr);
    const bool dbl = e->button == w->m_last_press_button &&
                     e->time - w->m_last_press_time <= static_cast<guint32>(dbl_time) &&
                     std::abs(pt.x - w->m_last_press_point.x) <= dbl_distance &&
                     std::abs(pt.y - w->m_last_press_point.y) <= dbl_distance;
    // A third press starts a new pair.
    w->m_last_press_button = dbl ? 0 : e->button;
    w->m_last_press_time = e->time;
    w->m_last_press_point = pt;
    // The press moves the keyboard focus to the area, away from any text entry.
    gtk_widget_grab_focus(w->m_area);
    if (e->button == 1)
      msg = dbl ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
    else if (e->button == 3)
      msg = dbl ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN;
    else if (e->button == 2)
      msg = WM_MBUTTONDOWN;
    else
      return TRUE;
  } else {
    if (e->button == 1) flags &= ~static_cast<WPARAM>(MK_LBUTTON);
    if (e->button == 3) flags &= ~static_cast<WPARAM>(MK_RBUTTON);
    if (e->button == 1)
      msg = WM_LBUTTONUP;
    else if (e->button == 3)
      msg = WM_RBUTTONUP;
    else if (e->button == 2)
      msg = WM_MBUTTONUP;
    else
      return TRUE;
  }
  w->Send(msg, flags, lp);
  // This runs after the click is delivered, then takes the activation from popups that do not own
  // this window.
  if (press) w->m_host.DeactivatePopupsBesides(w);
  return TRUE;
}

gboolean GtkNativeWindow::OnMotion(GtkWidget*, GdkEventMotion* e, gpointer self) {
  auto* w = static_cast<GtkNativeWindow*>(self);
  w->m_host.NoteModifiers(e->state);
  if (!w->TakesInput()) return TRUE;
  const CPoint pt(static_cast<int>(e->x), static_cast<int>(e->y));
  w->Send(WM_MOUSEMOVE, w->MouseFlags(e->state), LParamFromPoint(pt));
  return TRUE;
}

gboolean GtkNativeWindow::OnScroll(GtkWidget*, GdkEventScroll* e, gpointer self) {
  auto* w = static_cast<GtkNativeWindow*>(self);
  if (!w->TakesInput()) return TRUE;
  int delta = 0;
  switch (e->direction) {
    case GDK_SCROLL_UP:
      delta = static_cast<int>(WHEEL_DELTA);
      break;
    case GDK_SCROLL_DOWN:
      delta = -static_cast<int>(WHEEL_DELTA);
      break;
    case GDK_SCROLL_SMOOTH: {
      // Touchpads scroll in fractions: whole notches are passed on.
      w->m_scroll_accumulated += e->delta_y;
      const int notches = static_cast<int>(w->m_scroll_accumulated);
      w->m_scroll_accumulated -= notches;
      delta = -notches * static_cast<int>(WHEEL_DELTA);
      break;
    }
    default:
      return TRUE;
  }
  if (delta == 0) return TRUE;
  const CPoint pt(static_cast<int>(e->x), static_cast<int>(e->y));
  w->Send(WM_MOUSEWHEEL, MAKEWPARAM(static_cast<unsigned>(w->MouseFlags(e->state)), delta),
          LParamFromPoint(pt));
  return TRUE;
}

gboolean GtkNativeWindow::OnCrossing(GtkWidget*, GdkEventCrossing* e, gpointer self) {
  auto* w = static_cast<GtkNativeWindow*>(self);
  // A crossing into a child window is not a leave.
  if (e->detail != GDK_NOTIFY_INFERIOR && w->TakesInput()) w->Send(WM_MOUSELEAVE, 0, 0);
  return FALSE;
}

gboolean GtkNativeWindow::OnKey(GtkWidget*, GdkEventKey* e, gpointer self) {
  auto* w = static_cast<GtkNativeWindow*>(self);
  w->m_host.NoteModifiers(e->state);
  // Every key is first reported as WM_INPUT with its kernel key code (the X keycode minus 8), even
  // while a text entry has focus. Keycodes of 8 or less are skipped.
  if (w->TakesInput() && e->hardware_keycode > kXKeycodeOffset) {
    w->Send(WM_INPUT, e->type == GDK_KEY_PRESS ? WM_KEYDOWN : WM_KEYUP,
            e->hardware_keycode - kXKeycodeOffset);
  }
  // Keys typed into a text entry are the entry's.
  if (GTK_IS_ENTRY(gtk_window_get_focus(GTK_WINDOW(w->m_window)))) return FALSE;
  if (!w->TakesInput()) return TRUE;
  const UINT code = KeyCodeFromKeyval(e->keyval);
  const bool alt = (e->state & GDK_MOD1_MASK) != 0;
  if (e->type == GDK_KEY_PRESS) {
    // With Alt held, keys become WM_SYSKEY messages. WM_CHAR is sent only for keys with a Unicode
    // value, and not while Ctrl or Alt is held.
    if (code) w->Send(alt ? WM_SYSKEYDOWN : WM_KEYDOWN, code, 1);
    const gunichar ch = gdk_keyval_to_unicode(e->keyval);
    if (ch && !(e->state & GDK_CONTROL_MASK) && !alt) w->Send(WM_CHAR, ch, 1);
  } else if (code) {
    w->Send(alt ? WM_SYSKEYUP : WM_KEYUP, code, 1);
  }
  return TRUE;
}

gboolean GtkNativeWindow::OnConfigure(GtkWidget*, GdkEventConfigure* e, gpointer self) {
  auto* w = static_cast<GtkNativeWindow*>(self);
  // Configure reports the window's actual place, so the pending move is settled. WM_SIZE is sent
  // only when the size changes, so a pure move sends nothing.
  const CRect rect(e->x, e->y, e->x + e->width, e->y + e->height);
  const bool resized = rect.Size() != w->m_rect.Size();
  w->m_rect = rect;
  w->m_move_pending = false;
  if (resized) w->Send(WM_SIZE, SIZE_RESTORED, MAKELPARAM(rect.Width(), rect.Height()));
  return FALSE;
}

gboolean GtkNativeWindow::OnFocus(GtkWidget*, GdkEventFocus* e, gpointer self) {
  // A popup placed by the compositor sees its grab come and go as focus
  // changes as it is shown; it loses the activation by a click elsewhere or
  // by the compositor closing it instead.
  auto* w = static_cast<GtkNativeWindow*>(self);
  if (!w->IsPlacedRelative()) w->Send(WM_NCACTIVATE, e->in ? 1 : 0, 0);
  return FALSE;
}

gboolean GtkNativeWindow::OnDelete(GtkWidget*, GdkEvent*, gpointer self) {
  // The window manager's close: the window decides (WM_CLOSE destroys it).
  static_cast<GtkNativeWindow*>(self)->Send(WM_CLOSE, 0, 0);
  // TRUE keeps GTK from destroying the window itself.
  return TRUE;
}

gboolean GtkNativeWindow::OnWindowState(GtkWidget*, GdkEventWindowState* e, gpointer self) {
  auto* w = static_cast<GtkNativeWindow*>(self);
  // Both flags are cached for the client. WM_SIZE, with the current size, is sent only when the
  // minimized state changes; maximizing updates only m_zoomed.
  w->m_iconic = (e->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
  w->m_zoomed = (e->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
  if (e->changed_mask & GDK_WINDOW_STATE_ICONIFIED)
    w->Send(WM_SIZE, w->m_iconic ? SIZE_MINIMIZED : SIZE_RESTORED,
            MAKELPARAM(w->m_rect.Width(), w->m_rect.Height()));
  return FALSE;
}
