// Separable area average. In units where a source pixel is `target` long and a
// target pixel `source` long, every overlap is a whole number, so the weights
// are integers and the result is exact up to the final rounding. Whole rows and
// columns are plain sums (the bulk of the work, and vectorisable); only the cut
// edges are multiplied.
#include "lighting/area_reducer.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace lighting {
namespace {

// Planes of channel sums, one source-width line each: red, green, blue.
constexpr int kChannels = 3;

// A block's rows are summed in 16-bit lanes; 257 values of 255 still fit.
constexpr int kMaxBlock = 257;

// A row's bytes (blue, green, red and an unused byte per pixel) are added into
// 16-bit column sums sixteen at a time; the block's rows fit, as 257 bytes of
// 255 do. The vector type is the compiler's, so this stays portable.
using Bytes16 = std::uint8_t __attribute__((vector_size(16)));
using Words16 = std::uint16_t __attribute__((vector_size(32)));

void AddRowBytes(const std::uint32_t* row, int pixels, std::uint16_t* sums) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(row);
  const int n = pixels * 4;
  int i = 0;
  for (; i + 16 <= n; i += 16) {
    Bytes16 b;
    Words16 w;
    std::memcpy(&b, bytes + i, sizeof b);
    std::memcpy(&w, sums + i, sizeof w);
    w += __builtin_convertvector(b, Words16);
    std::memcpy(sums + i, &w, sizeof w);
  }
  for (; i < n; ++i) sums[i] += bytes[i];
}

