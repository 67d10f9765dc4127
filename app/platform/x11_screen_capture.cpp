// Screen capture over Xlib: XShmGetImage of the root window into a shared
// segment kept between captures, or XGetImage when the server has no MIT-SHM
// (or refuses it, as over a network). The connection is private to the
// sampling thread, apart from the toolkit's.
//
// With the DAMAGE extension the server tells when anything on the screen was
// drawn since the last capture, so a screen that stands still is not copied
// again: neither the program nor the X server does any work for it. With
// XFIXES too, a capture says where it changed, so that only that part is
// reduced again.
//
// Where the caller allows a reduced screen and the server has RENDER, the
// server scales what changed into a small pixmap (x11_server_scaler.h) and
// only that is read: a 1920 x 1080 screen crosses as 480 x 270.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/Xfixes.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/screen_capture.h"
#include "platform/x11_error_watch.h"
#include "platform/x11_handles.h"
#include "platform/x11_server_scaler.h"

namespace {

struct ImageDestroyer {
  void operator()(XImage* image) const { XDestroyImage(image); }
};
using ImagePtr = std::unique_ptr<XImage, ImageDestroyer>;

// 0x00RRGGBB straight from the image: the usual 24/32-bit TrueColor layout.
bool IsNativeLayout(const XImage& image) {
  return image.bits_per_pixel == 32 && image.red_mask == 0xFF0000 && image.green_mask == 0xFF00 &&
         image.blue_mask == 0xFF && image.byte_order == LSBFirst &&
         std::endian::native == std::endian::little && image.bytes_per_line % 4 == 0;
}

unsigned ScaleToByte(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const unsigned long max = mask >> shift;
  return static_cast<unsigned>(((pixel & mask) >> shift) * 255 / max);
}

class X11ScreenCapture final : public ScreenCapture {
 public:
  X11ScreenCapture(Display* display, X11SharedMemory shm)
      : m_display(display),
        m_screen(DefaultScreen(display)),
        m_root(RootWindow(display, m_screen)),
        m_try_shm(shm == X11SharedMemory::kUseWhenPresent && XShmQueryExtension(display)),
        m_errors(display),
        m_scaler(std::make_unique<X11ServerScaler>(display, m_root)) {
    int event_base = 0;
    int error_base = 0;
    if (XDamageQueryExtension(display, &event_base, &error_base)) {
      m_damage_notify = event_base + XDamageNotify;
      m_damage = XDamageCreate(display, m_root, XDamageReportNonEmpty);
      XSync(display, False);
      if (m_errors.LastError()) m_damage = 0;
    }
    int major = 5, minor = 0;
    if (m_damage && XFixesQueryExtension(display, &event_base, &error_base) &&
        XFixesQueryVersion(display, &major, &minor) && major >= 2) {
      m_parts = XFixesCreateRegion(display, nullptr, 0);
    }
  }

  ~X11ScreenCapture() override {
    if (m_parts) XFixesDestroyRegion(m_display.get(), m_parts);
    if (m_damage) XDamageDestroy(m_display.get(), m_damage);
    DropSharedImage();
    m_plain.reset();
  }

  X11ScreenCapture(const X11ScreenCapture&) = delete;
  X11ScreenCapture& operator=(const X11ScreenCapture&) = delete;

  // Takes the damage notices waiting on the connection; without DAMAGE every
  // moment may have changed something.
  bool MayHaveChanged() override {
    if (!m_damage) return true;
    Display* d = m_display.get();
    while (XPending(d) > 0) {
      XEvent event;
      XNextEvent(d, &event);
      if (event.type == m_damage_notify) m_damaged = true;
    }
    return m_damaged;
  }

  void AllowReduction(int width, int height) override {
    m_least_width = width;
    m_least_height = height;
  }

  std::optional<ScreenPixels> Capture() override {
    // Cleared before the pixels are read, so drawing during the read is reported again.
    std::optional<ScreenArea> damaged = TakeDamage();
    Window root_return;
    int x, y;
    unsigned width, height, border, depth;
    if (!XGetGeometry(m_display.get(), m_root, &root_return, &x, &y, &width, &height, &border,
                      &depth) ||
        width == 0 || height == 0) {
      m_read_width = m_read_height = 0;
      m_last_change.reset();
      return std::nullopt;
    }
    m_source = m_root;
    if (ScaledByServer(width, height)) {
      const ScreenArea all{0, 0, static_cast<int>(width), static_cast<int>(height)};
      const ScreenArea scaled = m_scaler->Scale(damaged && m_scaled_current ? *damaged : all);
      m_scaled_current = true;
      if (damaged) damaged = scaled;
      m_source = m_scaler->Small();
      width = static_cast<unsigned>(m_scaler->Width());
      height = static_cast<unsigned>(m_scaler->Height());
    }
    std::optional<ScreenPixels> pixels;
    if (m_try_shm) pixels = CaptureShared(width, height, damaged);
    if (!pixels) {
      if (XImage* image = CapturePlain(width, height)) pixels = View(*image);
    }
    if (!pixels && m_source != m_root) {
      // The server failed to scale (a pixmap it could not make): the screen is read whole.
      m_scaler.reset();
      m_scaled_current = false;
    }
    if (!pixels) {
      m_read_width = m_read_height = 0;
      m_last_change.reset();
      return std::nullopt;
    }
    // The damage covers what changed since the last read only when that read
    // succeeded at the same size.
    const bool same = m_read_width == pixels->width && m_read_height == pixels->height;
    m_last_change = same ? damaged : std::nullopt;
    m_read_width = pixels->width;
    m_read_height = pixels->height;
    return pixels;
  }

