// The key page (profiles, the keyboard picture and the function picker).
// Its controls and handlers are not built yet: the main window shows it as
// an empty panel and every notification routed here stays unhandled.
#pragma once

#include "keys/key_page_jobs.h"
#include "page/page.h"

class KeyPage final : public Page, public KeyPageJobs {
 public:
  void Build(MTabLayout&) override {}
  void Layout(const CRect&) override {}
  bool OnNotify(UINT, UINT, WPARAM, LPARAM) override { return false; }
  void Reload() override {}
  void Relabel() override {}

  void ReloadProfileList() override {}
};
