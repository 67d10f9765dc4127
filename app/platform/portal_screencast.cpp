// The handshake as a chain of requests: each portal method answers at once
// with a request object, and that object's Response signal later carries the
// result (0 granted, 1 cancelled by the user, 2 refused otherwise); the next
// method is called from that signal's handler. The signal is subscribed to
// before the call, on the path the portal derives from our name and token, so
// an answer that comes quickly is not missed.
#include "platform/portal_screencast.h"

#include <gio/gio.h>
#include <gio/gunixfdlist.h>

#include <atomic>
#include <string>

namespace {

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kScreenCast = "org.freedesktop.portal.ScreenCast";
constexpr const char* kRequest = "org.freedesktop.portal.Request";
constexpr const char* kSession = "org.freedesktop.portal.Session";
constexpr const char* kNotAllowed = "org.freedesktop.portal.Error.NotAllowed";

constexpr guint32 kResponseGranted = 0;
constexpr guint32 kSourceMonitor = 1;
constexpr guint32 kPersistUntilRevoked = 2;
// Restore tokens and persist modes came with this version of the interface.
constexpr guint32 kFirstPersistingVersion = 4;
// How long a closing object waits for its cancelled calls to come back.
constexpr guint kDrainMilliseconds = 1000;

// Calls and subscriptions made in its scope answer on `context`.
class ContextScope {
 public:
  // Pushing makes `m_context` the thread-default context, so async calls and signal subscriptions
  // made inside the scope deliver their callbacks only when that context is iterated, not on the
  // caller's own loop; the pop in the destructor must happen on the same thread.
  explicit ContextScope(GMainContext* context) : m_context(context) {
    g_main_context_push_thread_default(m_context);
  }
  ~ContextScope() { g_main_context_pop_thread_default(m_context); }
  ContextScope(const ContextScope&) = delete;
  ContextScope& operator=(const ContextScope&) = delete;

 private:
  GMainContext* m_context;
};

// Owning wrappers, so replies and errors are freed on every early return in the callbacks below.
struct VariantUnref {
  void operator()(GVariant* v) const { g_variant_unref(v); }
};
using VariantPtr = std::unique_ptr<GVariant, VariantUnref>;

struct ErrorFree {
  void operator()(GError* e) const { g_error_free(e); }
};
using ErrorPtr = std::unique_ptr<GError, ErrorFree>;

// Handle tokens name request and session objects; unique within the process.
std::string NewToken() {
  // Static and atomic, so tokens stay distinct across every PortalScreenCast in the process;
  // successive calls give the suffixes 1, 2, 3 and so on.
  static std::atomic<unsigned> next{0};
  return "tervane" + std::to_string(++next);
}

// The string value `key` of a vardict, as a string or an object path.
std::string LookupString(GVariant* dict, const char* key) {
  // No expected type is given here; the checks below then turn any value that is neither a string
  // nor an object path into an empty result, the same as an absent key.
  VariantPtr value(g_variant_lookup_value(dict, key, nullptr));
  if (!value) return {};
  if (g_variant_is_of_type(value.get(), G_VARIANT_TYPE_STRING) ||
      g_variant_is_of_type(value.get(), G_VARIANT_TYPE_OBJECT_PATH)) {
    return g_variant_get_string(value.get(), nullptr);
  }
  return {};
}

// Only the destructor cancels `cancellable`, so a cancelled reply means this object is going away
// and its handler must touch nothing but `pending`.
bool WasCancelled(const GError* error) {
  return g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
}

}  // namespace

struct PortalScreenCast::Calls {
  using Step = void (Calls::*)(GVariant* results);

  // The context and cancellable belong to this object and are released in the destructor; `owner`
  // outlives it because PortalScreenCast holds it in its last member.
  explicit Calls(PortalScreenCast& owner)
      : owner(owner), context(g_main_context_new()), cancellable(g_cancellable_new()) {}

  // The order matters: subscriptions go first so no Response or Closed handler runs while
  // draining, then the open request and session are closed, then the outstanding calls are
  // cancelled and drained so their callbacks run while `this` is still valid.
  ~Calls() {
    {
      ContextScope scope(context);
      Unsubscribe(response_subscription);
      Unsubscribe(closed_subscription);
      // `awaiting` means a request object is still open on the portal side.
      if (bus && awaiting) CallAndForget(request.c_str(), kRequest, "Close");
      // OnClosed clears `session`, so a session the desktop already closed is not closed again.
      if (bus && !session.empty()) CallAndForget(session.c_str(), kSession, "Close");
      g_cancellable_cancel(cancellable);
      Drain();
      if (bus) g_object_unref(bus);
    }
    // Released outside the scope, once the context is no longer thread-default.
    g_object_unref(cancellable);
    g_main_context_unref(context);
  }

