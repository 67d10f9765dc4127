// The listeners of a session: the views that redraw when one of its values changed. A listener
// that goes away during a notice (a dialog closing) is not told from then on.
#pragma once

#include <algorithm>
#include <vector>

template <typename Listener>
class Listeners {
 public:
  void Add(Listener& listener) { m_listeners.push_back(&listener); }
  void Remove(Listener& listener) { std::erase(m_listeners, &listener); }

  // Calls `tell` once for each listener.
  template <typename Tell>
  void Each(const Tell& tell) {
    const std::vector<Listener*> telling = m_listeners;
    for (Listener* listener : telling) {
      if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end())
        tell(*listener);
    }
  }

 private:
  std::vector<Listener*> m_listeners;
};
