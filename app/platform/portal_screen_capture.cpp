// The portal's screen cast read through PipeWire, all on the caller's thread:
// each call turns the portal's main context and the PipeWire loop without
// waiting, so no thread of its own runs and nothing is read while screen
// lighting is off.
//
// The stream asks for what the reduction needs: a small picture (480 x 270,
// or the nearest size the compositor offers; many offer only the monitor's)
// at most 20 times a second, in a 32-bit layout it reads directly. The
// compositor sends a frame only when the screen changed, so a still screen
// costs neither side anything. The newest frame is kept in its buffer until a
// newer one arrives: nothing is copied on the way to the reduction.
#include "platform/portal_screen_capture.h"

#include <pipewire/pipewire.h>
#include <spa/param/format-utils.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>

#include <mutex>
#include <vector>

namespace {

constexpr int kWantedWidth = 480;
constexpr int kWantedHeight = 270;
constexpr int kLargestSide = 16384;
constexpr spa_rectangle kSmall{kWantedWidth, kWantedHeight};
constexpr spa_rectangle kAnySize{kLargestSide, kLargestSide};
constexpr int kWantedRate = 20;
// Dispatches per call, so that a flood of events cannot hold the sampling thread.
constexpr int kMaxDispatches = 64;

void InitPipeWire() {
  static std::once_flag once;
  std::call_once(once, [] { pw_init(nullptr, nullptr); });
}

struct LoopDestroy {
  void operator()(pw_loop* loop) const { pw_loop_destroy(loop); }
};
struct ContextDestroy {
  void operator()(pw_context* context) const { pw_context_destroy(context); }
};
struct CoreDisconnect {
  void operator()(pw_core* core) const { pw_core_disconnect(core); }
};
struct StreamDestroy {
  void operator()(pw_stream* stream) const { pw_stream_destroy(stream); }
};

// The layouts a frame may come in: the first two are 0x00RRGGBB words already.
bool IsNative(spa_video_format format) {
  return format == SPA_VIDEO_FORMAT_BGRx || format == SPA_VIDEO_FORMAT_BGRA;
}
bool IsSwapped(spa_video_format format) {
  return format == SPA_VIDEO_FORMAT_RGBx || format == SPA_VIDEO_FORMAT_RGBA;
}

class PortalScreenCapture final : public ScreenCapture {
 public:
  explicit PortalScreenCapture(ScreenShareGrant grant)
      : m_portal(PortalScreenCast::Start(std::move(grant))) {}

  ~PortalScreenCapture() override {
    if (m_stream) {
      ReleaseHeld();
      pw_stream_disconnect(m_stream.get());
      spa_hook_remove(&m_stream_hook);
    }
    if (m_core) spa_hook_remove(&m_core_hook);
    // The stream goes before its core, the core before its context and loop.
    m_stream.reset();
    m_core.reset();
    m_context.reset();
    m_loop.reset();
  }

  PortalScreenCapture(const PortalScreenCapture&) = delete;
  PortalScreenCapture& operator=(const PortalScreenCapture&) = delete;

  bool MayHaveChanged() override {
    Turn();
    return m_fresh;
  }

  std::optional<ScreenPixels> Capture() override {
    Turn();
    m_fresh = false;
    if (!m_held) return std::nullopt;
    const spa_data& data = m_held->buffer->datas[0];
    const auto* base = static_cast<const std::uint8_t*>(data.data) + data.chunk->offset;
    const int stride = FrameStride(data);
    if (IsNative(m_format)) {
      return ScreenPixels{reinterpret_cast<const std::uint32_t*>(base), m_width, m_height,
                          stride / 4};
    }
    m_converted.resize(static_cast<std::size_t>(m_width) * m_height);
    for (int y = 0; y < m_height; ++y) {
      const std::uint8_t* row = base + static_cast<std::ptrdiff_t>(y) * stride;
      std::uint32_t* out = &m_converted[static_cast<std::size_t>(y) * m_width];
      for (int x = 0; x < m_width; ++x, row += 4) {
        out[x] = (std::uint32_t{row[0]} << 16) | (std::uint32_t{row[1]} << 8) | row[2];
      }
    }
    return ScreenPixels{m_converted.data(), m_width, m_height, m_width};
  }

  ScreenCaptureStatus CaptureStatus() const override {
    switch (m_portal->GetState()) {
      case PortalScreenCast::State::kStarting:
      case PortalScreenCast::State::kAsking:
        return ScreenCaptureStatus::kAsking;
      case PortalScreenCast::State::kReady:
        return m_ended ? ScreenCaptureStatus::kEnded : ScreenCaptureStatus::kCapturing;
      case PortalScreenCast::State::kRefused:
        return ScreenCaptureStatus::kRefused;
      case PortalScreenCast::State::kUnavailable:
        return ScreenCaptureStatus::kUnavailable;
      case PortalScreenCast::State::kClosed:
        return ScreenCaptureStatus::kEnded;
    }
    return ScreenCaptureStatus::kUnavailable;
  }