  Calls(const Calls&) = delete;
  Calls& operator=(const Calls&) = delete;

  // Runs once, from Start; without a session bus the state becomes kUnavailable and no call is
  // made.
  void Begin() {
    ContextScope scope(context);
    GError* error = nullptr;
    bus = g_bus_get_sync(G_BUS_TYPE_SESSION, cancellable, &error);
    if (!bus) {
      g_error_free(error);
      Finish(State::kUnavailable);
      return;
    }
    // Request paths spell the unique name without its leading colon and with dots as underscores,
    // so ":1.42" becomes "1_42".
    const char* unique = g_dbus_connection_get_unique_name(bus);
    std::string name = unique ? unique : "";
    if (!name.empty() && name[0] == ':') name.erase(0, 1);
    for (char& c : name) {
      if (c == '.') c = '_';
    }
    sender = name;
    // Each call with a reply callback raises `pending` before it is made, and its callback lowers
    // it first; Drain waits on this count.
    ++pending;
    // A missing or non-uint32 version leaves `version` at 0, which turns off persistence in
    // SelectSources.
    g_dbus_connection_call(bus, kPortal, kPortalPath, "org.freedesktop.DBus.Properties", "Get",
                           g_variant_new("(ss)", kScreenCast, "version"), G_VARIANT_TYPE("(v)"),
                           G_DBUS_CALL_FLAGS_NONE, -1, cancellable, &Calls::OnVersion, this);
  }

  void Dispatch() {
    ContextScope scope(context);
    // Bounded, so a flood of messages cannot hold the caller's thread.
    for (int i = 0; i < 64 && g_main_context_iteration(context, FALSE); ++i) {
    }
  }

  // --- The steps, in order ---------------------------------------------------------------

