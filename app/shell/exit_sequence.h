// The exit sequence every way of quitting shares (the close button, the tray menu, the quit
// command from another start, the termination signals, a started update): its steps run in
// order, then the process ends at once.
#pragma once

#include <functional>
#include <vector>

class ExitSequence {
 public:
  using Step = std::function<void()>;
  // Ends the process with the exit code; tests record the call instead.
  using Ender = std::function<void(int exit_code)>;

  // Ends the process with std::_Exit, without joining threads or tearing anything else down.
  ExitSequence();
  explicit ExitSequence(Ender ender) : m_ender(std::move(ender)) {}

  // Steps run in the order they were added.
  void AddStep(Step step) { m_steps.push_back(std::move(step)); }

  // Runs every step, then ends the process with exit code 0. A second call while the first
  // runs (a signal during a step) does nothing.
  void Run();

 private:
  std::vector<Step> m_steps;
  Ender m_ender;
  bool m_running = false;
};
