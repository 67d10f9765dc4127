// The macro page (the macro list, the record editor and recording). Its
// controls and handlers are not built yet: the main window shows it as an
// empty panel and every notification routed here stays unhandled.
#pragma once

#include "macros/macro_page_jobs.h"
#include "page/page.h"

class MacroPage final : public Page, public MacroPageJobs {
 public:
  void Build(MTabLayout&) override {}
  void Layout(const CRect&) override {}
  bool OnNotify(UINT, UINT, WPARAM, LPARAM) override { return false; }
  void Reload() override {}
  void Relabel() override {}

  void ReloadMacroList() override {}
};
