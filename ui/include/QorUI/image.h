// Decoded pictures (PNG, GIF, anything GdkPixbuf reads), kept in the canvas
// format so that drawing them is a plain copy.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "QorUI/canvas.h"

class Image {
 public:
  explicit Image(Canvas pixels) : m_pixels(std::move(pixels)) {}

  // Null when the file is missing or not a picture.
  static std::unique_ptr<Image> LoadFromFile(const std::string& path);
  static std::unique_ptr<Image> LoadFromMemory(const void* data, std::size_t size);

  struct Frame {
    std::unique_ptr<Image> image;
    int delay_ms = 0;
  };
  // Every frame of an animation (one frame for a still picture); empty on failure.
  static std::vector<Frame> LoadFramesFromFile(const std::string& path);

  int Width() const { return m_pixels.Width(); }
  int Height() const { return m_pixels.Height(); }
  const Canvas& Pixels() const { return m_pixels; }

  // The part `src` of the picture nine-sliced to `size` with the given border
  // widths (left, top, right, bottom; all 0 stretches it). A control redrawn
  // with the same frame at the same size gets the rendering made the first
  // time; null when the size is too large to keep. UI thread only.
  const Canvas* Sliced(const CRect& src, CSize size, const CRect& borders) const;

 private:
  struct SliceKey {
    CRect src;
    CSize size;
    CRect borders;
    bool operator<(const SliceKey& o) const;
  };
  Canvas m_pixels;
  mutable std::map<SliceKey, Canvas> m_slices;
};
