// The lighting page (light modes, per-key colours and music lighting). Its
// controls and handlers are not built yet: the main window shows it as an
// empty panel and every notification routed here stays unhandled.
#pragma once

#include "lighting/light_page_jobs.h"
#include "page/page.h"

class LightPage final : public Page, public LightPageJobs {
 public:
  void Build(MTabLayout&) override {}
  void Layout(const CRect&) override {}
  bool OnNotify(UINT, UINT, WPARAM, LPARAM) override { return false; }
  void Reload() override {}
  void Relabel() override {}

  void StartMusic() override {}
  void ReloadLightList() override {}
  void LoadMusicLayer() override {}
  // The brightness and speed sliders' range of the loaded layout.
  void SetSliderMaxima(int, int) {}
  // The family 2 music level of each capture period (0..128), on the capture thread.
  void OnMusicLevel(int) {}
};
