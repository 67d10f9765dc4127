// Picture decoding with GdkPixbuf into premultiplied ARGB32 canvases.
#include "QorUI/image.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstring>
#include <tuple>

#include "QorUI/render.h"
#include "framework/canvas_impl.h"

namespace {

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

std::unique_ptr<Image> ImageFromPixbuf(GdkPixbuf* pixbuf) {
  if (!pixbuf) return nullptr;
  Canvas pixels = CanvasFromPixbuf(pixbuf);
  g_object_unref(pixbuf);
  if (pixels.IsNull()) return nullptr;
  return std::make_unique<Image>(std::move(pixels));
}

bool SamePicture(GdkPixbuf* a, GdkPixbuf* b) {
  if (!a || !b || gdk_pixbuf_get_byte_length(a) != gdk_pixbuf_get_byte_length(b)) return false;
  return std::memcmp(gdk_pixbuf_read_pixels(a), gdk_pixbuf_read_pixels(b),
                     gdk_pixbuf_get_byte_length(a)) == 0;
}

}  // namespace

bool Image::SliceKey::operator<(const SliceKey& o) const {
  auto tie = [](const SliceKey& k) {
    return std::tie(k.src.left, k.src.top, k.src.right, k.src.bottom, k.size.cx, k.size.cy,
                    k.borders.left, k.borders.top, k.borders.right, k.borders.bottom);
  };
  return tie(*this) < tie(o);
}

const Canvas* Image::Sliced(const CRect& src, CSize size, const CRect& borders) const {
  // Renderings are kept for control-sized pieces only, and only so many:
  // a window redraws a few frames at a few sizes.
  constexpr int kLargestKept = 400 * 100;
  constexpr std::size_t kKept = 64;
  if (size.cx <= 0 || size.cy <= 0 || size.cx * size.cy > kLargestKept) return nullptr;
  const SliceKey key{src, size, borders};
  if (auto it = m_slices.find(key); it != m_slices.end()) return &it->second;
  if (m_slices.size() >= kKept) m_slices.clear();
  Canvas made(size.cx, size.cy);
  if (made.IsNull()) return nullptr;
  MRender::SliceInto(made, *this, made.Bounds(), src, borders);
  return &m_slices.emplace(key, std::move(made)).first->second;
}

std::unique_ptr<Image> Image::LoadFromFile(const std::string& path) {
  if (path.empty()) return nullptr;
  gchar* data = nullptr;
  gsize size = 0;
  if (!g_file_get_contents(path.c_str(), &data, &size, nullptr)) return nullptr;
  std::unique_ptr<Image> image = LoadFromMemory(data, size);
  g_free(data);
  return image;
}

std::unique_ptr<Image> Image::LoadFromMemory(const void* data, std::size_t size) {
  if (!data || size == 0) return nullptr;
  // A PNG (every skin image) goes straight to its loader; anything else is
  // recognised by its content.
  static const guchar kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const bool png = size >= sizeof kPngSignature &&
                   std::memcmp(data, kPngSignature, sizeof kPngSignature) == 0;
  GdkPixbufLoader* loader =
      png ? gdk_pixbuf_loader_new_with_type("png", nullptr) : gdk_pixbuf_loader_new();
  if (!loader) return nullptr;
  GdkPixbuf* pixbuf = nullptr;
  if (gdk_pixbuf_loader_write(loader, static_cast<const guchar*>(data), size, nullptr) &&
      gdk_pixbuf_loader_close(loader, nullptr)) {
    pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
    if (pixbuf) g_object_ref(pixbuf);
  } else {
    gdk_pixbuf_loader_close(loader, nullptr);
  }
  g_object_unref(loader);
  return ImageFromPixbuf(pixbuf);
}

std::vector<Image::Frame> Image::LoadFramesFromFile(const std::string& path) {
  std::vector<Frame> frames;
  GdkPixbufAnimation* anim = gdk_pixbuf_animation_new_from_file(path.c_str(), nullptr);
  if (!anim) return frames;
  if (gdk_pixbuf_animation_is_static_image(anim)) {
    GdkPixbuf* still = gdk_pixbuf_animation_get_static_image(anim);
    if (still) frames.push_back({ImageFromPixbuf(static_cast<GdkPixbuf*>(g_object_ref(still))), 0});
    g_object_unref(anim);
    return frames;
  }
  // Steps a private clock through the animation once: a frame delay of -1
  // (show forever) ends it, and so does coming back to the first frame's
  // picture (the loader reuses one pixbuf, so pictures are compared).
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  GTimeVal clock{0, 0};
  GdkPixbufAnimationIter* iter = gdk_pixbuf_animation_get_iter(anim, &clock);
  GdkPixbuf* first = gdk_pixbuf_copy(gdk_pixbuf_animation_iter_get_pixbuf(iter));
  for (int i = 0; i < 1000; ++i) {
    const int delay = gdk_pixbuf_animation_iter_get_delay_time(iter);
    GdkPixbuf* pb = gdk_pixbuf_animation_iter_get_pixbuf(iter);
    if (!pb || (i > 0 && SamePicture(pb, first))) break;
    frames.push_back({ImageFromPixbuf(gdk_pixbuf_copy(pb)), std::max(delay, 0)});
    if (delay < 0) break;
    g_time_val_add(&clock, static_cast<glong>(std::max(delay, 1)) * 1000);
    gdk_pixbuf_animation_iter_advance(iter, &clock);
  }
  G_GNUC_END_IGNORE_DEPRECATIONS
  g_object_unref(first);
  g_object_unref(iter);
  g_object_unref(anim);
  std::erase_if(frames, [](const Frame& f) { return !f.image; });
  return frames;
}
