// File formats of the generator: JPEG (libjpeg), 24-bit BMP, PCM WAV, 16-colour ICO and PNG.
#pragma once

#include "assets/make/common.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace kvondaci::make {

using Bytes = std::vector<std::uint8_t>;

// Baseline JFIF 1.01, 4:2:0, two quantisation tables, the standard Huffman tables.
Bytes EncodeJpeg(const Raster& picture, int quality);
// With libjpeg's default decompression settings, as the game decodes it.
Raster DecodeJpeg(std::span<const std::uint8_t> bytes);

// A whole BMP file: 14-byte file header, 40-byte information header, 24-bit rows bottom first.
Bytes EncodeBmp(const Raster& picture);
Raster DecodeBmp(std::span<const std::uint8_t> bytes);

// RIFF WAVE with only "fmt " (PCM, one channel) and "data". `samples` are already in the
// file's sample format (8-bit unsigned or 16-bit signed little-endian).
Bytes EncodeWav(int sampleRate, int bitsPerSample, std::span<const std::uint8_t> samples);

// One 32 × 32 image of 4-bit indices into the standard 16-colour palette, with an AND mask
// (true = transparent).
struct IndexedIcon {
  static constexpr int kSize = 32;
  std::vector<std::uint8_t> Index;  // kSize * kSize, rows from the top
  std::vector<bool> Transparent;    // kSize * kSize
};
Bytes EncodeIco(const IndexedIcon& icon);
// The standard 16 colours in palette order.
std::span<const Rgb> StandardPalette();

void WriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
Bytes ReadFile(const std::filesystem::path& path);
void WritePng(cairo_surface_t* surface, const std::filesystem::path& path);

}  // namespace kvondaci::make
