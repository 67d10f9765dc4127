// EventLoop over GLib's default main context, so that the GTK windows added
// later share it and keep every watch registered here. Each callback lives
// on the heap and is freed by GLib's destroy notification, which GLib
// defers while the callback runs, so a callback may end its own watch.
#include "platform/event_loop.h"

#include <glib-unix.h>
#include <glib.h>

#include <csignal>
#include <set>
#include <vector>

namespace {

class GlibEventLoop;

// One source's callback and the loop that keeps count of its live sources.
struct Callback {
  GlibEventLoop* loop;
  std::function<void()> call;
  guint id = 0;
};

// The two sources of a watch with a deadline; freed once both are gone.
struct DeadlineWatch {
  GlibEventLoop* loop;
  std::function<bool()> on_readable;
  std::function<void()> on_deadline;
  guint fd_source = 0;
  guint timeout_source = 0;
  int live_sources = 2;
};

class GlibEventLoop : public EventLoop {
 public:
  GlibEventLoop() : m_loop(g_main_loop_new(nullptr, FALSE)) {}
  ~GlibEventLoop() override {
    // Removing a source runs its destroy notification, which forgets it.
    const std::set<guint> live = m_sources;
    for (guint id : live) {
      if (m_sources.count(id)) g_source_remove(id);
    }
    g_main_loop_unref(m_loop);
  }

  WatchId WatchReadable(int fd, std::function<void()> on_readable) override {
    auto* callback = new Callback{this, std::move(on_readable)};
    callback->id = g_unix_fd_add_full(G_PRIORITY_DEFAULT, fd, G_IO_IN, &GlibEventLoop::OnFd,
                                      callback, &GlibEventLoop::Forget);
    m_sources.insert(callback->id);
    return callback->id;
  }

  void RemoveWatch(WatchId id) override {
    if (m_sources.count(id)) g_source_remove(id);
  }

  void WatchReadableUntil(int fd, std::chrono::milliseconds deadline,
                          std::function<bool()> on_readable,
                          std::function<void()> on_deadline) override {
    auto* watch = new DeadlineWatch{this, std::move(on_readable), std::move(on_deadline)};
    watch->fd_source =
        g_unix_fd_add_full(G_PRIORITY_DEFAULT, fd, G_IO_IN, &GlibEventLoop::OnDeadlineFd, watch,
                           &GlibEventLoop::ForgetFdSource);
    watch->timeout_source =
        g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(deadline.count()),
                           &GlibEventLoop::OnDeadline, watch, &GlibEventLoop::ForgetTimeoutSource);
    m_sources.insert(watch->fd_source);
    m_sources.insert(watch->timeout_source);
  }

  void OnTerminationSignal(std::function<void()> handler) override {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
      auto* callback = new Callback{this, handler};
      callback->id = g_unix_signal_add_full(G_PRIORITY_DEFAULT, signal, &GlibEventLoop::OnSignal,
                                            callback, &GlibEventLoop::Forget);
      m_sources.insert(callback->id);
    }
  }

  void Run() override { g_main_loop_run(m_loop); }
  void Quit() override { g_main_loop_quit(m_loop); }

 private:
  static gboolean OnFd(gint, GIOCondition, gpointer data) {
    static_cast<Callback*>(data)->call();
    return G_SOURCE_CONTINUE;
  }
  static gboolean OnSignal(gpointer data) {
    static_cast<Callback*>(data)->call();
    return G_SOURCE_CONTINUE;
  }
  static void Forget(gpointer data) {
    auto* callback = static_cast<Callback*>(data);
    callback->loop->m_sources.erase(callback->id);
    delete callback;
  }

  static gboolean OnDeadlineFd(gint, GIOCondition, gpointer data) {
    auto* watch = static_cast<DeadlineWatch*>(data);
    if (watch->on_readable()) return G_SOURCE_CONTINUE;
    if (watch->timeout_source) g_source_remove(watch->timeout_source);
    return G_SOURCE_REMOVE;
  }
  static gboolean OnDeadline(gpointer data) {
    auto* watch = static_cast<DeadlineWatch*>(data);
    if (watch->fd_source) g_source_remove(watch->fd_source);
    watch->on_deadline();
    return G_SOURCE_REMOVE;
  }
  static void ForgetFdSource(gpointer data) {
    auto* watch = static_cast<DeadlineWatch*>(data);
    watch->loop->m_sources.erase(watch->fd_source);
    watch->fd_source = 0;
    Release(watch);
  }
  static void ForgetTimeoutSource(gpointer data) {
    auto* watch = static_cast<DeadlineWatch*>(data);
    watch->loop->m_sources.erase(watch->timeout_source);
    watch->timeout_source = 0;
    Release(watch);
  }
  static void Release(DeadlineWatch* watch) {
    if (--watch->live_sources == 0) delete watch;
  }

  GMainLoop* m_loop;
  // Sources of this loop that GLib still holds.
  std::set<guint> m_sources;
};

}  // namespace

std::unique_ptr<EventLoop> CreateMainEventLoop() {
  return std::make_unique<GlibEventLoop>();
}
