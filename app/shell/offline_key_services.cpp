// The offline key page's stand-ins.
#include "shell/offline_key_services.h"

#include <condition_variable>
#include <mutex>

#include "keys/key_page_jobs.h"
#include "keys/keyboard_layout_loader.h"
#include "language/current_language.h"
#include "platform/environment.h"
#include "shell/configuration.h"
#include "shell/main_window/keyboard_dlg.h"
#include "shell/offline_window.h"

namespace {

// A keyboard with no keys: the filter's table goes nowhere, and the monitor
// waits for nothing until it is stopped. It counts as one node read, so a
// recording shown in a picture runs.
class NoKeyboard final : public KeyEventSource {
 public:
  void SetKeyboards(const std::vector<UsbId>&) override {}
  void SetKeyboardInterface(const std::string&) override {}
  NodeAccess CheckAccess() override { return NodeAccess::kNoKeyboard; }
  void SetKeyTable(const std::vector<int>&) override {}
  void SetCaptureAll(bool) override {}
  int Start() override { return 1; }
  void Stop() override {}
  WaitResult Wait(std::vector<FilteredKey>&) override {
    std::unique_lock lock(m_interrupt_lock);
    m_interrupted.wait(lock, [this] { return m_interrupt; });
    m_interrupt = false;
    return WaitResult::kInterrupted;
  }
  void Interrupt() override {
    std::lock_guard lock(m_interrupt_lock);
    m_interrupt = true;
    m_interrupted.notify_all();
  }

 private:
  // Guards m_interrupt.
  std::mutex m_interrupt_lock;
  std::condition_variable m_interrupted;
  bool m_interrupt = false;
};

}  // namespace

OfflineKeyServices::OfflineKeyServices(SharedState& state)
    : m_state(state),
      m_vhidev([] { return std::unique_ptr<VirtualHidDevice>(); }),
      m_filter(std::make_unique<NoKeyboard>(), m_vhidev),
      m_services{m_store, state, m_filter, *this, *this, *this, *this, *this} {}

OfflineKeyServices::~OfflineKeyServices() {
  m_filter.StopAndClear();
  m_store.Close();
}

void OfflineKeyServices::LoadModel(KeyboardDlg& dlg, const std::vector<KeyboardModel>& models,
                                   const std::string& data_dir) {
  WindowPictures pictures(dlg);
  KeyboardLayoutLoader loader(m_store, pictures, m_state, GetModuleDirectory(), data_dir,
                              CurrentLanguage());
  KeyboardLayout layout;
  loader.LoadLayout(kStartupDeviceType, models, layout);
  dlg.KeyJobs().ReloadProfileList();
}
