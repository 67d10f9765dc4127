// The server-side scaling step over XRender.
#include "platform/x11_server_scaler.h"

#include <algorithm>

// If RENDER is missing or older than 0.10, m_format stays null, so every call to Prepare fails.
X11ServerScaler::X11ServerScaler(Display* display, Window root) : m_display(display), m_root(root) {
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  // Transforms and filters came with RENDER 0.6, the pad repeat with 0.10.
  if (!XRenderQueryExtension(display, &event_base, &error_base) ||
      !XRenderQueryVersion(display, &major, &minor) || (major == 0 && minor < 10))
    return;
  const int screen = DefaultScreen(display);
  // The default visual's format and depth serve the root picture, the pixmap and its picture
  // alike, so the composite copies without converting.
  m_format = XRenderFindVisualFormat(display, DefaultVisual(display, screen));
  m_depth = DefaultDepth(display, screen);
}

X11ServerScaler::~X11ServerScaler() {
  Drop();
}

bool X11ServerScaler::Prepare(int width, int height, int small_width, int small_height) {
  // The same sizes keep the current pictures; any change frees them first.
  if (Ready() && width == m_screen_width && height == m_screen_height &&
      small_width == m_small_width && small_height == m_small_height)
    return true;
  Drop();
  // For example, 1920x1080 into 480x270 passes, but a 700-wide screen for 400 small pixels fails,
  // since 700 < 800.
  if (!m_format || small_width <= 0 || small_height <= 0 || width < 2 * small_width ||
      height < 2 * small_height)
    return false;
  Display* d = m_display;
  XRenderPictureAttributes attributes{};
  attributes.subwindow_mode = IncludeInferiors;
  attributes.repeat = RepeatPad;  // samples at the edge take the edge, not black
  // IncludeInferiors makes the samples take the windows drawn over the root.
  m_screen = XRenderCreatePicture(d, m_root, m_format, CPSubwindowMode | CPRepeat, &attributes);
  m_small = XCreatePixmap(d, m_root, static_cast<unsigned>(small_width),
                          static_cast<unsigned>(small_height), static_cast<unsigned>(m_depth));
  m_small_picture = XRenderCreatePicture(d, m_small, m_format, 0, nullptr);
  // Small pixel x samples the screen at (x + 0.5) * width / small_width.
  XTransform scale{};
  // The transform maps small coordinates to screen ones: 1920 / 480 gives 4.
  scale.matrix[0][0] = XDoubleToFixed(static_cast<double>(width) / small_width);
  scale.matrix[1][1] = XDoubleToFixed(static_cast<double>(height) / small_height);
  scale.matrix[2][2] = XDoubleToFixed(1.0);
  XRenderSetPictureTransform(d, m_screen, &scale);
  XRenderSetPictureFilter(d, m_screen, FilterBilinear, nullptr, 0);
  m_screen_width = width;
  m_screen_height = height;
  m_small_width = small_width;
  m_small_height = small_height;
  return true;
}

// Clamped to the screen; a change left empty returns an empty area and asks the server for
// nothing.
ScreenArea X11ServerScaler::Scale(const ScreenArea& changed) {
  const int left = std::clamp(changed.left, 0, m_screen_width);
  const int top = std::clamp(changed.top, 0, m_screen_height);
  const int right = std::clamp(changed.right, left, m_screen_width);
  const int bottom = std::clamp(changed.bottom, top, m_screen_height);
  if (right == left || bottom == top) return ScreenArea{};
  // The small pixels whose samples the change may reach, one more each side.
  const ScreenArea area{
      std::max(0, left * m_small_width / m_screen_width - 1),
      std::max(0, top * m_small_height / m_screen_height - 1),
      std::min(m_small_width, (right * m_small_width + m_screen_width - 1) / m_screen_width + 1),
      std::min(m_small_height,
               (bottom * m_small_height + m_screen_height - 1) / m_screen_height + 1)};
  // PictOpSrc replaces the small pixels instead of blending. The source is given in small
  // coordinates because the transform maps them.
  XRenderComposite(m_display, PictOpSrc, m_screen, None, m_small_picture, area.left, area.top, 0, 0,
                   area.left, area.top, static_cast<unsigned>(area.right - area.left),
                   static_cast<unsigned>(area.bottom - area.top));
  return area;
}

// Frees in reverse order of creation. Zeroing the sizes makes Ready false, so Prepare's match
// check cannot keep freed pictures.
void X11ServerScaler::Drop() {
  if (m_small_picture) XRenderFreePicture(m_display, m_small_picture);
  if (m_small) XFreePixmap(m_display, m_small);
  if (m_screen) XRenderFreePicture(m_display, m_screen);
  m_small_picture = m_screen = 0;
  m_small = 0;
  m_screen_width = m_screen_height = m_small_width = m_small_height = 0;
}
