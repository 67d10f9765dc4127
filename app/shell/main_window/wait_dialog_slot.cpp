// Opening and closing the wait dialog.
#include "shell/main_window/wait_dialog_slot.h"

#include "shell/dialogs/wait_dlg.h"
#include "shell/main_window/ui_thread.h"

WaitDialogSlot::WaitDialogSlot(UiThread& ui) : m_ui(ui) {}

WaitDialogSlot::~WaitDialogSlot() = default;

void WaitDialogSlot::Open(MWindow& owner) {
  CloseNow();
  auto dialog = std::make_shared<WaitDlg>();
  m_dialog = dialog;
  if (!dialog->CreateOver(owner)) return;
  m_open = true;
  dialog->ShowModal(SW_SHOW);
  if (m_dialog == dialog) m_open = false;
}

bool WaitDialogSlot::RequestClose() {
  const bool open = m_open.load();
  m_ui.Post([this] { CloseNow(); });
  return open;
}

void WaitDialogSlot::CloseNow() {
  if (m_dialog && m_dialog->GetSafeHwnd()) m_dialog->DoOK();
  m_open = false;
}
