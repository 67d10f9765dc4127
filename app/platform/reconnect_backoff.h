// When a watcher tries again to reach a desktop it lost: a GLib timeout on the
// default main context exists only while the watcher is disconnected, so a
// connected watcher still sleeps until its peer speaks. The waits double from
// a quarter second to eight seconds; a connection that held for a while
// starts the next series from the shortest wait again, while one that keeps
// failing at once (a compositor that sends garbage each time) is tried ever
// less often.
#pragma once

#include <glib.h>

#include <algorithm>
#include <functional>
#include <utility>

class ReconnectBackoff {
 public:
  static constexpr guint kFirstWaitMs = 250;
  static constexpr guint kLongestWaitMs = 8000;
  // A connection that lasted this long counts as having held.
  static constexpr gint64 kHeldUs = 10 * G_USEC_PER_SEC;

  // `try_connect` runs on the default main context at each try and returns
  // true when it connected. It only connects: the watcher tells the focus it
  // then reads from a later turn of the main loop, as at its start.
  explicit ReconnectBackoff(std::function<bool()> try_connect)
      : m_try_connect(std::move(try_connect)) {}
  ~ReconnectBackoff() {
    if (m_timeout) g_source_remove(m_timeout);
  }
  ReconnectBackoff(const ReconnectBackoff&) = delete;
  ReconnectBackoff& operator=(const ReconnectBackoff&) = delete;

  // The connection came up (at the start, or by a try).
  void Connected() { m_connected_at = g_get_monotonic_time(); }

  // The connection was lost: the next try is scheduled.
  void Lost() {
    if (m_timeout) return;
    const bool held = m_connected_at && g_get_monotonic_time() - m_connected_at >= kHeldUs;
    if (held || m_wait_ms == 0) m_wait_ms = kFirstWaitMs;
    m_connected_at = 0;
    Schedule();
  }

 private:
  void Schedule() { m_timeout = g_timeout_add(m_wait_ms, &ReconnectBackoff::OnTimeout, this); }

  static gboolean OnTimeout(gpointer self) {
    auto* backoff = static_cast<ReconnectBackoff*>(self);
    backoff->m_timeout = 0;
    backoff->m_wait_ms = std::min(backoff->m_wait_ms * 2, kLongestWaitMs);
    if (backoff->m_try_connect()) {
      backoff->Connected();
    } else {
      backoff->Schedule();
    }
    return G_SOURCE_REMOVE;
  }

  std::function<bool()> m_try_connect;
  guint m_timeout = 0;
  guint m_wait_ms = 0;
  gint64 m_connected_at = 0;
};
