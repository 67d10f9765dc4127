// The desktop portal's screen cast handshake (org.freedesktop.portal.ScreenCast)
// on the session bus: a session, one monitor that the user picks (or that an
// earlier run's restore token brings back without asking), and the PipeWire
// remote that carries its frames. Every call is asynchronous on a main context
// of its own, turned by Dispatch(), so a user who takes time to answer never
// blocks the thread that asked; the session is closed when the object goes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/unique_fd.h"

// Where the desktop's leave to share the screen is kept between runs. A token
// serves once: each start that the desktop allows hands out the next one.
struct ScreenShareGrant {
  std::function<std::string()> load;
  std::function<void(const std::string& token)> keep;  // empty: forget it
};

class PortalScreenCast {
 public:
  enum class State {
    kStarting,     // reaching the portal, making the session
    kAsking,       // the desktop asks the user (or restores the earlier choice)
    kReady,        // the stream is chosen: TakeRemote() and Node() tell where
    kRefused,      // the user cancelled, or the desktop refused
    kUnavailable,  // no session bus, no portal, or no screen cast behind it
    kClosed,       // the desktop closed the session after it was ready
  };

  static std::unique_ptr<PortalScreenCast> Start(ScreenShareGrant grant);
  ~PortalScreenCast();
  PortalScreenCast(const PortalScreenCast&) = delete;
  PortalScreenCast& operator=(const PortalScreenCast&) = delete;

  // Handles what arrived since the last call, without waiting.
  void Dispatch();
  State GetState() const { return m_state; }
  // The PipeWire remote, once (kReady); the caller owns it from then on.
  UniqueFd TakeRemote() { return std::move(m_remote); }
  std::uint32_t Node() const { return m_node; }

 private:
  struct Calls;
  explicit PortalScreenCast(ScreenShareGrant grant);

  ScreenShareGrant m_grant;
  State m_state = State::kStarting;
  UniqueFd m_remote;
  std::uint32_t m_node = 0;
  std::unique_ptr<Calls> m_calls;
};