  static void OnVersion(GObject* source, GAsyncResult* result, gpointer data) {
    // Lowered before the cancellation check, so Drain counts even the replies it ignores.
    auto& self = *static_cast<Calls*>(data);
    --self.pending;
    GError* error = nullptr;
    VariantPtr reply(g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error));
    ErrorPtr owned(error);
    if (WasCancelled(error)) return;
    if (!reply) {
      // No portal on the bus, or none that can cast the screen.
      self.Finish(State::kUnavailable);
      return;
    }
    VariantPtr boxed(g_variant_get_child_value(reply.get(), 0));
    VariantPtr value(g_variant_get_variant(boxed.get()));
    if (g_variant_is_of_type(value.get(), G_VARIANT_TYPE_UINT32))
      self.version = g_variant_get_uint32(value.get());
    self.CreateSession();
  }

  // Two tokens: the first names the request object whose path Ask predicts, the second the
  // session, whose real path comes back in the results as session_handle.
  void CreateSession() {
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    const std::string token = NewToken();
    g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
    g_variant_builder_add(&options, "{sv}", "session_handle_token",
                          g_variant_new_string(NewToken().c_str()));
    Ask("CreateSession", g_variant_new("(a{sv})", &options), token, &Calls::OnSessionCreated);
  }

  void OnSessionCreated(GVariant* results) {
    session = LookupString(results, "session_handle");
    if (session.empty()) {
      Finish(State::kUnavailable);
      return;
    }
    // Closed can come at any later point, including after kReady, so this subscription lasts until
    // Finish or the destructor.
    closed_subscription = g_dbus_connection_signal_subscribe(
        bus, kPortal, kSession, "Closed", session.c_str(), nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
        &Calls::OnClosed, this, nullptr);
    SelectSources();
  }

  void SelectSources() {
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    const std::string token = NewToken();
    g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
    g_variant_builder_add(&options, "{sv}", "types", g_variant_new_uint32(kSourceMonitor));
    g_variant_builder_add(&options, "{sv}", "multiple", g_variant_new_boolean(FALSE));
    // Older portals get neither persist_mode nor restore_token, so the user is asked on every run.
    if (version >= kFirstPersistingVersion) {
      g_variant_builder_add(&options, "{sv}", "persist_mode",
                            g_variant_new_uint32(kPersistUntilRevoked));
      const std::string restore = owner.m_grant.load ? owner.m_grant.load() : std::string();
      // g_variant_new_string needs valid UTF-8; a stored token that is not valid is left out, and
      // the portal asks the user instead.
      if (!restore.empty() && g_utf8_validate(restore.c_str(), -1, nullptr)) {
        g_variant_builder_add(&options, "{sv}", "restore_token",
                              g_variant_new_string(restore.c_str()));
      }
    }
    // The state stays kStarting until here, just before the desktop may show its dialog.
    owner.m_state = State::kAsking;
    Ask("SelectSources", g_variant_new("(oa{sv})", session.c_str(), &options), token,
        &Calls::OnSourcesSelected);
  }

  // Nothing in these results is needed; Start is sent an empty parent window string.
  void OnSourcesSelected(GVariant*) {
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    const std::string token = NewToken();
    g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
    Ask("Start", g_variant_new("(osa{sv})", session.c_str(), "", &options), token,
        &Calls::OnStarted);
  }

  void OnStarted(GVariant* results) {
    // The token given for this run replaces the spent one; none means the
    // desktop keeps no choice, so the next run asks again.
    if (owner.m_grant.keep) owner.m_grant.keep(LookupString(results, "restore_token"));
    // Only the first stream is used; the first field of its tuple is the PipeWire node id. A grant
    // with no streams counts as a refusal.
    VariantPtr streams(g_variant_lookup_value(results, "streams", G_VARIANT_TYPE("a(ua{sv})")));
    if (!streams || g_variant_n_children(streams.get()) == 0) {
      Finish(State::kRefused);
      return;
    }
    VariantPtr first(g_variant_get_child_value(streams.get(), 0));
    VariantPtr node(g_variant_get_child_value(first.get(), 0));
    owner.m_node = g_variant_get_uint32(node.get());
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    // OpenPipeWireRemote replies directly, not through a request object, so it bypasses Ask; its
    // descriptor arrives in a Unix fd list.
    ++pending;
    g_dbus_connection_call_with_unix_fd_list(
        bus, kPortal, kPortalPath, kScreenCast, "OpenPipeWireRemote",
        g_variant_new("(oa{sv})", session.c_str(), &options), G_VARIANT_TYPE("(h)"),
        G_DBUS_CALL_FLAGS_NONE, -1, nullptr, cancellable, &Calls::OnRemote, this);
  }

  static void OnRemote(GObject* source, GAsyncResult* result, gpointer data) {
    auto& self = *static_cast<Calls*>(data);
    --self.pending;
    GError* error = nullptr;
    GUnixFDList* fds = nullptr;
    VariantPtr reply(g_dbus_connection_call_with_unix_fd_list_finish(G_DBUS_CONNECTION(source),
                                                                     &fds, result, &error));
    ErrorPtr owned(error);
    if (WasCancelled(error)) return;
    int fd = -1;
    if (reply && fds) {
      gint32 index = -1;
      g_variant_get(reply.get(), "(h)", &index);
      GError* fd_error = nullptr;
      // The reply's handle is an index into the list; g_unix_fd_list_get returns a duplicate that
      // this code then owns, and unreffing the list afterwards leaves it open.
      fd = g_unix_fd_list_get(fds, index, &fd_error);
      if (fd_error) g_error_free(fd_error);
    }
    if (fds) g_object_unref(fds);
    if (fd < 0) {
      self.Finish(State::kUnavailable);
      return;
    }
    // The remote is stored before the state becomes kReady, so a caller that sees kReady can take
    // it.
    self.owner.m_remote = UniqueFd(fd);
    self.owner.m_state = State::kReady;
  }

  // --- Requests and their answers ------------------------------------------------------

  // Calls `method`, whose request object answers through `next`.
  void Ask(const char* method, GVariant* parameters, const std::string& token, Step next) {
    // The path is predicted from `sender` and the token so Subscribe can listen before the call is
    // made; sender "1_42" and token T give .../request/1_42/T.
    request = "/org/freedesktop/portal/desktop/request/" + sender + "/" + token;
    // `step` is the member OnResponse calls with the results, only on a granted answer.
    step = next;
    Subscribe();
    awaiting = true;
    ++pending;
    g_dbus_connection_call(bus, kPortal, kPortalPath, kScreenCast, method, parameters,
                           G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE, -1, cancellable,
                           &Calls::OnAsked, this);
  }

  void Subscribe() {
    // Only one Response subscription exists at a time; any earlier one is dropped first.
    Unsubscribe(response_subscription);
    response_subscription = g_dbus_connection_signal_subscribe(
        bus, kPortal, kRequest, "Response", request.c_str(), nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
        &Calls::OnResponse, this, nullptr);
  }

  static void OnAsked(GObject* source, GAsyncResult* result, gpointer data) {
    auto& self = *static_cast<Calls*>(data);
    --self.pending;
    GError* error = nullptr;
    VariantPtr reply(g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error));
    ErrorPtr owned(error);
    // With `awaiting` false, Finish already ran or the Response came before this reply; either way
    // the returned path no longer matters.
    if (WasCancelled(error) || !self.awaiting) return;
    if (!reply) {
      GError* e = error;
      // NotAllowed from the portal is a refusal; any other error means there is no usable portal.
      const bool refused = g_dbus_error_is_remote_error(e) &&
                           std::string(g_dbus_error_get_remote_error(e)) == kNotAllowed;
      self.Finish(refused ? State::kRefused : State::kUnavailable);
      return;
    }
    // Portals older than the path convention name another request object.
    const char* path = nullptr;
    g_variant_get(reply.get(), "(&o)", &path);
    // When the portal names a different path, the subscription moves to it.
    if (self.request != path) {
      self.request = path;
      self.Subscribe();
    }
  }

  static void OnResponse(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                         GVariant* parameters, gpointer data) {
    auto& self = *static_cast<Calls*>(data);
    // Duplicate or late signals and malformed bodies are ignored; only the first well-formed
    // answer to a request counts.
    if (!self.awaiting || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ua{sv})"))) return;
    self.awaiting = false;
    Unsubscribe(self.bus, self.response_subscription);
    guint32 response = 0;
    GVariant* results = nullptr;
    g_variant_get(parameters, "(u@a{sv})", &response, &results);
    VariantPtr owned(results);
    if (response != kResponseGranted) {
      // A spent restore token is no use any more.
      if (self.owner.m_grant.keep) self.owner.m_grant.keep({});
      self.Finish(State::kRefused);
      return;
    }
    (self.*self.step)(results);
  }

  static void OnClosed(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                       GVariant*, gpointer data) {
    auto& self = *static_cast<Calls*>(data);
    self.session.clear();  // closed already: nothing to close at the end
    // A session closed before kReady means the desktop ended the handshake, reported as a refusal.
    self.Finish(self.owner.m_state == State::kReady ? State::kClosed : State::kRefused);
  }

  // --- Ending -----------------------------------------------------------------------------

  void Finish(State state) {
    // Finish leaves `bus` and `session` in place, so the destructor still closes the session.
    owner.m_state = state;
    awaiting = false;
    Unsubscribe(response_subscription);
    Unsubscribe(closed_subscription);
  }

  void Unsubscribe(guint& subscription) { Unsubscribe(bus, subscription); }

  static void Unsubscribe(GDBusConnection* bus, guint& subscription) {
    // Zero marks "no subscription", so unsubscribing twice is harmless.
    if (subscription) g_dbus_connection_signal_unsubscribe(bus, subscription);
    subscription = 0;
  }

  void CallAndForget(const char* path, const char* interface, const char* method) {
    // No reply type, cancellable or callback: such calls are not counted in `pending`, and Drain
    // does not wait for them.
    g_dbus_connection_call(bus, kPortal, path, interface, method, nullptr, nullptr,
                           G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
  }

  // The cancelled calls still answer on the context; their handlers must have
  // run before this object goes.
  void Drain() {
    // Drain blocks on the context until every counted call has answered or kDrainMilliseconds
    // pass, whichever is first; the timeout only sets `late`.
    bool late = false;
    GSource* timeout = g_timeout_source_new(kDrainMilliseconds);
    g_source_set_callback(
        timeout,
        [](gpointer flag) {
          *static_cast<bool*>(flag) = true;
          return G_SOURCE_REMOVE;
        },
        &late, nullptr);
    g_source_attach(timeout, context);
    while (pending > 0 && !late) g_main_context_iteration(context, TRUE);
    // The source is destroyed here so its callback can never fire later and write to `late` once
    // this frame is gone.
    g_source_destroy(timeout);
    g_source_unref(timeout);
  }

  PortalScreenCast& owner;
  GMainContext* context;
  GCancellable* cancellable;
  GDBusConnection* bus = nullptr;
  std::string sender;  // our unique name as request paths spell it
  guint32 version = 0;
  std::string session;
  std::string request;  // the request being answered
  bool awaiting = false;
  Step step = nullptr;
  guint response_subscription = 0;
  guint closed_subscription = 0;
  int pending = 0;  // calls whose replies have not arrived
};

// Calls receives a reference to the object under construction; Begin is left to Start, after
// construction is complete.
PortalScreenCast::PortalScreenCast(ScreenShareGrant grant)
    : m_grant(std::move(grant)), m_calls(std::make_unique<Calls>(*this)) {}

// Defined here, where Calls is a complete type, so the unique_ptr can destroy it.
PortalScreenCast::~PortalScreenCast() = default;

std::unique_ptr<PortalScreenCast> PortalScreenCast::Start(ScreenShareGrant grant) {
  // `new` rather than make_unique, because the constructor is private.
  std::unique_ptr<PortalScreenCast> cast(new PortalScreenCast(std::move(grant)));
  cast->m_calls->Begin();
  return cast;
}

// Between Dispatch calls no callback runs, so state changes become visible only after a call here.
void PortalScreenCast::Dispatch() {
  m_calls->Dispatch();
}
