// A compositor's two IPC sockets as Hyprland lays them out under a folder:
// the request socket answered on a thread of its own (the watcher asks
// synchronously on the main thread), the event socket written by the test.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/unique_fd.h"

class FakeHyprland {
 public:
  // Listens in `<folder>/hypr/<signature>/`.
  FakeHyprland(const std::string& folder, const std::string& signature);
  ~FakeHyprland();
  FakeHyprland(const FakeHyprland&) = delete;
  FakeHyprland& operator=(const FakeHyprland&) = delete;

  bool listening() const { return m_requests_listener && m_events_listener; }

  // What a request is answered with; a request without an answer (none
  // given, or nullopt) is held open unanswered until the client gives up.
  void Answer(const std::string& request, std::optional<std::string> answer);

  // Takes the watcher's connection to the event socket.
  bool AcceptEvents();
  bool Send(std::string_view bytes);
  void CloseEvents() { m_events.Close(); }

 private:
  void Serve();

  UniqueFd m_requests_listener;
  UniqueFd m_events_listener;
  UniqueFd m_events;
  std::mutex m_answers_lock;
  std::map<std::string, std::string> m_answers;
  std::thread m_server;
};
