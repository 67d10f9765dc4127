// The home page's controls and the model-chosen step.
#include "pages/home/home_page.h"

#include "QorUI/device_controls.h"
#include "QorUI/panel.h"
#include "QorUI/static_controls.h"
#include "language/language_text.h"
#include "language/program_texts.h"
#include "pages/home/home_ids.h"
#include "state/job_code.h"
#include "state/shared_state.h"

namespace {

// Language text numbers of the status line; LabelStatus picks one from m_connected.
constexpr int kTextConnected = 60;
constexpr int kTextNotConnected = 61;

// ARGB values with alpha in the top byte, all fully opaque.
constexpr ARGB kStatusColour = 0xFFFF0000;
constexpr ARGB kProductColour = 0xFF969696;
constexpr ARGB kWhite = 0xFFFFFFFF;
constexpr ARGB kNoticeColour = 0xFFFFC040;

// The status line and the list share a column 372 wide, centred on the window.
constexpr int kColumnWidth = 372;

// Null when the factory made nothing or a control of another class; every caller checks the
// pointer before using it.
template <typename T>
T* Create(MTabLayout& layout, const char* class_name, UINT id, const char* title = "") {
  return dynamic_cast<T*>(layout.CreateControl(class_name, id, CRect(), title));
}

}  // namespace

HomePage::HomePage(PageRequests& requests, const SharedState& state, WorkerJobSink& jobs)
    : m_requests(requests), m_state(state), m_jobs(jobs) {}

// Each control is optional: a missing one is skipped here and by every later method.
void HomePage::Build(MTabLayout& layout) {
  m_status = Create<MText>(layout, "MText", kCtrlStatusText,
                           LoadText(kTextSection, kTextConnected).c_str());
  if (m_status) {
    m_status->SetTextColor(kStatusColour);
    m_status->SetFont(nullptr, 20, FontStyleBold);
    m_status->SetAlignment(kAlignCenter);
    // Shown once the first device scan has told which it is: the window's first frame comes
    // before it, and a status that may be wrong would show there.
    m_status->SetVisible(0);
  }
  m_devices = Create<CDeviceCtrl>(layout, "CDeviceCtrl", kCtrlDeviceList);
  if (m_devices) {
    m_devices->SetImage("img_device_state.png", 2);
    m_devices->SetFont(nullptr, 14, FontStyleBold);
    m_devices->SetTextColor(kWhite);
  }
  m_version = Create<MText>(layout, "MText", kCtrlVersion);
  if (m_version) m_version->SetTextColor(kProductColour);
  m_copyright = Create<MText>(layout, "MText", kCtrlCopyright);
  if (m_copyright) {
    m_copyright->SetTextColor(kProductColour);
    m_copyright->SetAlignment(kAlignCenter);
  }
  m_remapping_notice = Create<MText>(layout, "MText", kCtrlRemappingNotice);
  if (m_remapping_notice) {
    m_remapping_notice->SetTextColor(kNoticeColour);
    m_remapping_notice->SetAlignment(kAlignCenter, kAlignVCenter);
    m_remapping_notice->EnableMultiLine(1);
    m_remapping_notice->EnableVCenter(1);
    m_remapping_notice->SetVisible(0);
  }
  SetProductStrings("", "");
}

// The column's left edge comes from `(w - 360) / 2`; for a client 1000 wide x is 320, so the
// status spans 320 to 692, and the notice reaches 100 further on each side (220 to 792).
void HomePage::Layout(const CRect& client) {
  const int w = client.Width();
  const int h = client.Height();
  const int x = (w - 360) / 2;
  if (m_status) m_status->SetRect(CRect(x, 280, x + kColumnWidth, 318));
  if (m_devices) m_devices->SetRect(CRect(x, 318, x + kColumnWidth, 580));
  if (m_remapping_notice)
    m_remapping_notice->SetRect(CRect(x - 100, 585, x + kColumnWidth + 100, 630));
  // Inside the page (which begins at x 80): a page repaints only its own
  // rectangle when it is shown or hidden.
  if (m_version) m_version->SetRect(CRect(90, h - 40, 250, h - 5));
  if (m_copyright) m_copyright->SetRect(CRect(w / 2 - 350, h - 40, w / 2 + 350, h - 5));
}

bool HomePage::OnNotify(UINT id, UINT code, WPARAM, LPARAM) {
  // Any other notification returns false: the page did not act.
  if (id == kCtrlDeviceList && code == kNotifyPressed) return OnModelChosen();
  return false;
}

int HomePage::ChosenDeviceType() const {
  return m_devices ? m_devices->GetCurDeviceType() : 0;
}

// The device tabs open before the choice is checked, so they open even when no model is chosen
// (then false comes back). Choosing the model the pages already show queues no job.
bool HomePage::OnModelChosen() {
  m_requests.OpenDeviceTabs();
  const int chosen = ChosenDeviceType();
  if (chosen == 0) return false;
  if (chosen != m_state.DeviceType()) m_jobs.EnqueueJob(JobCode::kSwitchModel);
  return true;
}

// Only titles change here; the notice keeps its visibility, so a hidden notice stays hidden.
void HomePage::Relabel() {
  LabelStatus();
  if (m_remapping_notice)
    m_remapping_notice->SetTitle(LoadText(kTextSection, kTextRemappingOff).c_str());
}

// Hiding also empties the title, so nothing remains to relabel or show.
void HomePage::ShowRemappingOff(bool off) {
  if (!m_remapping_notice) return;
  m_remapping_notice->SetTitle(off ? LoadText(kTextSection, kTextRemappingOff).c_str() : "");
  m_remapping_notice->SetVisible(off ? 1 : 0);
}

void HomePage::AddDevice(const std::string& name, int a, int b, int device_type, bool unavailable) {
  if (m_devices) m_devices->AddDevice(name, a, b, device_type, unavailable);
}

// m_connected is kept so that Relabel can print the same status in a new language; the first call
// also makes the status visible.
void HomePage::ShowConnectionStatus(bool connected) {
  m_connected = connected;
  LabelStatus();
  if (m_status) m_status->SetVisible(1);
}

void HomePage::LabelStatus() {
  if (m_status)
    m_status->SetTitle(
        LoadText(kTextSection, m_connected ? kTextConnected : kTextNotConnected).c_str());
}

// Called before the SetDevicePresent calls of a scan, so a model that went away no longer shows as
// present.
void HomePage::ResetDeviceStatus() {
  if (m_devices) m_devices->ResetAllState();
}

void HomePage::SetDevicePresent(int device_type) {
  if (m_devices) m_devices->SetDeviceState(device_type, CDeviceCtrl::kConnected);
}

void HomePage::SetProductStrings(const std::string& version, const std::string& copyright) {
  if (m_version) m_version->SetTitle(("Ver: " + version).c_str());
  if (m_copyright) m_copyright->SetTitle(copyright.c_str());
}
