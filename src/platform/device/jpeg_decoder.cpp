#include "platform/device/jpeg_decoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
// jpeglib.h needs stdio's FILE before it.
#include <jpeglib.h>

#include "platform/device/jpeg_frame.h"

namespace platform::device {

namespace {

// libjpeg's errors end the decoding by a jump back to its start: nothing
// between holds anything that a jump would leak (the frame's buffer is
// the caller's).
struct Failure {
  jpeg_error_mgr library;
  std::jmp_buf back;
  char message[JMSG_LENGTH_MAX];
};

void failed(j_common_ptr info) {
  auto* failure = reinterpret_cast<Failure*>(info->err);
  (*info->err->format_message)(info, failure->message);
  std::longjmp(failure->back, 1);
}

// A warning (a picture cut short is filled with grey) does not stop it.
void warned(j_common_ptr, int) {}

// Sizes the frame at the decoder's output and reads its rows into it; false
// with the library's message in `failure` when a jump came back.
bool decode(std::FILE* input, int width, int height, VideoFrame& frame, Failure& failure) {
  jpeg_decompress_struct info;
  info.err = jpeg_std_error(&failure.library);
  failure.library.error_exit = failed;
  failure.library.emit_message = warned;
  if (setjmp(failure.back)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, input);
  jpeg_read_header(&info, TRUE);
  info.scale_num = jpegEighthsFor(info.image_width, info.image_height, width, height);
  info.scale_denom = 8;
  info.out_color_space = JCS_EXT_BGRA;  // ARGB32's bytes, little-endian
  jpeg_start_decompress(&info);
  frame.width = static_cast<int>(info.output_width);
  frame.height = static_cast<int>(info.output_height);
  frame.stride = frame.width * 4;
  frame.pixels.resize(static_cast<size_t>(frame.stride) * info.output_height);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = frame.pixels.data() + static_cast<size_t>(frame.stride) * info.output_scanline;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

}  // namespace

bool decodeScaledJpeg(const std::string& file, int width, int height, VideoFrame& frame,
                      std::string& why) {
  std::FILE* input = std::fopen(file.c_str(), "rb");
  if (!input) {
    why = "the picture cannot be read";
    return false;
  }
  Failure failure{};
  const bool decoded = decode(input, width, height, frame, failure);
  std::fclose(input);
  if (!decoded) {
    frame = VideoFrame();
    why = failure.message[0] ? failure.message : "the picture does not decode";
  }
  return decoded;
}

}  // namespace platform::device
