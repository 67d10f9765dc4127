// Queue operations, each under its queue's own lock.
#include "jobs/worker_queues.h"

#include <algorithm>

void JobQueue::Push(JobCode code) {
  std::lock_guard lock(m_jobs_lock);
  m_codes.push_back(code);
}

// The call does not block. An empty queue gives nullopt, and the worker then moves on to its
// stream step and playback.
std::optional<JobCode> JobQueue::PopFront() {
  std::lock_guard lock(m_jobs_lock);
  if (m_codes.empty()) return std::nullopt;
  const JobCode code = m_codes.front();
  m_codes.pop_front();
  return code;
}

// Push keeps duplicates, but this linear scan reports a code queued twice the same as one queued
// once.
bool JobQueue::Contains(JobCode code) const {
  std::lock_guard lock(m_jobs_lock);
  return std::find(m_codes.begin(), m_codes.end(), code) != m_codes.end();
}

bool JobQueue::Empty() const {
  std::lock_guard lock(m_jobs_lock);
  return m_codes.empty();
}

void PlaybackQueue::Push(PlaybackItem item) {
  std::lock_guard lock(m_playback_lock);
  m_items.push_back(std::move(item));
}

std::optional<PlaybackItem> PlaybackQueue::PopFront() {
  std::lock_guard lock(m_playback_lock);
  if (m_items.empty()) return std::nullopt;
  // The front item is moved out before pop_front, so the text is not copied.
  PlaybackItem item = std::move(m_items.front());
  m_items.pop_front();
  return item;
}

bool PlaybackQueue::Empty() const {
  std::lock_guard lock(m_playback_lock);
  return m_items.empty();
}
