// Whole-screen capture for screen lighting. The real back ends are X11
// (x11_screen_capture.cpp: MIT-SHM, or plain XGetImage without it) and, on
// Wayland, the desktop portal's screen cast over PipeWire
// (portal_screen_capture.cpp); screen_capture_choice.h picks one.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

// A rectangle of the screen in pixels, right and bottom excluded.
struct ScreenArea {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// A captured screen: 0x00RRGGBB pixels (the top byte is ignored), `stride`
// pixels from one row to the next. Valid until the next call on the capture.
struct ScreenPixels {
  const std::uint32_t* data = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;

  std::uint32_t At(int x, int y) const { return data[static_cast<std::size_t>(y) * stride + x]; }
};

// What a capture can tell the user about itself.
enum class ScreenCaptureStatus {
  kCapturing,   // the screen is read (or will be at the next change)
  kAsking,      // the desktop is asking the user whether to share the screen
  kRefused,     // the user (or the desktop) refused to share the screen
  kEnded,       // the desktop ended the sharing
  kX11Only,     // a Wayland desktop without screen sharing: only X11 windows are read
  kUnavailable  // nothing can be read: neither screen sharing nor an X display
};

class ScreenCapture {
 public:
  virtual ~ScreenCapture() = default;
  // Captures the whole screen at its current size; nothing when it cannot.
  virtual std::optional<ScreenPixels> Capture() = 0;
  // False only when the screen certainly shows what the last capture read;
  // a capture that cannot tell always says true.
  virtual bool MayHaveChanged() { return true; }
  // Where the last capture may differ from the one before it, which had the
  // same size; none when anything may differ.
  virtual std::optional<ScreenArea> LastChange() const { return std::nullopt; }
  // As of the last call of MayHaveChanged or Capture.
  virtual ScreenCaptureStatus CaptureStatus() const { return ScreenCaptureStatus::kCapturing; }
  // The caller reduces the screen by area averages to `width` x `height`: a
  // capture that can have the screen scaled down where it is read may hand it
  // over already so reduced, to no less than that size. The pixels and the
  // area of LastChange are then the reduced picture's.
  virtual void AllowReduction(int /*width*/, int /*height*/) {}
};

enum class X11SharedMemory { kUseWhenPresent, kNever };

// Opens its own connection to $DISPLAY; null when there is no X server. Must be
// used on the thread that created it.
std::unique_ptr<ScreenCapture> CreateX11ScreenCapture(
    X11SharedMemory shm = X11SharedMemory::kUseWhenPresent);
// Whether $DISPLAY is served by XWayland (it announces the XWAYLAND
// extension): a root that holds only the X11 windows of a Wayland desktop.
bool IsXWaylandDisplay();
