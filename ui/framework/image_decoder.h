// Picture decoding with GdkPixbuf into premultiplied ARGB32 canvases; a PNG's
// size from its header alone.
#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstddef>
#include <optional>

#include "QorUI/canvas.h"

// The canvas of an 8-bit RGB or RGBA pixbuf; null for other layouts.
Canvas CanvasFromPixbuf(GdkPixbuf* pixbuf);
// Any picture GdkPixbuf reads (PNG without guessing); null when it cannot.
Canvas DecodePicture(const void* data, std::size_t size);
// Width and height from a PNG's header; none when the bytes are no PNG.
std::optional<CSize> PngSize(const void* data, std::size_t size);
