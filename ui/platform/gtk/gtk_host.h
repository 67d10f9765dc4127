// GtkHost: the GLib main loop, timers, the thread-safe task queue's wake-up,
// monitors and pointer state on GTK 3, on Wayland or X11.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "QorUI/host.h"
#include "platform/gtk/paint_log.h"

class GtkNativeWindow;

class GtkHost : public Host {
 public:
  GtkHost();
  ~GtkHost() override;

  std::unique_ptr<NativeWindow> CreateNativeWindow(const NativeWindowParams& params,
                                                   NativeWindowClient* client) override;
  void RunLoop(const std::function<bool()>& done) override;
  UINT AddTimer(UINT period_ms, std::function<void()> tick) override;
  void RemoveTimer(UINT id) override;
  CRect GetWorkArea(const CRect& near_rect) const override;
  CPoint GetCursorPos() const override;
  UINT GetModifiers() const override { return m_modifiers; }

  void NoteModifiers(unsigned gdk_state);
  // On Wayland no window knows where it is on the screen: the compositor places top-level
  // windows, and popups are handed to it relative to their owner. Every top-level window's
  // screen coordinates are then its own, which GDK's pointer positions are as well.
  bool PlacesRelative() const { return m_places_relative; }
  // The popups and tips shown while PlacesRelative, in the order they were shown. GDK maps a
  // popup only over the last one shown (or over a top-level window when none is), and the
  // compositor takes a grab only from the topmost popup.
  void NoteShownRelative(GtkNativeWindow* window, bool shown);
  // Hides the shown popups and tips that do not own `window`, which is about to be shown. A tip
  // does not close a menu: false, with nothing hidden, when `window` is a tip and such a popup
  // is open.
  bool MakeRoomFor(GtkNativeWindow* window);
  // Takes the activation from the shown popups that do not own `window` (which was clicked), as
  // the window manager's focus does on X11.
  void DeactivatePopupsBesides(GtkNativeWindow* window);
  // Null unless QORUI_PAINT_LOG names a file.
  PaintLog* GetPaintLog() const { return m_paint_log.get(); }

 protected:
  void Wake() override;

 private:
  struct Timer {
    guint source;
    std::function<void()> tick;
  };
  static gboolean OnTimer(gpointer data);
  static gboolean OnWake(GSource* source, GSourceFunc, gpointer);

  struct SourceDeleter {
    void operator()(GSource* source) const {
      g_source_destroy(source);
      g_source_unref(source);
    }
  };

  // Made ready by Wake from any thread; destroyed with the host, so no wake-up
  // of this host can reach a later one.
  std::unique_ptr<GSource, SourceDeleter> m_wake;

  bool m_places_relative = false;
  std::vector<GtkNativeWindow*> m_shown_relative;
  std::map<UINT, Timer> m_timers;
  UINT m_next_timer = 1;
  UINT m_modifiers = 0;
  std::unique_ptr<PaintLog> m_paint_log = PaintLog::FromEnvironment();
};
