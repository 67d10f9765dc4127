// The contract between the main window and each of its pages. The window builds every page into
// the page layout its tab shows, lays the pages out on every resize, hands each page the
// notifications and window messages its routing table says the page owns, and asks the pages to
// relabel. A page redraws itself from its session when the session tells it of a change.
#pragma once

#include "QorUI/types.h"

class KeyboardPicture;
class MTabLayout;

class Page {
 public:
  virtual ~Page() = default;

  // Creates the page's controls inside `layout`. Page controls use window
  // coordinates, like the layout itself.
  virtual void Build(MTabLayout& layout) = 0;
  // Places the controls for a client area of `client`.
  virtual void Layout(const CRect& client) = 0;
  // A notification of a control the page owns; true when the page acted.
  virtual bool OnNotify(UINT id, UINT code, WPARAM wParam, LPARAM lParam) = 0;
  // A window message the routing table gives the page (a menu's command); true when it acted.
  virtual bool OnWindowMessage(UINT, WPARAM, LPARAM) { return false; }
  // Every text the page shows, again from the language file.
  virtual void Relabel() = 0;
  // The keyboard picture a layout load sizes, places and fills with the model's keys; null
  // for a page without one.
  virtual KeyboardPicture* Picture() { return nullptr; }
};
