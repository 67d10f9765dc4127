// Where the threads of music and screen lighting hand the keys' colours for
// the lighting page's picture: they never touch the picture themselves.
#pragma once

#include <vector>

#include "QorUI/types.h"
#include "device/light_commands.h"

class KeyColourSink {
 public:
  virtual ~KeyColourSink() = default;
  // Any thread: the keys' colours of the latest stream frame.
  virtual void ShowKeyColours(const std::vector<KeyColour>& keys) = 0;
  // Any thread: every key of the picture in one colour.
  virtual void ShowAllKeys(COLORREF colour) = 0;
  // Any thread: whether the sound server delivers the sound being played.
  virtual void ShowSoundAvailable(bool available) = 0;
};
