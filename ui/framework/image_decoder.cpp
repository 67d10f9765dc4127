// Decoding pictures into canvases.
#include "framework/image_decoder.h"

#include <cstring>

#include "framework/canvas_impl.h"

namespace {

const unsigned char kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Pictures larger than this are decoded where they are loaded.
constexpr int kLargestSide = 8192;

bool IsPng(const void* data, std::size_t size) {
  return size >= sizeof kPngSignature &&
         std::memcmp(data, kPngSignature, sizeof kPngSignature) == 0;
}

// Premultiplied ARGB32 rows from 8-bit RGB or RGBA pixbuf rows. Opaque and
// clear pixels, nearly all of a skin, skip the multiplications.
void ConvertRow(const guchar* in, std::uint32_t* out, int width, bool alpha) {
  if (!alpha) {
    for (int x = 0; x < width; ++x, in += 3)
      out[x] = 0xFF000000u | (unsigned{in[0]} << 16) | (unsigned{in[1]} << 8) | in[2];
    return;
  }
  for (int x = 0; x < width; ++x, in += 4) {
    const unsigned a = in[3];
    if (a == 255) {
      out[x] = 0xFF000000u | (unsigned{in[0]} << 16) | (unsigned{in[1]} << 8) | in[2];
    } else if (a == 0) {
      out[x] = 0;
    } else {
      auto pre = [a](unsigned v) { return (v * a + 127) / 255; };
      out[x] = (a << 24) | (pre(in[0]) << 16) | (pre(in[1]) << 8) | pre(in[2]);
    }
  }
}

}  // namespace

Canvas CanvasFromPixbuf(GdkPixbuf* pixbuf) {
  const int w = gdk_pixbuf_get_width(pixbuf);
  const int h = gdk_pixbuf_get_height(pixbuf);
  const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
  if (gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 ||
      gdk_pixbuf_get_n_channels(pixbuf) != (alpha ? 4 : 3))
    return Canvas();
  Canvas canvas(w, h);
  cairo_surface_t* s = SurfaceOf(canvas);
  if (!s) return Canvas();
  cairo_surface_flush(s);
  unsigned char* dst = cairo_image_surface_get_data(s);
  const int dst_stride = cairo_image_surface_get_stride(s);
  const guchar* src = gdk_pixbuf_read_pixels(pixbuf);
  const int src_stride = gdk_pixbuf_get_rowstride(pixbuf);
  for (int y = 0; y < h; ++y)
    ConvertRow(src + y * src_stride, reinterpret_cast<std::uint32_t*>(dst + y * dst_stride), w,
               alpha);
  cairo_surface_mark_dirty(s);
  return canvas;
}

Canvas DecodePicture(const void* data, std::size_t size) {
  if (!data || size == 0) return Canvas();
  // A PNG (every skin image) goes straight to its loader; anything else is
  // recognised by its content.
  GdkPixbufLoader* loader =
      IsPng(data, size) ? gdk_pixbuf_loader_new_with_type("png", nullptr) : gdk_pixbuf_loader_new();
  if (!loader) return Canvas();
  GdkPixbuf* pixbuf = nullptr;
  if (gdk_pixbuf_loader_write(loader, static_cast<const guchar*>(data), size, nullptr) &&
      gdk_pixbuf_loader_close(loader, nullptr)) {
    pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
  } else {
    gdk_pixbuf_loader_close(loader, nullptr);
  }
  Canvas pixels = pixbuf ? CanvasFromPixbuf(pixbuf) : Canvas();
  g_object_unref(loader);
  return pixels;
}

std::optional<CSize> PngSize(const void* data, std::size_t size) {
  // The signature, then the IHDR chunk: length, type, width and height.
  if (!IsPng(data, size) || size < 24) return std::nullopt;
  const auto* p = static_cast<const unsigned char*>(data);
  if (std::memcmp(p + 12, "IHDR", 4) != 0) return std::nullopt;
  auto be32 = [](const unsigned char* b) {
    return (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) |
           b[3];
  };
  const std::uint32_t w = be32(p + 16), h = be32(p + 20);
  if (w == 0 || h == 0 || w > kLargestSide || h > kLargestSide) return std::nullopt;
  return CSize(static_cast<int>(w), static_cast<int>(h));
}
