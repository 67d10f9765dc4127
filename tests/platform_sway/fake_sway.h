// A compositor speaking sway's IPC on a Unix socket in a temporary folder: it
// answers subscriptions and tree requests from a thread of its own, and the
// test sends window events (or any bytes) to the subscribed connection.
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "platform/sway_ipc.h"
#include "platform/unique_fd.h"
#include "support/temp_dir.h"

class FakeSway {
 public:
  // Listens at `path`, by default in a folder of its own; a compositor that
  // restarts listens where the one before did.
  explicit FakeSway(std::string path = {})
      : m_path(path.empty() ? m_dir.File("sway-ipc.sock") : std::move(path)) {
    ::unlink(m_path.c_str());
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, m_path.c_str(), sizeof address.sun_path - 1);
    m_listener = UniqueFd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    ::bind(m_listener.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::listen(m_listener.Get(), 8);
    int ends[2] = {-1, -1};
    if (::pipe(ends) == 0) {
      m_wake_read = UniqueFd(ends[0]);
      m_wake_write = UniqueFd(ends[1]);
    }
    m_thread = std::thread([this] { Serve(); });
  }
  ~FakeSway() {
    m_wake_write.Close();
    m_thread.join();
  }
  FakeSway(const FakeSway&) = delete;
  FakeSway& operator=(const FakeSway&) = delete;

  const std::string& path() const { return m_path; }

  void SetTree(std::string tree) {
    std::lock_guard lock(m_state_lock);
    m_tree = std::move(tree);
  }

  // Sends to the subscribed connection, once there is one (5 s at most).
  bool SendRaw(const std::string& bytes) {
    std::unique_lock lock(m_state_lock);
    if (!m_subscribed.wait_for(lock, std::chrono::seconds(5), [this] { return m_events >= 0; })) {
      return false;
    }
    return sway_ipc::WriteAll(m_events, bytes);
  }
  bool SendEvent(const std::string& json) {
    return SendRaw(sway_ipc::Encode(sway_ipc::kWindowEvent, json));
  }
  // Hangs up on the watcher's event connection.
  void CloseEvents() {
    std::unique_lock lock(m_state_lock);
    m_subscribed.wait_for(lock, std::chrono::seconds(5), [this] { return m_events >= 0; });
    if (m_events >= 0) ::shutdown(m_events, SHUT_RDWR);
  }

 private:
  void Serve() {
    std::map<int, std::pair<UniqueFd, sway_ipc::Reader>> clients;
    for (;;) {
      std::vector<pollfd> fds{{m_wake_read.Get(), POLLIN, 0}, {m_listener.Get(), POLLIN, 0}};
      for (const auto& [fd, client] : clients) fds.push_back({fd, POLLIN, 0});
      if (::poll(fds.data(), fds.size(), -1) < 0) continue;
      if (fds[0].revents) break;
      if (fds[1].revents & POLLIN) {
        UniqueFd client(::accept4(m_listener.Get(), nullptr, nullptr, SOCK_CLOEXEC));
        const int fd = client.Get();
        if (fd >= 0)
          clients.emplace(fd, std::make_pair(std::move(client), sway_ipc::Reader(1 << 20)));
      }
      for (std::size_t i = 2; i < fds.size(); ++i) {
        if (!fds[i].revents) continue;
        auto& [fd, reader] = clients.at(fds[i].fd);
        char chunk[4096];
        const ssize_t got = ::recv(fd.Get(), chunk, sizeof chunk, 0);
        if (got <= 0) {
          Forget(fd.Get());
          clients.erase(fds[i].fd);
          continue;
        }
        reader.Append(chunk, static_cast<std::size_t>(got));
        while (std::optional<sway_ipc::Message> message = reader.Next()) Answer(fd.Get(), *message);
      }
    }
    for (const auto& [fd, client] : clients) Forget(fd);
  }

  void Answer(int fd, const sway_ipc::Message& message) {
    std::lock_guard lock(m_state_lock);
    if (message.type == sway_ipc::kSubscribe) {
      sway_ipc::WriteAll(fd, sway_ipc::Encode(message.type, R"({"success":true})"));
      m_events = fd;
      m_subscribed.notify_all();
    } else if (message.type == sway_ipc::kGetTree) {
      sway_ipc::WriteAll(fd, sway_ipc::Encode(message.type, m_tree));
    }
  }

  void Forget(int fd) {
    std::lock_guard lock(m_state_lock);
    if (m_events == fd) m_events = -1;
  }

  TempDir m_dir;
  std::string m_path;
  UniqueFd m_listener;
  UniqueFd m_wake_read;
  UniqueFd m_wake_write;
  std::mutex m_state_lock;  // guards the tree and the subscribed connection
  std::condition_variable m_subscribed;
  std::string m_tree = "{}";
  int m_events = -1;
  std::thread m_thread;
};
