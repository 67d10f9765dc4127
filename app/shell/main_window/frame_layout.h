// Where the frame's controls sit in a client area of W × H: the borders, the
// caption band with its buttons and indicators, the page layouts and the tab
// strip with its settings item pinned to the bottom.
#pragma once

#include "QorUI/types.h"

// The rectangle of a frame control or page layout (ids 30 to 54) for
// `client`; empty for other ids.
CRect FrameControlRect(UINT id, const CRect& client);

// The settings item keeps its place at the bottom of the strip whatever the
// strip's height: its item rectangle with the top and bottom moved there.
CRect PinnedSettingsItemRect(const CRect& item, const CRect& strip);
