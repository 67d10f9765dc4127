// Frame rectangles. The controls the frame places itself (logo, page title
// and icon, battery, connection icon and the caption line) sit in the
// caption band: logo over the tab strip's column, the page icon and title
// where the pages begin, battery and connection icon left of the window
// buttons, which they share a centre line with.
#include "shell/main_window/frame_layout.h"

#include "shell/main_window/frame_ids.h"

namespace {

constexpr int kCaptionBottom = 50;   // caption band (1, 1, W - 1, 50)
constexpr int kPageLeft = 80;        // pages begin right of the tab strip
constexpr int kButtonCentreY = 35;   // the window buttons span y 20 to 50
constexpr int kCaptionCentreY = 25;  // the caption text spans y 10 to 40
constexpr int kIconSize = 32;        // logo and page icons

// Pinned item: top 106 and bottom 36 pixels above the strip's bottom.
constexpr int kPinnedTop = 106;
constexpr int kPinnedBottom = 36;

CRect Centred(int left, int centre_y, int width, int height) {
  const int top = centre_y - height / 2;
  return CRect(left, top, left + width, top + height);
}

}  // namespace

CRect FrameControlRect(UINT id, const CRect& client) {
  const int w = client.Width();
  const int h = client.Height();
  switch (id) {
    case kCtrlBackground:
      return CRect(0, 0, w, h);
    case kCtrlBorderLeft:
      return CRect(0, 0, 1, h);
    case kCtrlBorderRight:
      return CRect(w - 1, 0, w, h);
    case kCtrlBorderTop:
      return CRect(0, 0, w, 1);
    case kCtrlBorderBottom:
      return CRect(0, h - 1, w, h);
    case kCtrlCaptionLine:
      // Beneath the opaque caption band in z-order, so it shows right under
      // it: a lit edge while a keyboard is chosen.
      return CRect(1, kCaptionBottom, w - 1, kCaptionBottom + 2);
    case kCtrlCaptionBand:
      return CRect(1, 1, w - 1, kCaptionBottom);
    case kCtrlLogo:
      return Centred((kPageLeft - kIconSize) / 2, kCaptionCentreY, kIconSize, kIconSize);
    case kCtrlCaptionText:
      return CRect(w / 2 - 150, 10, w / 2 + 150, 40);
    case kCtrlPageIcon:
      return Centred(kPageLeft + 12, kCaptionCentreY, kIconSize, kIconSize);
    case kCtrlPageTitle:
      // Left of the caption text, which it must never reach.
      return CRect(kPageLeft + 12 + kIconSize + 10, 5, w / 2 - 160, 45);
    case kCtrlBattery:
      // Frame 40 wide, then the charging mark 5 pixels on, 12 wide.
      return Centred(w - 250, kButtonCentreY, 57, 18);
    case kCtrlConnectionIcon:
      return Centred(w - 186, kButtonCentreY, 24, 24);
    case kCtrlClose:
      return CRect(w - 50, 20, w - 20, 50);
    case kCtrlMinimise:
      return CRect(w - 100, 20, w - 70, 50);
    case kCtrlWebSite:
      return CRect(w - 150, 20, w - 120, 50);
    case kPageHome:
    case kPageKeys:
    case kPageLighting:
    case kPageMacros:
    case kPageSettings:
      return CRect(kPageLeft, kCaptionBottom, w - 1, h - 1);
    case kCtrlTabStripBack:
      return CRect(1, kCaptionBottom, 76, h - 1);
    case kCtrlTabStrip:
      return CRect(1, 60, 79, h - 10);
    default:
      return CRect();
  }
}

CRect PinnedSettingsItemRect(const CRect& item, const CRect& strip) {
  return CRect(item.left, strip.bottom - kPinnedTop, item.right, strip.bottom - kPinnedBottom);
}
