// A PNG far larger than any icon, written with little memory: for the tests and the benchmark of
// icon decoding.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

inline void PngChunk(std::FILE* file, const char* type, const std::string& data) {
  const auto be32 = [file](std::uint32_t v) {
    const unsigned char bytes[4] = {
        static_cast<unsigned char>(v >> 24), static_cast<unsigned char>(v >> 16),
        static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)};
    std::fwrite(bytes, 1, 4, file);
  };
  be32(static_cast<std::uint32_t>(data.size()));
  std::fwrite(type, 1, 4, file);
  std::fwrite(data.data(), 1, data.size(), file);
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
  crc = crc32(crc, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
  be32(static_cast<std::uint32_t>(crc));
}

// A complete black PNG of `side` x `side` one-bit grey pixels, compressed row by row: a picture
// of 900 megapixels in a file of a few hundred kilobytes, written with little memory. Decoded
// whole it takes 4 bytes a pixel.
inline void WriteHugePng(const std::string& path, std::uint32_t side) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  std::fwrite("\x89PNG\r\n\x1a\n", 1, 8, file);
  std::string header;
  for (int shift = 24; shift >= 0; shift -= 8) header += static_cast<char>(side >> shift);
  header += header;
  header +=
      std::string("\x01\x00\x00\x00\x00", 5);  // 1 bit, grey, deflate, no filter, no interlace
  PngChunk(file, "IHDR", header);
  z_stream z{};
  deflateInit(&z, 1);
  const std::vector<Bytef> row(1 + (side + 7) / 8, 0);  // the filter byte, then the pixels
  std::vector<Bytef> out(1 << 16);
  std::string idat;
  for (std::uint32_t y = 0; y < side; ++y) {
    z.next_in = const_cast<Bytef*>(row.data());
    z.avail_in = static_cast<uInt>(row.size());
    const int flush = y + 1 == side ? Z_FINISH : Z_NO_FLUSH;
    do {
      z.next_out = out.data();
      z.avail_out = static_cast<uInt>(out.size());
      deflate(&z, flush);
      idat.append(reinterpret_cast<const char*>(out.data()), out.size() - z.avail_out);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  PngChunk(file, "IDAT", idat);
  PngChunk(file, "IEND", "");
  std::fclose(file);
}
