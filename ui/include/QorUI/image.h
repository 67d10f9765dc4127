// Decoded pictures (PNG, GIF, anything GdkPixbuf reads), kept in the canvas
// format so that drawing them is a plain copy. A PNG file's size is known
// from its header at once and its pixels are decoded at their first use: the
// pictures of a page never shown are never decoded, nor held decoded.
#pragma once

#include <cstddef>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "QorUI/canvas.h"

class Image {
 public:
  explicit Image(Canvas pixels)
      : m_size(pixels.Width(), pixels.Height()), m_pixels(std::move(pixels)) {}
  // A PNG picture of `size` whose pixels are decoded from `png` when first used.
  Image(CSize size, std::vector<unsigned char> png);
  ~Image();
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  // Null when the file is missing or not a picture.
  static std::unique_ptr<Image> LoadFromFile(const std::string& path);
  static std::unique_ptr<Image> LoadFromMemory(const void* data, std::size_t size);

  struct Frame {
    std::unique_ptr<Image> image;
    int delay_ms = 0;
  };
  // Every frame of an animation (one frame for a still picture); empty on failure.
  static std::vector<Frame> LoadFramesFromFile(const std::string& path);

  int Width() const { return m_size.cx; }
  int Height() const { return m_size.cy; }
  // Null when the picture turned out broken. UI thread only.
  const Canvas& Pixels() const;
  // Starts decoding the pixels on a thread of their own, for a picture about to
  // be shown; Pixels() then waits for them. UI thread only.
  void DecodeAhead() const;
  // Whether the picture is as large as a window's background, whose decoding
  // would hold up the window's first paint.
  bool WorthDecodingAhead() const { return long{m_size.cx} * m_size.cy >= 512L * 512; }
  // Whether the pixels are being decoded ahead and not taken yet.
  bool DecodingAhead() const { return m_decoding.valid(); }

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
  CSize m_size;
  mutable Canvas m_pixels;
  mutable std::vector<unsigned char> m_png;  // until the pixels are decoded
  // Declared after m_png, which it reads: it is waited for before m_png goes.
  mutable std::future<Canvas> m_decoding;
  mutable std::map<SliceKey, Canvas> m_slices;
};
