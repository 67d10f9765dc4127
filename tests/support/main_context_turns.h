// Turning GLib's default main context in the tests of watchers that live on it.
#pragma once

#include <glib.h>

#include <algorithm>
#include <functional>

// Turns the default main context until `done` holds, 10 s at most.
inline void TurnMainContextUntil(const std::function<bool()>& done) {
  bool expired = false;
  const guint guard = g_timeout_add_seconds(
      10,
      [](gpointer flag) {
        *static_cast<bool*>(flag) = true;
        return G_SOURCE_REMOVE;
      },
      &expired);
  while (!done() && !expired) g_main_context_iteration(nullptr, TRUE);
  if (!expired) g_source_remove(guard);
}

// Whether the default main context would now sleep until a descriptor wakes
// it once what is pending has been read: no source ready, none with a timeout.
inline bool MainContextSleepsUntilWoken() {
  GMainContext* context = g_main_context_default();
  // Events still arriving from the peer are read first; a source that is ready at every turn
  // (an idle poller) never lets this end.
  int turns = 0;
  while (g_main_context_iteration(context, FALSE)) {
    if (++turns == 200) return false;
  }
  if (!g_main_context_acquire(context)) return false;
  gint priority = 0;
  const bool ready = g_main_context_prepare(context, &priority);
  gint timeout = 0;
  GPollFD fds[64] = {};
  const gint count = g_main_context_query(context, priority, &timeout, fds, 64);
  g_main_context_check(context, priority, fds, std::min(count, 64));
  g_main_context_release(context);
  return !ready && timeout == -1;
}
