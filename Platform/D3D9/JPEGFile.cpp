#include "Platform/D3D9/JPEGFile.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace {

// libjpeg reports errors through error_exit, which must not return: it jumps
// back to the caller with the library's state released afterwards.
struct JpegError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

void OnJpegError(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }
void OnJpegMessage(j_common_ptr) {}

}  // namespace

bool JPEGFile::LooksLikeJPEG(const uint8_t* data, size_t size) {
  return data != nullptr && size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

bool JPEGFile::Decode(const uint8_t* data, size_t size, uint32_t maxSide, std::vector<uint8_t>& pixels,
                      uint32_t& width, uint32_t& height) {
  if (!LooksLikeJPEG(data, size)) return false;
  // Only plain data lives across the jump.
  jpeg_decompress_struct info;
  JpegError error;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = OnJpegError;
  error.manager.output_message = OnJpegMessage;
  if (setjmp(error.jump) != 0) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || info.image_width == 0 || info.image_height == 0 ||
      info.image_width > JDIMENSION(maxSide) || info.image_height > JDIMENSION(maxSide)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  width = uint32_t(info.output_width);
  height = uint32_t(info.output_height);
  // The row buffer sits behind the pixels in the caller's vector, so that
  // nothing of this frame changes between the jump point and a jump.
  const size_t imageBytes = size_t(width) * size_t(height) * 4;
  pixels.resize(imageBytes + size_t(width) * 3);
  while (info.output_scanline < info.output_height) {
    const size_t y = info.output_scanline;
    JSAMPROW row = pixels.data() + imageBytes;
    jpeg_read_scanlines(&info, &row, 1);
    uint8_t* out = pixels.data() + y * size_t(width) * 4;
    for (uint32_t x = 0; x < width; ++x) {
      out[x * 4 + 0] = row[x * 3 + 2];
      out[x * 4 + 1] = row[x * 3 + 1];
      out[x * 4 + 2] = row[x * 3 + 0];
      out[x * 4 + 3] = 0xFF;
    }
  }
  jpeg_finish_decompress(&info);
  // Corrupt or cut data only draws warnings from the library: refuse it too.
  const bool clean = error.manager.num_warnings == 0;
  jpeg_destroy_decompress(&info);
  pixels.resize(imageBytes);
  return clean;
}

bool JPEGFile::Encode(const uint32_t* texels, uint32_t width, uint32_t height, int quality,
                      std::vector<uint8_t>& file) {
  if (texels == nullptr || width == 0 || height == 0 || width > 65500 || height > 65500) return false;
  // The row and the output live outside the jump's frame.
  std::vector<uint8_t> row(size_t(width) * 3);
  unsigned char* output = nullptr;
  unsigned long outputSize = 0;
  jpeg_compress_struct info;
  JpegError error;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = OnJpegError;
  error.manager.output_message = OnJpegMessage;
  if (setjmp(error.jump) != 0) {
    jpeg_destroy_compress(&info);
    std::free(output);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &output, &outputSize);
  info.image_width = width;
  info.image_height = height;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality < 1 ? 1 : quality > 100 ? 100 : quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    const uint32_t* line = texels + size_t(info.next_scanline) * width;
    for (uint32_t x = 0; x < width; ++x) {
      row[x * 3 + 0] = uint8_t(line[x] >> 16);
      row[x * 3 + 1] = uint8_t(line[x] >> 8);
      row[x * 3 + 2] = uint8_t(line[x]);
    }
    JSAMPROW pointer = row.data();
    jpeg_write_scanlines(&info, &pointer, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  file.assign(output, output + outputSize);
  std::free(output);
  return true;
}
