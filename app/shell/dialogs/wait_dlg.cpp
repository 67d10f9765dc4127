// The wait dialog's window and its animation.
#include "shell/dialogs/wait_dlg.h"

#include "QorUI/static_controls.h"

namespace {
constexpr COLORREF kBackColour = 0x333333;
constexpr UINT kAnimationPeriodMs = 10;
}  // namespace

bool WaitDlg::CreateOver(MWindow& owner) {
  const CRect main = owner.GetWindowRect();
  // Centres the 102-pixel square on the owner: an owner 800 wide at left 100 gives 100 + (800 -
  // 102) / 2 = 449.
  const int left = main.left + (main.Width() - kSize) / 2;
  const int top = main.top + (main.Height() - kSize) / 2;
  const DWORD style = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  return Create(owner.GetSafeHwnd(), kTitle, style, WS_EX_TOOLWINDOW,
                CRect(left, top, left + kSize, top + kSize)) != 0;
}

int WaitDlg::OnInitDialog() {
  MDialog::OnInitDialog();
  SetBackColor(kBackColour, kBackColour);
  // The 10 ms window timer is what drives the animation.
  SetMTimer(kAnimationPeriodMs);
  EnableWndDrag(1);
  return 1;
}

void WaitDlg::InitUI(CRect) {
  SetLayeredWindow(1);
  auto* loading = dynamic_cast<CGifPicture*>(
      CreateControl("CGifPicture", kCtrlAnimation, CRect(1, 1, 101, 101)));
  if (!loading) return;
  loading->SetImage("loading.gif", 1);
  loading->SetRunState(1, 0);
  // Registering the control on the timer is what makes it advance; without this it would stay on
  // its first frame.
  GetPaintManager().AddMTimer(loading);
}
