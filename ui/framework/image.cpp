// Image: pictures loaded from files or memory (PNG pixels decoded at their
// first use), their animation frames, and kept nine-slice renderings.
#include "QorUI/image.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstring>
#include <system_error>
#include <tuple>

#include "QorUI/render.h"
#include "framework/image_decoder.h"

namespace {

// Takes ownership of one pixbuf reference and drops it whether or not the conversion works.
// Callers therefore pass a reference of their own: a copy or an extra g_object_ref.
std::unique_ptr<Image> ImageFromPixbuf(GdkPixbuf* pixbuf) {
  if (!pixbuf) return nullptr;
  Canvas pixels = CanvasFromPixbuf(pixbuf);
  g_object_unref(pixbuf);
  if (pixels.IsNull()) return nullptr;
  return std::make_unique<Image>(std::move(pixels));
}

bool SamePicture(GdkPixbuf* a, GdkPixbuf* b) {
  // Pictures of different byte length, or a null pixbuf, count as different; otherwise the raw
  // pixel bytes are compared.
  if (!a || !b || gdk_pixbuf_get_byte_length(a) != gdk_pixbuf_get_byte_length(b)) return false;
  return std::memcmp(gdk_pixbuf_read_pixels(a), gdk_pixbuf_read_pixels(b),
                     gdk_pixbuf_get_byte_length(a)) == 0;
}

}  // namespace

// A PNG is kept encoded, with its size read from the header; Pixels() decodes it later.
Image::Image(CSize size, std::vector<unsigned char> png) : m_size(size), m_png(std::move(png)) {}

void Image::DecodeAhead() const {
  // Does nothing once the picture is decoded (m_png is then empty) or while a decode is running.
  // If no thread can be started, the picture stays encoded.
  if (m_png.empty() || m_decoding.valid()) return;
  try {
    m_decoding = std::async(std::launch::async,
                            [this] { return DecodePicture(m_png.data(), m_png.size()); });
  } catch (const std::system_error&) {
    // Without a thread the picture is decoded at its first use.
  }
}

// Destroying m_decoding waits for a running std::async decode to finish.
Image::~Image() = default;

// The first call either joins the background decode or decodes in place. Either way the encoded
// bytes are then released, and later calls return the kept canvas. A failed decode leaves a null
// canvas and is not tried again.
const Canvas& Image::Pixels() const {
  if (m_decoding.valid()) {
    m_pixels = m_decoding.get();
    m_png = {};
  } else if (!m_png.empty()) {
    m_pixels = DecodePicture(m_png.data(), m_png.size());
    m_png = {};
  }
  return m_pixels;
}

bool Image::SliceKey::operator<(const SliceKey& o) const {
  auto tie = [](const SliceKey& k) {
    return std::tie(k.src.left, k.src.top, k.src.right, k.src.bottom, k.size.cx, k.size.cy,
                    k.borders.left, k.borders.top, k.borders.right, k.borders.bottom);
  };
  // Compares all ten coordinates lexicographically, so keys that differ in any field are separate
  // map entries.
  return tie(*this) < tie(o);
}

const Canvas* Image::Sliced(const CRect& src, CSize size, const CRect& borders) const {
  // Renderings are kept for control-sized pieces only, and only so many:
  // a window redraws a few frames at a few sizes.
  constexpr int kLargestKept = 400 * 100;
  constexpr std::size_t kKept = 64;
  // Empty or oversized targets return null and keep nothing: 300 by 200 is 60000 pixels, over the
  // 40000 limit. Once 64 renderings are kept, the whole cache is cleared, so a returned pointer
  // lasts only until a later call clears it.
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
  // The whole file is read with GLib. The buffer can be freed afterwards because LoadFromMemory
  // either copies the PNG bytes or decodes everything else at once.
  if (!g_file_get_contents(path.c_str(), &data, &size, nullptr)) return nullptr;
  std::unique_ptr<Image> image = LoadFromMemory(data, size);
  g_free(data);
  return image;
}

std::unique_ptr<Image> Image::LoadFromMemory(const void* data, std::size_t size) {
  if (!data || size == 0) return nullptr;
  // Only PNGs whose header gives a size within the decoder's side limit stay encoded; everything
  // else is decoded now.
  if (const std::optional<CSize> png = PngSize(data, size)) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    return std::make_unique<Image>(*png, std::vector<unsigned char>(bytes, bytes + size));
  }
  Canvas pixels = DecodePicture(data, size);
  if (pixels.IsNull()) return nullptr;
  return std::make_unique<Image>(std::move(pixels));
}

std::vector<Image::Frame> Image::LoadFramesFromFile(const std::string& path) {
  std::vector<Frame> frames;
  GdkPixbufAnimation* anim = gdk_pixbuf_animation_new_from_file(path.c_str(), nullptr);
  if (!anim) return frames;
  if (gdk_pixbuf_animation_is_static_image(anim)) {
    GdkPixbuf* still = gdk_pixbuf_animation_get_static_image(anim);
    // The static image belongs to the animation, so the extra reference balances the unref inside
    // ImageFromPixbuf.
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
  // This is a copy because the iterator may overwrite the pixbuf it hands out.
  GdkPixbuf* first = gdk_pixbuf_copy(gdk_pixbuf_animation_iter_get_pixbuf(iter));
  // At most 1000 frames are read.
  for (int i = 0; i < 1000; ++i) {
    const int delay = gdk_pixbuf_animation_iter_get_delay_time(iter);
    GdkPixbuf* pb = gdk_pixbuf_animation_iter_get_pixbuf(iter);
    if (!pb || (i > 0 && SamePicture(pb, first))) break;
    // A negative delay is stored as 0.
    frames.push_back({ImageFromPixbuf(gdk_pixbuf_copy(pb)), std::max(delay, 0)});
    if (delay < 0) break;
    // The clock moves on by the delay in microseconds: 100 ms becomes 100000. A delay of 0 still
    // moves it by 1 ms, so the iterator can advance.
    g_time_val_add(&clock, static_cast<glong>(std::max(delay, 1)) * 1000);
    gdk_pixbuf_animation_iter_advance(iter, &clock);
  }
  G_GNUC_END_IGNORE_DEPRECATIONS
  g_object_unref(first);
  g_object_unref(iter);
  g_object_unref(anim);
  // Frames whose conversion failed are dropped, so fewer frames than were stepped through can come
  // back.
  std::erase_if(frames, [](const Frame& f) { return !f.image; });
  return frames;
}
