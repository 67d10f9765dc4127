// The lighting page (light modes, per-key colours and music lighting). Its
// controls and handlers are not built yet: the main window shows it as an
// empty panel and every notification routed here stays unhandled.
#pragma once

#include "page/page.h"

class LightPage final : public Page {
 public:
  void Build(MTabLayout&) override {}
  void Layout(const CRect&) override {}
  bool OnNotify(UINT, UINT, WPARAM, LPARAM) override { return false; }
  void Reload() override {}
  void Relabel() override {}
};
