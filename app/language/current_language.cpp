// The process-wide program language.
#include "language/current_language.h"

#include <atomic>

namespace {
// English until SetCurrentLanguage is first called.
std::atomic<int> g_current_language{kLanguageEnglish};
}

int CurrentLanguage() {
  // Relaxed order is enough, because only this one value is shared and no other data is published
  // through it.
  return g_current_language.load(std::memory_order_relaxed);
}

void SetCurrentLanguage(int language) {
  g_current_language.store(language, std::memory_order_relaxed);
}
