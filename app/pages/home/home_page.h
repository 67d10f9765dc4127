// The home page: whether a keyboard is connected, the configured models with
// the connected ones listed first (choosing one opens its pages), and the
// program's version and copyright.
#pragma once

#include <string>

#include "page/page.h"
#include "page/page_requests.h"
#include "pages/home/device_list_sink.h"

class CDeviceCtrl;
class MText;
class SharedState;
class WorkerJobSink;

class HomePage final : public Page, public DeviceListSink {
 public:
  HomePage(PageRequests& requests, const SharedState& state, WorkerJobSink& jobs);

  void Build(MTabLayout& layout) override;
  void Layout(const CRect& client) override;
  bool OnNotify(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;
  void Relabel() override;

  // One configured model, in configuration order.
  void AddDevice(const std::string& name, int a, int b, int device_type, bool unavailable) override;

  // The status line for a connected keyboard or for none; hidden until first called.
  void ShowConnectionStatus(bool connected);
  // No model shown as present / the models of a device type present.
  void ResetDeviceStatus();
  void SetDevicePresent(int device_type);
  // The device type of the model chosen in the list; 0 for none.
  int ChosenDeviceType() const;
  void SetProductStrings(const std::string& version, const std::string& copyright);
  // Says below the list that key remapping and macros are off (the program could not make its
  // virtual keyboard), or says nothing.
  void ShowRemappingOff(bool off);

 private:
  // The model chosen in the list: its pages open, and a model other than the
  // one the pages show asks the worker to switch.
  bool OnModelChosen();
  // Text 60 or 61, as the last status shown says.
  void LabelStatus();

  PageRequests& m_requests;
  const SharedState& m_state;
  WorkerJobSink& m_jobs;
  MText* m_status = nullptr;
  CDeviceCtrl* m_devices = nullptr;
  MText* m_version = nullptr;
  MText* m_copyright = nullptr;
  MText* m_remapping_notice = nullptr;
  bool m_connected = false;
};