 private:
  // Whatever the portal and PipeWire sent since the last call.
  void Turn() {
    m_portal->Dispatch();
    if (!m_loop && m_portal->GetState() == PortalScreenCast::State::kReady) Connect();
    if (!m_loop) return;
    pw_loop_enter(m_loop.get());
    for (int i = 0; i < kMaxDispatches && pw_loop_iterate(m_loop.get(), 0) > 0; ++i) {
    }
    pw_loop_leave(m_loop.get());
  }

  void Connect() {
    InitPipeWire();
    UniqueFd remote = m_portal->TakeRemote();
    m_loop.reset(pw_loop_new(nullptr));
    if (m_loop) m_context.reset(pw_context_new(m_loop.get(), nullptr, 0));
    if (m_context && remote)
      m_core.reset(pw_context_connect_fd(m_context.get(), remote.Release(), nullptr, 0));
    if (!m_core) {
      m_ended = true;
      return;
    }
    static const pw_core_events core_events = [] {
      pw_core_events events{};
      events.version = PW_VERSION_CORE_EVENTS;
      events.error = &OnCoreError;
      return events;
    }();
    pw_core_add_listener(m_core.get(), &m_core_hook, &core_events, this);

    m_stream.reset(
        pw_stream_new(m_core.get(), "Tervane screen lighting",
                      pw_properties_new(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY,
                                        "Capture", PW_KEY_MEDIA_ROLE, "Screen", nullptr)));
    if (!m_stream) {
      m_ended = true;
      return;
    }
    static const pw_stream_events stream_events = [] {
      pw_stream_events events{};
      events.version = PW_VERSION_STREAM_EVENTS;
      events.state_changed = &OnStateChanged;
      events.param_changed = &OnParamChanged;
      events.remove_buffer = &OnRemoveBuffer;
      events.process = &OnProcess;
      return events;
    }();
    pw_stream_add_listener(m_stream.get(), &m_stream_hook, &stream_events, this);

    std::uint8_t storage[2048];
    spa_pod_builder builder{};
    spa_pod_builder_init(&builder, storage, sizeof storage);
    const spa_pod* formats[] = {WantedFormat(builder, kSmall), WantedFormat(builder, kAnySize)};
    const auto flags =
        static_cast<pw_stream_flags>(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS);
    if (pw_stream_connect(m_stream.get(), PW_DIRECTION_INPUT, m_portal->Node(), flags, formats, 2) <
        0) {
      m_ended = true;
    }
  }