  std::optional<ScreenArea> LastChange() const override { return m_last_change; }

 private:
  // Empties the damage; where it was, when the server can say.
  std::optional<ScreenArea> TakeDamage() {
    if (!m_damage) return std::nullopt;
    m_damaged = false;
    Display* d = m_display.get();
    XDamageSubtract(d, m_damage, None, m_parts);
    if (!m_parts) return std::nullopt;
    int count = 0;
    XRectangle bounds{};
    if (XRectangle* rects = XFixesFetchRegionAndBounds(d, m_parts, &count, &bounds)) XFree(rects);
    if (count == 0) return ScreenArea{};
    return ScreenArea{bounds.x, bounds.y, bounds.x + bounds.width, bounds.y + bounds.height};
  }

  // The server scales the screen when the caller allows it and RENDER is there.
  bool ScaledByServer(unsigned width, unsigned height) {
    if (!m_scaler || m_least_width <= 0 || m_least_height <= 0) return false;
    const std::array<int, 4> wanted{static_cast<int>(width), static_cast<int>(height),
                                    m_least_width, m_least_height};
    if (m_scaler->Ready() && wanted == m_scaled_for) return true;
    m_scaled_current = false;
    m_scaled_for = {};
    m_errors.Clear();
    if (!m_scaler->Prepare(wanted[0], wanted[1], wanted[2], wanted[3])) return false;
    XSync(m_display.get(), False);
    if (m_errors.LastError()) {
      m_scaler.reset();
      return false;
    }
    m_scaled_for = wanted;
    return true;
  }

  // The screen is kept in a frame of its own: once it holds the screen as last
  // read, only the rectangle the damage reached is read again (into the
  // segment) and copied into its place.
  std::optional<ScreenPixels> CaptureShared(unsigned width, unsigned height,
                                            std::optional<ScreenArea> damaged) {
    if (!m_shared || m_shared->width != static_cast<int>(width) ||
        m_shared->height != static_cast<int>(height)) {
      DropSharedImage();
      if (!MakeSharedImage(width, height)) {
        m_try_shm = false;  // refused once, refused for good: use the plain path
        return std::nullopt;
      }
    }
    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    if (!IsNativeLayout(*m_shared)) {
      if (!ReadShared(*m_shared, 0, 0)) return std::nullopt;
      return View(*m_shared);
    }
    ScreenArea read{0, 0, w, h};
    if (damaged && m_frame_current) {
      read.left = std::clamp(damaged->left, 0, w);
      read.top = std::clamp(damaged->top, 0, h);
      read.right = std::clamp(damaged->right, read.left, w);
      read.bottom = std::clamp(damaged->bottom, read.top, h);
    }
    const ScreenPixels frame{m_frame.data(), w, h, w};
    if (read.right == read.left || read.bottom == read.top) return frame;
    XImage part = *m_shared;
    part.width = read.right - read.left;
    part.height = read.bottom - read.top;
    part.bytes_per_line = part.width * 4;
    m_frame_current = false;
    if (!ReadShared(part, read.left, read.top)) return std::nullopt;
    m_frame.resize(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < part.height; ++y) {
      std::memcpy(&m_frame[static_cast<std::size_t>(read.top + y) * w + read.left],
                  part.data + static_cast<std::ptrdiff_t>(y) * part.bytes_per_line,
                  static_cast<std::size_t>(part.bytes_per_line));
    }
    m_frame_current = true;
    return ScreenPixels{m_frame.data(), w, h, w};
  }

  // The server writes the image's rectangle from (x, y) at the start of the segment.
  bool ReadShared(XImage& image, int x, int y) {
    m_errors.Clear();
    return XShmGetImage(m_display.get(), m_source, &image, x, y, AllPlanes) &&
           !m_errors.LastError();
  }

