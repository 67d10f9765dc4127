// Application icons from image files, decoded at the size they are shown
// and off the UI thread: a desktop entry may name any file as its icon, and
// a single 30,000 px picture once took the link dialog gigabytes and many
// seconds to open.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// ARGB pixels (alpha in the top byte, not premultiplied), row by row.
struct ArgbIcon {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;
};

// Files above this are not read at all.
inline constexpr std::size_t kMaxIconFileBytes = 8u << 20;
// A raster picture wider or higher than this is refused when its header is
// read, before any pixel is decoded. Vector pictures are drawn at the size
// asked for, whatever size they name.
inline constexpr int kMaxIconSourceSide = 1024;

// The PNG, JPEG or SVG file at `path`, scaled to fit `size` x `size` with
// its proportions kept; empty when it is no regular file, is too large (see
// above), is of another format, or cannot be decoded.
ArgbIcon DecodeIconFile(const std::string& path, int size);

// Decodes files one after the other on a thread of its own and hands each
// icon to the thread of GLib's default main context. Destroying it stops the
// thread after the file it is decoding; no icon is handed over afterwards.
class IconDecoder {
 public:
  using Decoded = std::function<void(std::size_t index, ArgbIcon icon)>;

  // `decoded` gets the index of the file in `files` (empty entries are
  // skipped) and its icon; files that give none are not told.
  IconDecoder(std::vector<std::string> files, int size, Decoded decoded);
  ~IconDecoder();
  IconDecoder(const IconDecoder&) = delete;
  IconDecoder& operator=(const IconDecoder&) = delete;

 private:
  struct Shared {
    std::atomic<bool> stopped{false};
    Decoded decoded;
  };

  std::shared_ptr<Shared> m_shared;
  std::thread m_thread;
};