  // Any of the four 32-bit layouts at the rate the reduction needs. The formats are tried in
  // order, and the size agreed is the compositor's choice within what both offer: first at
  // most the size the reduction needs, then (from a compositor that offers only the
  // monitor's size) any size.
  static const spa_pod* WantedFormat(spa_pod_builder& b, spa_rectangle largest) {
    spa_rectangle size{kWantedWidth, kWantedHeight};
    spa_rectangle smallest{1, 1};
    spa_fraction rate{kWantedRate, 1};
    spa_fraction variable{0, 1};
    spa_fraction slowest{1, 1};
    return static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &b, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType,
        SPA_POD_Id(SPA_MEDIA_TYPE_video), SPA_FORMAT_mediaSubtype,
        SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw), SPA_FORMAT_VIDEO_format,
        SPA_POD_CHOICE_ENUM_Id(5, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRx,
                               SPA_VIDEO_FORMAT_BGRA, SPA_VIDEO_FORMAT_RGBx, SPA_VIDEO_FORMAT_RGBA),
        SPA_FORMAT_VIDEO_size, SPA_POD_CHOICE_RANGE_Rectangle(&size, &smallest, &largest),
        SPA_FORMAT_VIDEO_framerate, SPA_POD_CHOICE_RANGE_Fraction(&rate, &variable, &rate),
        SPA_FORMAT_VIDEO_maxFramerate, SPA_POD_CHOICE_RANGE_Fraction(&rate, &slowest, &rate)));
  }

  // Frames in memory the program can map; no GPU buffers.
  void AskForBuffers() {
    std::uint8_t storage[256];
    spa_pod_builder builder{};
    spa_pod_builder_init(&builder, storage, sizeof storage);
    const auto* buffers = static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &builder, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_dataType,
        SPA_POD_CHOICE_FLAGS_Int((1 << SPA_DATA_MemFd) | (1 << SPA_DATA_MemPtr))));
    pw_stream_update_params(m_stream.get(), &buffers, 1);
  }

  static void OnCoreError(void* self, std::uint32_t id, int, int, const char*) {
    if (id == PW_ID_CORE) static_cast<PortalScreenCapture*>(self)->m_ended = true;
  }

  static void OnStateChanged(void* self, pw_stream_state old, pw_stream_state state, const char*) {
    if (state == PW_STREAM_STATE_ERROR ||
        (state == PW_STREAM_STATE_UNCONNECTED && old != PW_STREAM_STATE_UNCONNECTED)) {
      static_cast<PortalScreenCapture*>(self)->m_ended = true;
    }
  }

  static void OnParamChanged(void* data, std::uint32_t id, const spa_pod* param) {
    auto& self = *static_cast<PortalScreenCapture*>(data);
    if (id != SPA_PARAM_Format || !param) return;
    std::uint32_t media_type = 0;
    std::uint32_t media_subtype = 0;
    spa_video_info_raw info{};
    if (spa_format_parse(param, &media_type, &media_subtype) < 0 ||
        media_type != SPA_MEDIA_TYPE_video || media_subtype != SPA_MEDIA_SUBTYPE_raw ||
        spa_format_video_raw_parse(param, &info) < 0 ||
        !(IsNative(info.format) || IsSwapped(info.format)) || info.size.width == 0 ||
        info.size.height == 0 || info.size.width > kLargestSide ||
        info.size.height > kLargestSide) {
      self.m_width = self.m_height = 0;
      return;
    }
    self.m_format = info.format;
    self.m_width = static_cast<int>(info.size.width);
    self.m_height = static_cast<int>(info.size.height);
    self.AskForBuffers();
  }

  static void OnRemoveBuffer(void* self, pw_buffer* buffer) {
    auto& capture = *static_cast<PortalScreenCapture*>(self);
    if (capture.m_held == buffer) {
      capture.m_held = nullptr;
      capture.m_fresh = false;
    }
  }

  // Keeps the newest whole frame and gives every other buffer back at once,
  // so the compositor always has one to fill.
  static void OnProcess(void* data) {
    auto& self = *static_cast<PortalScreenCapture*>(data);
    pw_stream* stream = self.m_stream.get();
    while (pw_buffer* buffer = pw_stream_dequeue_buffer(stream)) {
      if (!self.IsWholeFrame(*buffer)) {
        pw_stream_queue_buffer(stream, buffer);
        continue;
      }
      self.ReleaseHeld();
      self.m_held = buffer;
      self.m_fresh = true;
    }
  }

  bool IsWholeFrame(const pw_buffer& buffer) const {
    if (m_width == 0 || !buffer.buffer || buffer.buffer->n_datas < 1) return false;
    const spa_data& data = buffer.buffer->datas[0];
    if (!data.data || !data.chunk || data.chunk->size == 0 ||
        (data.chunk->flags & SPA_CHUNK_FLAG_CORRUPTED)) {
      return false;
    }
    if (const auto* header = static_cast<const spa_meta_header*>(
            spa_buffer_find_meta_data(buffer.buffer, SPA_META_Header, sizeof(spa_meta_header)));
        header && (header->flags & SPA_META_HEADER_FLAG_CORRUPTED)) {
      return false;
    }
    const std::size_t stride = static_cast<std::size_t>(FrameStride(data));
    const std::size_t row = static_cast<std::size_t>(m_width) * 4;
    const std::size_t needed = data.chunk->offset + stride * (m_height - 1) + row;
    const auto address = reinterpret_cast<std::uintptr_t>(data.data) + data.chunk->offset;
    return stride >= row && stride % 4 == 0 && address % 4 == 0 && needed <= data.maxsize;
  }

  int FrameStride(const spa_data& data) const {
    return data.chunk->stride > 0 ? data.chunk->stride : m_width * 4;
  }

  void ReleaseHeld() {
    if (m_held) pw_stream_queue_buffer(m_stream.get(), m_held);
    m_held = nullptr;
  }

  std::unique_ptr<PortalScreenCast> m_portal;
  std::unique_ptr<pw_loop, LoopDestroy> m_loop;
  std::unique_ptr<pw_context, ContextDestroy> m_context;
  std::unique_ptr<pw_core, CoreDisconnect> m_core;
  std::unique_ptr<pw_stream, StreamDestroy> m_stream;
  spa_hook m_core_hook{};
  spa_hook m_stream_hook{};

  spa_video_format m_format = SPA_VIDEO_FORMAT_UNKNOWN;
  int m_width = 0;  // 0 until a format the capture reads was agreed
  int m_height = 0;
  pw_buffer* m_held = nullptr;  // the newest whole frame, dequeued
  bool m_fresh = false;         // m_held arrived after the last capture
  bool m_ended = false;
  std::vector<std::uint32_t> m_converted;
};

}  // namespace

std::unique_ptr<ScreenCapture> CreatePortalScreenCapture(ScreenShareGrant grant) {
  return std::make_unique<PortalScreenCapture>(std::move(grant));
}