  bool MakeSharedImage(unsigned width, unsigned height) {
    Display* d = m_display.get();
    XImage* image = XShmCreateImage(d, DefaultVisual(d, m_screen), DefaultDepth(d, m_screen),
                                    ZPixmap, nullptr, &m_segment, width, height);
    if (!image) return false;
    m_shared.reset(image);
    m_segment.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * height,
                             IPC_CREAT | 0600);
    if (m_segment.shmid < 0) return DropSharedImage(), false;
    m_segment.shmaddr = image->data = static_cast<char*>(shmat(m_segment.shmid, nullptr, 0));
    // Marked for removal at once: the segment goes away when both sides detach,
    // even if this process dies.
    shmctl(m_segment.shmid, IPC_RMID, nullptr);
    if (m_segment.shmaddr == reinterpret_cast<char*>(-1)) {
      m_segment.shmaddr = image->data = nullptr;
      return DropSharedImage(), false;
    }
    m_segment.readOnly = False;
    m_errors.Clear();
    XShmAttach(d, &m_segment);
    XSync(d, False);
    if (m_errors.LastError()) return DropSharedImage(), false;
    m_attached = true;
    return true;
  }

  void DropSharedImage() {
    m_frame_current = false;
    if (!m_shared) return;
    if (m_attached) {
      XShmDetach(m_display.get(), &m_segment);
      XSync(m_display.get(), False);
      m_attached = false;
    }
    if (m_segment.shmaddr) shmdt(m_segment.shmaddr);
    m_segment.shmaddr = nullptr;
    m_shared->data = nullptr;  // not Xlib's to free
    m_shared.reset();
  }

  XImage* CapturePlain(unsigned width, unsigned height) {
    m_errors.Clear();
    m_plain.reset(XGetImage(m_display.get(), m_source, 0, 0, width, height, AllPlanes, ZPixmap));
    if (m_errors.LastError()) m_plain.reset();
    if (m_plain && m_plain->red_mask == 0) {
      // A pixmap has no visual, so Xlib leaves the masks empty: the screen's apply.
      const Visual* visual = DefaultVisual(m_display.get(), m_screen);
      m_plain->red_mask = visual->red_mask;
      m_plain->green_mask = visual->green_mask;
      m_plain->blue_mask = visual->blue_mask;
    }
    return m_plain.get();
  }

  ScreenPixels View(XImage& image) {
    if (IsNativeLayout(image)) {
      return {reinterpret_cast<const std::uint32_t*>(image.data), image.width, image.height,
              image.bytes_per_line / 4};
    }
    m_converted.resize(static_cast<std::size_t>(image.width) * image.height);
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        const unsigned long p = XGetPixel(&image, x, y);
        m_converted[static_cast<std::size_t>(y) * image.width + x] =
            (ScaleToByte(p, image.red_mask) << 16) | (ScaleToByte(p, image.green_mask) << 8) |
            ScaleToByte(p, image.blue_mask);
      }
    }
    return {m_converted.data(), image.width, image.height, image.width};
  }

  X11DisplayPtr m_display;
  int m_screen;
  Window m_root;
  bool m_try_shm;
  X11ErrorWatch m_errors;  // declared after the display, so it is forgotten before the close
  // Null once the server failed to scale; then the screen is read at full size.
  std::unique_ptr<X11ServerScaler> m_scaler;
  int m_least_width = 0;  // the smallest reduced screen the caller takes; 0: none
  int m_least_height = 0;
  bool m_scaled_current = false;      // the small picture holds the screen as last read
  std::array<int, 4> m_scaled_for{};  // screen and least size the small picture was made for
  Drawable m_source = 0;              // what the next read reads: the root or the small picture
  Damage m_damage = 0;
  int m_damage_notify = 0;
  bool m_damaged = true;      // nothing was read yet
  XserverRegion m_parts = 0;  // where the damage was, taken at each capture
  int m_read_width = 0;       // the last screen read, 0 when the read failed
  int m_read_height = 0;
  std::optional<ScreenArea> m_last_change;

  XShmSegmentInfo m_segment{};
  ImagePtr m_shared;
  bool m_attached = false;
  std::vector<std::uint32_t> m_frame;
  bool m_frame_current = false;  // m_frame holds the whole screen as last read
  ImagePtr m_plain;
  std::vector<std::uint32_t> m_converted;
};

}  // namespace

std::unique_ptr<ScreenCapture> CreateX11ScreenCapture(X11SharedMemory shm) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return nullptr;
  return std::make_unique<X11ScreenCapture>(display, shm);
}

bool IsXWaylandDisplay() {
  const X11DisplayPtr display(XOpenDisplay(nullptr));
  if (!display) return false;
  int opcode = 0, event_base = 0, error_base = 0;
  return XQueryExtension(display.get(), "XWAYLAND", &opcode, &event_base, &error_base);
}
