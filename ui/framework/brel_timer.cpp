// BrelTimer: periodic host timers owned by an object, with the class-wide
// list that maps a timer id back to its owner.
#include "QorUI/brel_timer.h"

#include <algorithm>

#include "QorUI/host.h"

namespace {
// Every live BrelTimer object (UI thread only).
std::vector<BrelTimer*>& LiveTimers() {
  // Every constructed BrelTimer adds itself here and its destructor takes it out again, so
  // GetZynTimer can scan all live objects to find the owner of a timer id.
  static std::vector<BrelTimer*> live;
  return live;
}
// Timer ids are the objects' own, unique in the process (UI thread only).
UINT NextTimerId() {
  // Counting starts from 0 and increments before returning, so the first id is 1. That leaves 0
  // free for SetTimer to report failure.
  static UINT last = 0;
  return ++last;
}
}  // namespace

BrelTimer::BrelTimer() {
  LiveTimers().push_back(this);
}

BrelTimer::~BrelTimer() {
  // The host timers are removed before the object leaves the live list, because each host callback
  // captures this.
  KillTimer();
  std::erase(LiveTimers(), this);
}

BrelTimer::Entry* BrelTimer::Find(UINT id) {
  auto it = std::find_if(m_timers.begin(), m_timers.end(), [id](auto& e) { return e.id == id; });
  return it == m_timers.end() ? nullptr : &*it;
}

bool BrelTimer::Start(Entry& entry) {
  Host* host = Host::Current();
  if (!host) return false;
  const UINT id = entry.id;
  // The callback captures the id rather than the entry, because m_timers can reallocate. Fire
  // looks the entry up again on each tick. A host_id of 0 means the host refused the timer;
  // elsewhere it marks a paused timer.
  entry.host_id = host->AddTimer(entry.period_ms, [this, id] { Fire(id); });
  return entry.host_id != 0;
}

UINT BrelTimer::SetTimer(UINT period_ms, const std::string& name, int application) {
  // The period is raised to at least 1 ms, so a request for 0 runs every 1 ms. host_id stays 0
  // until Start sets it.
  Entry entry{NextTimerId(), name, application, std::max(period_ms, 1u), 0};
  // The entry is stored only once the host has accepted it. On failure it is dropped and 0 is
  // returned.
  if (!Start(entry)) return 0;
  m_timers.push_back(entry);
  return entry.id;
}

void BrelTimer::Fire(UINT id) {
  const Entry* e = Find(id);
  if (!e) return;
  const bool application = e->application != 0;
  // The flag and the name are copied before any handler runs. The first OnMTimer may kill this
  // timer and erase the entry that e points to.
  const std::string name = e->name;
  OnMTimer(id);
  if (application) OnMTimer(id, name);
}

void BrelTimer::PauseTimer(UINT id) {
  Entry* e = Find(id);
  // Pausing keeps the entry and only clears host_id, so ResumeTimer can restart the same id with
  // the same period.
  if (!e || !e->host_id) return;
  if (Host* host = Host::Current()) host->RemoveTimer(e->host_id);
  e->host_id = 0;
}

void BrelTimer::ResumeTimer(UINT id) {
  Entry* e = Find(id);
  if (e && !e->host_id) Start(*e);
}

bool BrelTimer::IsTimerPaused(UINT id) const {
  // A paused timer is one whose host_id is 0. An unknown id reports as not paused.
  for (const Entry& e : m_timers)
    if (e.id == id) return e.host_id == 0;
  return false;
}

int BrelTimer::KillTimer(UINT id) {
  auto it = std::find_if(m_timers.begin(), m_timers.end(), [id](auto& e) { return e.id == id; });
  if (it != m_timers.end()) {
    if (Host* host = Host::Current(); host && it->host_id) host->RemoveTimer(it->host_id);
    m_timers.erase(it);
  }
  // Returns how many timers this object still holds, whether or not the id was found.
  return static_cast<int>(m_timers.size());
}

int BrelTimer::KillTimer(const std::string& name) {
  auto it =
      std::find_if(m_timers.begin(), m_timers.end(), [&name](auto& e) { return e.name == name; });
  // Only the first entry with the name is killed. Names are not unique, so a repeated name needs
  // repeated calls.
  if (it != m_timers.end()) return KillTimer(it->id);
  return static_cast<int>(m_timers.size());
}

void BrelTimer::KillTimer() {
  while (!m_timers.empty()) KillTimer(m_timers.back().id);
}

std::string BrelTimer::GetTimerName(UINT id) const {
  for (const Entry& e : m_timers)
    if (e.id == id) return e.name;
  return std::string();
}

int BrelTimer::IsAppTimer(UINT id) const {
  for (const Entry& e : m_timers)
    if (e.id == id) return e.application;
  return 0;
}

// This is a membership check only, so a paused timer still counts as running.
int BrelTimer::GetTimerIsRun(UINT id) const {
  return std::any_of(m_timers.begin(), m_timers.end(), [id](auto& e) { return e.id == id; });
}

int BrelTimer::GetTimerIsRun(const std::string& name) const {
  return std::any_of(m_timers.begin(), m_timers.end(), [&](auto& e) { return e.name == name; });
}

// Ids are unique in the process, so at most one live object can match.
BrelTimer* BrelTimer::GetZynTimer(UINT id) {
  for (BrelTimer* t : LiveTimers())
    if (t->GetTimerIsRun(id)) return t;
  return nullptr;
}
