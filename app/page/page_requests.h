// What a page may ask of the main window: changes of the frame and of other
// pages, which no page makes itself (pages never reach one another).
#pragma once

class PageRequests {
 public:
  // Every text of the window again in the current language (after the
  // language changes).
  virtual void RelabelAll() = 0;
  // The tab strip and its backgrounds shown, with the key page selected when
  // the model family has one (a model was chosen on the home page).
  virtual void OpenDeviceTabs() = 0;

 protected:
  ~PageRequests() = default;
};
