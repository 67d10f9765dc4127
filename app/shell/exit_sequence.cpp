// Running the exit sequence.
#include "shell/exit_sequence.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

ExitSequence::ExitSequence()
    : m_ender([](int exit_code) {
        std::cout.flush();
        std::cerr.flush();
        // Null flushes every C output stream; std::_Exit itself flushes nothing.
        std::fflush(nullptr);
        std::_Exit(exit_code);
      }) {}

void ExitSequence::Run() {
  // The flag is never cleared, since the ender does not return.
  if (m_running) return;
  m_running = true;
  for (const Step& step : m_steps) step();
  m_ender(0);
}
