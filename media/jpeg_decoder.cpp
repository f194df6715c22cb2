// JPEG pictures through libjpeg with its default decompression settings.
#include "media/picture_decoders.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <stdexcept>
#include <string>

namespace kvondaci {

namespace {

// libjpeg reports errors through its error manager; ours jumps back with the message instead
// of ending the program. Warnings (corrupt or truncated data) count as errors too.
struct JpegErrors {
  jpeg_error_mgr Manager{};
  std::jmp_buf Jump{};
  char Message[JMSG_LENGTH_MAX] = {};
};

JpegErrors& ErrorsOf(j_common_ptr cinfo) {
  // Manager is the first member, so the manager's address is the struct's.
  return *reinterpret_cast<JpegErrors*>(cinfo->err);
}

extern "C" void JpegErrorExit(j_common_ptr cinfo) {
  JpegErrors& e = ErrorsOf(cinfo);
  (*cinfo->err->format_message)(cinfo, e.Message);
  std::longjmp(e.Jump, 1);
}

extern "C" void JpegEmitMessage(j_common_ptr cinfo, int level) {
  if (level < 0) JpegErrorExit(cinfo);  // traces (level >= 0) are dropped
}

extern "C" void JpegOutputMessage(j_common_ptr) {}

// Owns the decompressor; destroying it frees everything libjpeg holds, also after an error.
struct JpegDecompressor {
  jpeg_decompress_struct Info{};
  JpegErrors Errors;
  JpegDecompressor() {
    Info.err = jpeg_std_error(&Errors.Manager);
    Errors.Manager.error_exit = JpegErrorExit;
    Errors.Manager.emit_message = JpegEmitMessage;
    Errors.Manager.output_message = JpegOutputMessage;
    jpeg_create_decompress(&Info);
  }
  ~JpegDecompressor() { jpeg_destroy_decompress(&Info); }
  JpegDecompressor(const JpegDecompressor&) = delete;
  JpegDecompressor& operator=(const JpegDecompressor&) = delete;
};

// Between setjmp and a jump back only objects without destructors live in this frame: the
// decompressor and the output belong to the caller.
bool RunJpegDecode(JpegDecompressor& d, std::span<const std::uint8_t> bytes, Image& out,
                   std::vector<JSAMPLE>& row) {
  jpeg_decompress_struct* info = &d.Info;
  if (setjmp(d.Errors.Jump)) return false;
  jpeg_mem_src(info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(info, TRUE);
  // The library's default settings otherwise: accurate integer transform, smooth upsampling.
  info->out_color_space = JCS_RGB;
  jpeg_start_decompress(info);
  if (info->output_components != 3) {
    std::snprintf(d.Errors.Message, sizeof d.Errors.Message, "not a colour picture");
    return false;
  }
  out.Width = static_cast<int>(info->output_width);
  out.Height = static_cast<int>(info->output_height);
  // The pixels grow row by row as they are decoded: a header that claims a huge picture over a
  // short stream fails at its first missing row, before anything of its claimed size is made.
  out.Pixels.clear();
  row.resize(static_cast<std::size_t>(info->output_width) * 3);
  while (info->output_scanline < info->output_height) {
    JSAMPROW rows[1] = {row.data()};
    if (jpeg_read_scanlines(info, rows, 1) != 1) {
      std::snprintf(d.Errors.Message, sizeof d.Errors.Message, "stream ends early");
      return false;
    }
    const std::size_t at = out.Pixels.size();
    out.Pixels.resize(at + info->output_width);
    Pixel* p = out.Pixels.data() + at;
    for (JDIMENSION x = 0; x < info->output_width; ++x) {
      p[x] = (Pixel{row[3 * x]} << 16) | (Pixel{row[3 * x + 1]} << 8) | Pixel{row[3 * x + 2]};
    }
  }
  jpeg_finish_decompress(info);
  return true;
}

}  // namespace

Image DecodeJpeg(std::span<const std::uint8_t> bytes) {
  Image out;
  std::vector<JSAMPLE> row;
  JpegDecompressor d;
  if (!RunJpegDecode(d, bytes, out, row)) {
    throw std::runtime_error(std::string("JPEG: ") + d.Errors.Message);
  }
  return out;
}

}  // namespace kvondaci