// Blocks of the block picture, right and bottom excluded.
struct BlockRange {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// Means of whole kx x ky blocks into a picture `width` blocks wide, only those
// of `blocks`; the source must hold the blocks' pixels. The block's rows are
// summed per column first, then kx columns per block.
void BoxReduce(const ScreenPixels& source, int kx, int ky, const BlockRange& blocks, int width,
               std::uint32_t* out, std::vector<std::uint16_t>& column_sums) {
  const int block = kx * ky;
  const std::uint32_t half = static_cast<std::uint32_t>(block) / 2;
  // n / block as a multiply: exact for every n below 2^32 / block, and sums stay below 2^16.
  const std::uint64_t reciprocal = ((std::uint64_t{1} << 32) + block - 1) / block;
  const auto divide = [reciprocal](std::uint32_t n) {
    return static_cast<std::uint32_t>((n * reciprocal) >> 32);
  };
  const int used = (blocks.right - blocks.left) * kx;
  if (used <= 0) return;
  column_sums.resize(static_cast<std::size_t>(used) * 4);
  for (int dy = blocks.top; dy < blocks.bottom; ++dy) {
    std::fill(column_sums.begin(), column_sums.end(), 0);
    const std::uint32_t* top = source.data + static_cast<std::size_t>(dy) * ky * source.stride +
                               static_cast<std::size_t>(blocks.left) * kx;
    for (int y = 0; y < ky; ++y) {
      AddRowBytes(top + static_cast<std::size_t>(y) * source.stride, used, column_sums.data());
    }
    std::uint32_t* dst = out + static_cast<std::size_t>(dy) * width;
    const std::uint16_t* sums = column_sums.data();
    for (int dx = blocks.left; dx < blocks.right; ++dx, sums += 4 * kx) {
      std::uint32_t b = 0, g = 0, r = 0;
      for (int k = 0; k < kx; ++k) {
        b += sums[4 * k];
        g += sums[4 * k + 1];
        r += sums[4 * k + 2];
      }
      dst[dx] = (divide(r + half) << 16) | (divide(g + half) << 8) | divide(b + half);
    }
  }
}

// The blocks a changed area reaches, within a picture of width x height blocks.
BlockRange BlocksOf(const ScreenArea& area, int kx, int ky, int width, int height) {
  const auto up = [](int n, int k) { return (std::max(n, 0) + k - 1) / k; };
  BlockRange r{std::max(area.left, 0) / kx, std::max(area.top, 0) / ky,
               std::min(up(area.right, kx), width), std::min(up(area.bottom, ky), height)};
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

}  // namespace

AreaReducer::AreaReducer(int width, int height) : m_width(width), m_height(height) {}

std::vector<AreaReducer::Span> AreaReducer::Spans(int source_size, int target_size) {
  std::vector<Span> spans(target_size);
  const std::int64_t s = source_size;
  const std::int64_t t = target_size;
  for (std::int64_t d = 0; d < t; ++d) {
    const std::int64_t begin = d * s;  // target pixel d covers [d*s, (d+1)*s)
    const std::int64_t end = begin + s;
    const std::int64_t first = begin / t;
    const std::int64_t last = (end - 1) / t;
    Span& span = spans[d];
    span.first = static_cast<int>(first);
    span.count = static_cast<int>(last - first + 1);
    span.head = static_cast<std::uint32_t>(std::min(end, (first + 1) * t) - begin);
    span.tail = static_cast<std::uint32_t>(end - std::max(begin, last * t));
  }
  return spans;
}

void AreaReducer::Prepare(int source_width, int source_height) {
  if (source_width == m_source_width && source_height == m_source_height) return;
  m_source_width = source_width;
  m_source_height = source_height;
  m_columns = Spans(source_width, m_width);
  m_rows = Spans(source_height, m_height);
  m_whole.assign(static_cast<std::size_t>(source_width) * kChannels, 0);
  m_cut.assign(static_cast<std::size_t>(source_width) * kChannels, 0);
  m_column_sums.assign(static_cast<std::size_t>(source_width), 0);
  m_lanes.assign(static_cast<std::size_t>(source_width) * 4, 0);
}

void AreaReducer::AddRow(const std::uint32_t* row, std::uint32_t* planes,
                         std::uint32_t weight) const {
  const int w = m_source_width;
  std::uint32_t* r = planes;
  std::uint32_t* g = planes + w;
  std::uint32_t* b = planes + 2 * w;
  for (int x = 0; x < w; ++x) {
    r[x] += ((row[x] >> 16) & 0xFF) * weight;
    g[x] += ((row[x] >> 8) & 0xFF) * weight;
    b[x] += (row[x] & 0xFF) * weight;
  }
}

void AreaReducer::AddWholeRows(const ScreenPixels& source, int first, int end) {
  const int w = m_source_width;
  std::uint32_t* r = m_whole.data();
  std::uint32_t* g = r + w;
  std::uint32_t* b = r + 2 * w;
  // The rows' bytes are summed sixteen at a time in 16-bit lanes, which are
  // moved into the planes before they could overflow.
  for (int y = first; y < end;) {
    const int stop = std::min(end, y + kMaxBlock);
    std::fill(m_lanes.begin(), m_lanes.end(), 0);
    for (; y < stop; ++y)
      AddRowBytes(source.data + static_cast<std::size_t>(y) * source.stride, w, m_lanes.data());
    for (int x = 0; x < w; ++x) {
      b[x] += m_lanes[4 * x];
      g[x] += m_lanes[4 * x + 1];
      r[x] += m_lanes[4 * x + 2];
    }
  }
}

void AreaReducer::Reduce(const ScreenPixels& source, std::span<std::uint32_t> out,
                         std::optional<ScreenArea> changed) {
  if (source.width <= 0 || source.height <= 0 ||
      out.size() < static_cast<std::size_t>(m_width) * m_height) {
    return;
  }
  if (source.width == m_width && source.height == m_height) {
    // Each pixel is its own mean: a picture already the size wanted (as a
    // screen cast can be) is taken as it is.
    m_blocked_width = m_blocked_height = 0;
    for (int y = 0; y < m_height; ++y) {
      const std::uint32_t* row = source.data + static_cast<std::size_t>(y) * source.stride;
      std::uint32_t* dst = out.data() + static_cast<std::size_t>(y) * m_width;
      for (int x = 0; x < m_width; ++x) dst[x] = row[x] & 0xFFFFFF;
    }
    return;
  }
  const int kx = std::max(1, source.width / m_width);
  const int ky = std::max(1, source.height / m_height);
  if (kx * ky == 1 || kx * ky > kMaxBlock) {
    m_blocked_width = m_blocked_height = 0;
    return ReduceExactly(source, out);
  }
  // Whole blocks first (into `out` when they are its pixels), then the exact
  // average of that smaller picture. Up to kx - 1 columns and ky - 1 rows at
  // the right and bottom edge are left out.
  const bool exact = source.width == kx * m_width && source.height == ky * m_height;
  const int width = source.width / kx;
  const int height = source.height / ky;
  if (!exact) m_blocks.resize(static_cast<std::size_t>(width) * height);
  std::uint32_t* blocks = exact ? out.data() : m_blocks.data();
  const bool same_size = source.width == m_blocked_width && source.height == m_blocked_height;
  const BlockRange range = changed && same_size ? BlocksOf(*changed, kx, ky, width, height)
                                                : BlockRange{0, 0, width, height};
  BoxReduce(source, kx, ky, range, width, blocks, m_block_columns);
  m_blocked_width = source.width;
  m_blocked_height = source.height;
  if (!exact) ReduceExactly(ScreenPixels{m_blocks.data(), width, height, width}, out);
}

void AreaReducer::ReduceExactly(const ScreenPixels& source, std::span<std::uint32_t> out) {
  Prepare(source.width, source.height);
  const std::uint64_t full_row = static_cast<std::uint64_t>(m_height);    // weight of a whole row
  const std::uint64_t full_column = static_cast<std::uint64_t>(m_width);  // and of a whole column
  const std::uint64_t total = static_cast<std::uint64_t>(source.width) * source.height;
  const int w = source.width;
  const auto row_at = [&source](int y) {
    return source.data + static_cast<std::size_t>(y) * source.stride;
  };

  for (int dy = 0; dy < m_height; ++dy) {
    std::fill(m_whole.begin(), m_whole.end(), 0);
    std::fill(m_cut.begin(), m_cut.end(), 0);
    const Span& rows = m_rows[dy];
    const int last = rows.first + rows.count - 1;
    AddRow(row_at(rows.first), m_cut.data(), rows.head);
    AddWholeRows(source, rows.first + 1, last);
    if (last > rows.first) AddRow(row_at(last), m_cut.data(), rows.tail);

    std::uint32_t* dst = out.data() + static_cast<std::size_t>(dy) * m_width;
    for (int dx = 0; dx < m_width; ++dx) dst[dx] = 0;
    for (int c = 0; c < kChannels; ++c) {
      const std::uint32_t* whole = m_whole.data() + static_cast<std::size_t>(c) * w;
      const std::uint32_t* cut = m_cut.data() + static_cast<std::size_t>(c) * w;
      for (int x = 0; x < w; ++x) m_column_sums[x] = whole[x] * full_row + cut[x];
      for (int dx = 0; dx < m_width; ++dx) {
        const Span& cols = m_columns[dx];
        const int end = cols.first + cols.count - 1;
        std::uint64_t sum = m_column_sums[cols.first] * cols.head;
        if (end > cols.first) {
          std::uint64_t inner = 0;
          for (int x = cols.first + 1; x < end; ++x) inner += m_column_sums[x];
          sum += inner * full_column + m_column_sums[end] * cols.tail;
        }
        const auto mean = static_cast<std::uint32_t>((sum + total / 2) / total);
        dst[dx] |= mean << (8 * (kChannels - 1 - c));
      }
    }
  }
}

}  // namespace lighting
