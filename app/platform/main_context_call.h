// Running a call on the thread of the GLib main context and waiting for its answer, for GTK and
// GDK state that only that thread may touch. The request lives in a shared block: a caller that
// gave up waiting leaves it to the main context to finish and free.
#pragma once

#include <glib.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>

namespace main_context {

inline constexpr std::chrono::seconds kAnswerWait{2};

template <typename T>
struct Request {
  std::function<T()> work;
  std::promise<T> answer;
};

template <typename T>
gboolean RunRequest(gpointer data) {
  auto* holder = static_cast<std::shared_ptr<Request<T>>*>(data);
  (*holder)->answer.set_value((*holder)->work());
  delete holder;
  return G_SOURCE_REMOVE;
}

// The answer of `work`, or none when the main context did not give it in time. On the main
// context's own thread `work` runs at once.
template <typename T>
std::optional<T> Call(std::function<T()> work) {
  if (g_main_context_is_owner(g_main_context_default())) return work();
  auto request = std::make_shared<Request<T>>();
  request->work = std::move(work);
  std::future<T> answer = request->answer.get_future();
  g_main_context_invoke(nullptr, RunRequest<T>, new std::shared_ptr<Request<T>>(request));
  if (answer.wait_for(kAnswerWait) != std::future_status::ready) return std::nullopt;
  return answer.get();
}

}  // namespace main_context
