// Decoding through a GdkPixbuf loader fed by hand: its "size-prepared" signal
// tells the picture's size from its header, so the scale is set before any
// pixel is decoded, and a size of 0 ends a picture that is too large there.
#include "platform/icon_decoder.h"

#include <fcntl.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <string_view>
#include <utility>

#include "platform/unique_fd.h"

namespace {

// The formats whose loaders read the size before they make the picture; the
// icon theme rules name PNG and SVG (and XPM, which is left out).
constexpr std::array<std::string_view, 3> kFormats = {"png", "jpeg", "svg"};

struct Fitting {
  int size = 0;
  bool prepared = false;  // the size was read from the header
  bool refused = false;
};

// Until the header has told the size the loader gets small pieces: a loader decodes all it is
// given in one go, even after it was told to stop.
constexpr std::size_t kHeaderPiece = 64;
constexpr std::size_t kPiece = 64 * 1024;

void OnSizePrepared(GdkPixbufLoader* loader, int width, int height, gpointer data) {
  auto* fitting = static_cast<Fitting*>(data);
  fitting->prepared = true;
  GdkPixbufFormat* format = gdk_pixbuf_loader_get_format(loader);
  gchar* name = format ? gdk_pixbuf_format_get_name(format) : nullptr;
  const bool known =
      name && std::find(kFormats.begin(), kFormats.end(), std::string_view(name)) != kFormats.end();
  g_free(name);
  const bool scalable = format && gdk_pixbuf_format_is_scalable(format);
  if (!known || width <= 0 || height <= 0 ||
      (!scalable && (width > kMaxIconSourceSide || height > kMaxIconSourceSide))) {
    fitting->refused = true;
    gdk_pixbuf_loader_set_size(loader, 0, 0);
    return;
  }
  const double scale = std::min(static_cast<double>(fitting->size) / width,
                                static_cast<double>(fitting->size) / height);
  gdk_pixbuf_loader_set_size(loader, std::max(1, static_cast<int>(std::lround(width * scale))),
                             std::max(1, static_cast<int>(std::lround(height * scale))));
}

ArgbIcon ToArgb(GdkPixbuf* image) {
  ArgbIcon icon;
  if (gdk_pixbuf_get_colorspace(image) != GDK_COLORSPACE_RGB ||
      gdk_pixbuf_get_bits_per_sample(image) != 8) {
    return icon;
  }
  const int width = gdk_pixbuf_get_width(image);
  const int height = gdk_pixbuf_get_height(image);
  const int stride = gdk_pixbuf_get_rowstride(image);
  const int channels = gdk_pixbuf_get_n_channels(image);
  const bool alpha = gdk_pixbuf_get_has_alpha(image);
  const guchar* pixels = gdk_pixbuf_read_pixels(image);
  icon.argb.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const guchar* p = pixels + static_cast<std::ptrdiff_t>(y) * stride + x * channels;
      const std::uint32_t a = alpha ? p[3] : 0xFF;
      icon.argb.push_back(a << 24 | std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2]);
    }
  }
  icon.width = width;
  icon.height = height;
  return icon;
}

// A loader for the file that begins with `head`. A loader of unknown type first gathers a
// kilobyte to tell the format by, and then decodes all of it even when the picture is refused;
// for a PNG of 30,000 x 30,000 one-bit pixels that kilobyte is 30 ms of work. PNG and JPEG are
// told by their first bytes here instead; SVG, which may begin with any XML, is left to GdkPixbuf.
GdkPixbufLoader* NewLoader(std::string_view head) {
  const char* type = head.starts_with("\x89PNG\r\n\x1a\n") ? "png"
                     : head.starts_with("\xFF\xD8\xFF")    ? "jpeg"
                                                           : nullptr;
  GdkPixbufLoader* loader = type ? gdk_pixbuf_loader_new_with_type(type, nullptr) : nullptr;
  return loader ? loader : gdk_pixbuf_loader_new();
}

// Hands one icon to the main context's thread, unless the decoder is gone.
struct Delivery {
  std::function<void()> deliver;
};

gboolean Deliver(gpointer data) {
  static_cast<Delivery*>(data)->deliver();
  return G_SOURCE_REMOVE;
}

void FreeDelivery(gpointer data) {
  delete static_cast<Delivery*>(data);
}

}  // namespace

ArgbIcon DecodeIconFile(const std::string& path, int size) {
  // Non-blocking, so that a FIFO named as an icon cannot hold the thread.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  struct stat st {};
  if (!fd || size <= 0 || ::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<unsigned long long>(st.st_size) > kMaxIconFileBytes) {
    return {};
  }
  std::vector<guchar> buffer(kPiece);
  GdkPixbufLoader* loader = nullptr;
  Fitting fitting;
  fitting.size = size;
  std::size_t total = 0;
  bool fed = true;
  for (;;) {
    const ssize_t n = ::read(fd.Get(), buffer.data(), fitting.prepared ? kPiece : kHeaderPiece);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      fed = n == 0;
      break;
    }
    if (!loader) {
      loader =
          NewLoader({reinterpret_cast<const char*>(buffer.data()), static_cast<std::size_t>(n)});
      g_signal_connect(loader, "size-prepared", G_CALLBACK(OnSizePrepared), &fitting);
    }
    total += static_cast<std::size_t>(n);
    if (total > kMaxIconFileBytes ||
        !gdk_pixbuf_loader_write(loader, buffer.data(), static_cast<gsize>(n), nullptr) ||
        fitting.refused) {
      fed = false;
      break;
    }
  }
  if (!loader) return {};
  const bool closed = gdk_pixbuf_loader_close(loader, nullptr);
  ArgbIcon icon;
  GdkPixbuf* image = gdk_pixbuf_loader_get_pixbuf(loader);
  if (fed && closed && !fitting.refused && image) icon = ToArgb(image);
  g_object_unref(loader);
  return icon;
}

IconDecoder::IconDecoder(std::vector<std::string> files, int size, Decoded decoded)
    : m_shared(std::make_shared<Shared>()) {
  m_shared->decoded = std::move(decoded);
  m_thread = std::thread([shared = m_shared, files = std::move(files), size] {
    for (std::size_t i = 0; i < files.size() && !shared->stopped; ++i) {
      if (files[i].empty()) continue;
      ArgbIcon icon = DecodeIconFile(files[i], size);
      if (icon.argb.empty()) continue;
      auto* delivery = new Delivery{[shared, i, icon = std::move(icon)]() mutable {
        if (!shared->stopped) shared->decoded(i, std::move(icon));
      }};
      GSource* source = g_idle_source_new();
      g_source_set_callback(source, Deliver, delivery, FreeDelivery);
      // Attached to the default context, never run here: whoever turns that context gets it.
      g_source_attach(source, nullptr);
      g_source_unref(source);
    }
  });
}

IconDecoder::~IconDecoder() {
  m_shared->stopped = true;
  m_thread.join();
}
