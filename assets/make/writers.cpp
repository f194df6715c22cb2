// File formats of the generator: JPEG through libjpeg, and plain writers for BMP, WAV and ICO.
#include "assets/make/writers.h"

#include <csetjmp>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <jpeglib.h>
#include <stdexcept>
#include <string>

namespace kvondaci::make {
namespace {

// Writes the low 16 bits of v, low byte first whatever the host's byte order: 0x1234 becomes 34
// 12. Higher bits are dropped.
void Put16(Bytes& out, std::uint32_t v) {
  out.push_back(v & 0xFF);
  out.push_back((v >> 8) & 0xFF);
}
void Put32(Bytes& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
// The array type admits only four-character literals at compile time; the terminating zero is not
// written.
void PutTag(Bytes& out, const char (&tag)[5]) {
  for (int i = 0; i < 4; ++i)
    out.push_back(static_cast<std::uint8_t>(tag[i]));
}
// Does no bounds check: the caller must know that at + 1 lies inside b.
std::uint32_t Get16(std::span<const std::uint8_t> b, std::size_t at) {
  return b[at] | (b[at + 1] << 8);
}
std::uint32_t Get32(std::span<const std::uint8_t> b, std::size_t at) {
  return Get16(b, at) | (Get16(b, at + 2) << 16);
}

// `mgr` must stay the first member, because OnJpegError casts libjpeg's pointer to it back to the
// whole struct.
struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// Replaces libjpeg's default handler, which would end the process. libjpeg relies on error_exit
// not returning, so this keeps the text in the struct and jumps to the caller's setjmp, where it
// becomes an exception.
void OnJpegError(j_common_ptr info) {
  auto* err = reinterpret_cast<JpegError*>(info->err);
  (*info->err->format_message)(info, err->message);
  std::longjmp(err->jump, 1);
}

}  // namespace

Bytes EncodeJpeg(const Raster& picture, int quality) {
  jpeg_compress_struct info{};
  JpegError err{};
  info.err = jpeg_std_error(&err.mgr);
  // Must follow jpeg_std_error, which fills the whole table with defaults.
  err.mgr.error_exit = OnJpegError;
  // Starting from null makes jpeg_mem_dest allocate the output with malloc, hence the std::free
  // below.
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // Built before setjmp, since a longjmp runs no destructors for objects created after it.
  std::vector<JSAMPLE> row(static_cast<std::size_t>(picture.Width) * 3);
  // Returns 0 when set and 1 when OnJpegError jumps back. It is set before jpeg_create_compress,
  // as that call can already fail.
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&info);
    std::free(buffer);
    throw std::runtime_error(std::string("JPEG encoding failed: ") + err.message);
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(picture.Width);
  info.image_height = static_cast<JDIMENSION>(picture.Height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // Needs in_color_space to be set, and resets the other parameters, so every adjustment comes
  // after it.
  jpeg_set_defaults(&info);  // YCbCr 2x2/1x1/1x1, JFIF 1.01, two tables, standard Huffman
  // TRUE limits the quantisation entries to 8 bits, as baseline JPEG requires.
  jpeg_set_quality(&info, quality, TRUE);
  info.optimize_coding = FALSE;
  info.restart_interval = 0;
  info.dct_method = JDCT_ISLOW;
  // Unit 0 makes the two densities a bare aspect ratio, here 1:1.
  info.density_unit = 0;
  info.X_density = 1;
  info.Y_density = 1;
  jpeg_start_compress(&info, TRUE);
  // jpeg_write_scanlines advances next_scanline, so the loop needs no counter of its own.
  while (info.next_scanline < info.image_height) {
    const int y = static_cast<int>(info.next_scanline);
    for (int x = 0; x < picture.Width; ++x) {
      const Rgb c = picture.At(x, y);
      row[x * 3] = c.R;
      row[x * 3 + 1] = c.G;
      row[x * 3 + 2] = c.B;
    }
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  // Flushes the last data and sets buffer and size, which are not final before this.
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  Bytes out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

Raster DecodeJpeg(std::span<const std::uint8_t> bytes) {
  jpeg_decompress_struct info{};
  JpegError err{};
  info.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = OnJpegError;
  Raster out;
  std::vector<JSAMPLE> row;
  // `out` and `row` are declared above this point so that an error jump does not bypass their
  // destructors.
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&info);
    throw std::runtime_error(std::string("JPEG decoding failed: ") + err.message);
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  // Has to stand between reading the header, which picks a default colour space, and starting
  // decompression. It also guarantees three samples a pixel for the row buffer.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  // The output dimensions are filled in by jpeg_start_decompress, so the raster cannot be sized
  // earlier.
  out = Raster(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
  row.resize(static_cast<std::size_t>(out.Width) * 3);
  while (info.output_scanline < info.output_height) {
    const int y = static_cast<int>(info.output_scanline);
    JSAMPROW rows[] = {row.data()};
    jpeg_read_scanlines(&info, rows, 1);
    for (int x = 0; x < out.Width; ++x)
      out.At(x, y) = {row[x * 3], row[x * 3 + 1], row[x * 3 + 2]};
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return out;
}

Bytes EncodeBmp(const Raster& picture) {
  // Rows are padded to a multiple of 4 bytes: a width of 5 gives 15 bytes of pixels and a stride
  // of 16.
  const std::uint32_t stride = (static_cast<std::uint32_t>(picture.Width) * 3 + 3) & ~3u;
  const std::uint32_t imageSize = stride * static_cast<std::uint32_t>(picture.Height);
  constexpr std::uint32_t kHeaders = 14 + 40;
  Bytes out;
  out.reserve(kHeaders + imageSize);
  out.push_back('B');
  out.push_back('M');
  Put32(out, kHeaders + imageSize);
  Put32(out, 0);
  Put32(out, kHeaders);
  Put32(out, 40);
  Put32(out, static_cast<std::uint32_t>(picture.Width));
  // A positive height declares the rows bottom-up, matching the loop below.
  Put32(out, static_cast<std::uint32_t>(picture.Height));
  Put16(out, 1);
  Put16(out, 24);
  Put32(out, 0);  // no compression
  Put32(out, imageSize);
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, 0);
  for (int y = picture.Height - 1; y >= 0; --y) {
    for (int x = 0; x < picture.Width; ++x) {
      const Rgb c = picture.At(x, y);
      out.push_back(c.B);
      out.push_back(c.G);
      out.push_back(c.R);
    }
    for (std::uint32_t pad = static_cast<std::uint32_t>(picture.Width) * 3; pad < stride; ++pad)
      out.push_back(0);
  }
  return out;
}

Raster DecodeBmp(std::span<const std::uint8_t> bytes) {
  // The size test comes first, so the header reads after it stay within the 54 bytes.
  if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M' || Get32(bytes, 14) != 40 ||
      Get16(bytes, 28) != 24 || Get32(bytes, 30) != 0)
    throw std::runtime_error("not a 24-bit uncompressed BMP");
  const int w = static_cast<int>(Get32(bytes, 18));
  const int h = static_cast<int>(Get32(bytes, 22));
  // The pixel offset is taken from the file, so a gap between headers and pixels is accepted.
  const std::size_t offset = Get32(bytes, 10);
  const std::size_t stride = (static_cast<std::size_t>(w) * 3 + 3) & ~std::size_t{3};
  // Top-down files, which carry a negative height, are refused here too. The last row must include
  // its padding.
  if (w <= 0 || h <= 0 || offset + stride * h > bytes.size())
    throw std::runtime_error("BMP pixel rows are cut short");
  Raster out(w, h);
  for (int y = 0; y < h; ++y) {
    // Row 0 of the raster is the last one stored: with h = 10 it lies 9 strides past the offset.
    const std::size_t rowAt = offset + stride * static_cast<std::size_t>(h - 1 - y);
    for (int x = 0; x < w; ++x) {
      const std::size_t at = rowAt + static_cast<std::size_t>(x) * 3;
      out.At(x, y) = {bytes[at + 2], bytes[at + 1], bytes[at]};
    }
  }
  return out;
}

Bytes EncodeWav(int sampleRate, int bitsPerSample, std::span<const std::uint8_t> samples) {
  const std::uint32_t blockAlign = static_cast<std::uint32_t>(bitsPerSample) / 8;
  Bytes out;
  PutTag(out, "RIFF");
  // The RIFF size leaves out its own 8-byte header: 100 bytes of samples give 136 in a file of
  // 144.
  Put32(out, static_cast<std::uint32_t>(4 + 8 + 16 + 8 + samples.size()));
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, 1);  // one channel
  Put32(out, static_cast<std::uint32_t>(sampleRate));
  // Bytes per second: 22050 Hz at 16 bits gives 44100.
  Put32(out, static_cast<std::uint32_t>(sampleRate) * blockAlign);
  Put16(out, blockAlign);
  Put16(out, static_cast<std::uint32_t>(bitsPerSample));
  PutTag(out, "data");
  Put32(out, static_cast<std::uint32_t>(samples.size()));
  out.insert(out.end(), samples.begin(), samples.end());
  return out;
}

// The array is static, so the returned span stays valid. Its order gives the icon's indices their
// meaning.
std::span<const Rgb> StandardPalette() {
  static constexpr Rgb kPalette[16] = {
      {0, 0, 0},     {128, 0, 0},     {0, 128, 0},     {128, 128, 0},  {0, 0, 128}, {128, 0, 128},
      {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0},    {0, 255, 0}, {255, 255, 0},
      {0, 0, 255},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
  return kPalette;
}

// Writes directory, header, palette, colour rows and mask rows in that order. Both vectors of the
// icon must hold kSize * kSize entries; this is not checked.
Bytes EncodeIco(const IndexedIcon& icon) {
  constexpr int n = IndexedIcon::kSize;
  constexpr std::uint32_t kXorStride = n / 2;  // 4 bits a pixel, already 4-aligned
  // Mask rows take one bit a pixel, padded to 32 bits: 32 pixels need 4 bytes. The image is then
  // (16 + 4) * 32 = 640 bytes and the resource 40 + 64 + 640 = 744.
  constexpr std::uint32_t kAndStride = ((n + 31) / 32) * 4;
  constexpr std::uint32_t kImageSize = (kXorStride + kAndStride) * n;
  constexpr std::uint32_t kResourceSize = 40 + 16 * 4 + kImageSize;
  Bytes out;
  Put16(out, 0);
  Put16(out, 1);  // icon
  Put16(out, 1);  // one image
  out.push_back(n);
  out.push_back(n);
  out.push_back(16);  // colours
  out.push_back(0);
  Put16(out, 1);  // planes
  Put16(out, 4);  // bits per pixel
  Put32(out, kResourceSize);
  // The image starts right after the 6-byte header and the single 16-byte directory entry, at 22.
  Put32(out, 6 + 16);
  Put32(out, 40);
  Put32(out, n);
  Put32(out, n * 2);  // colour rows and mask rows
  Put16(out, 1);
  Put16(out, 4);
  Put32(out, 0);
  Put32(out, kImageSize);
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, 16);
  Put32(out, 0);
  for (const Rgb& c : StandardPalette()) {
    out.push_back(c.B);
    out.push_back(c.G);
    out.push_back(c.R);
    out.push_back(0);
  }
  for (int y = n - 1; y >= 0; --y)
    for (int x = 0; x < n; x += 2) {
      const auto at = [&](int xx) {
        const std::size_t i = static_cast<std::size_t>(y) * n + xx;
        // Transparent pixels get index 0, black, because the colour is XORed onto the background
        // that the mask keeps; another colour would tint it.
        return icon.Transparent[i] ? 0 : icon.Index[i] & 0x0F;
      };
      // The left pixel goes into the high four bits: indices 3 and 12 make 0x3C.
      out.push_back(static_cast<std::uint8_t>((at(x) << 4) | at(x + 1)));
    }
  for (int y = n - 1; y >= 0; --y)
    for (std::uint32_t byte = 0; byte < kAndStride; ++byte) {
      std::uint8_t bits = 0;
      for (int b = 0; b < 8; ++b) {
        const int x = static_cast<int>(byte) * 8 + b;
        // The leftmost pixel is the top bit: x = 10 falls in byte 1 with b = 2 and sets 0x20.
        if (x < n && icon.Transparent[static_cast<std::size_t>(y) * n + x]) bits |= 0x80 >> b;
      }
      out.push_back(bits);
    }
  return out;
}

void WriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // One test covers a failed open as well, since writing to a failed stream leaves it failed.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

Bytes ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  // The stream-buffer iterator takes raw bytes without skipping whitespace; an empty file gives an
  // empty result.
  return Bytes((std::istreambuf_iterator<char>(in)), {});
}

void WritePng(cairo_surface_t* surface, const std::filesystem::path& path) {
  if (cairo_surface_write_to_png(surface, path.c_str()) != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error("cannot write " + path.string());
}

}  // namespace kvondaci::make
