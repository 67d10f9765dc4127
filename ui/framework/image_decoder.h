// Picture decoding with GdkPixbuf into premultiplied ARGB32 canvases, and the
// thread that decodes PNG pictures while their window is being built: a
// picture's size is known from its header at once, its pixels when first
// drawn. What the thread has not come to yet is decoded where it is needed.
#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "QorUI/canvas.h"

// The canvas of an 8-bit RGB or RGBA pixbuf; null for other layouts.
Canvas CanvasFromPixbuf(GdkPixbuf* pixbuf);
// Any picture GdkPixbuf reads (PNG without guessing); null when it cannot.
Canvas DecodePicture(const void* data, std::size_t size);
// Width and height from a PNG's header; none when the bytes are no PNG.
std::optional<CSize> PngSize(const void* data, std::size_t size);

// One picture to decode, by whichever thread comes first.
class DecodeJob {
 public:
  explicit DecodeJob(std::vector<unsigned char> bytes) : m_bytes(std::move(bytes)) {}
  // The decoded pixels (null when the picture is broken): decoded here unless
  // the decoding thread has it, in which case this waits for it.
  Canvas Take();
  // The decoding thread's turn: decodes unless taken or dropped.
  void Run();
  // Nobody wants the pixels any more.
  void Drop();

 private:
  enum class State { kQueued, kRunning, kDone };
  // Decodes outside the lock, as the thread that claimed the job.
  void Decode();

  std::mutex m_lock;  // guards m_state, m_bytes and m_pixels
  std::condition_variable m_done;
  State m_state = State::kQueued;
  std::vector<unsigned char> m_bytes;
  Canvas m_pixels;
};

class ImageDecoder {
 public:
  static ImageDecoder& Get();
  ImageDecoder(const ImageDecoder&) = delete;
  ImageDecoder& operator=(const ImageDecoder&) = delete;

  void Submit(std::shared_ptr<DecodeJob> job);

 private:
  ImageDecoder() = default;
  ~ImageDecoder();
  void Work();

  std::mutex m_lock;  // guards m_queue, m_stop and the start of m_thread
  std::condition_variable m_wake;
  std::deque<std::shared_ptr<DecodeJob>> m_queue;
  bool m_stop = false;
  std::thread m_thread;  // started with the first job
};
