// A small PNG decoder: chunks, the zlib stream of the image data, the five
// row filters and the colour types the resource images use.

#include "tools/ResourceCompiler/PngImage.h"

#include "Platform/Zlib/Zlib.h"

#include <cstdlib>
#include <cstring>

namespace {

// PNG stores its integers with the high byte first; shifting byte by byte works on any host order.
uint32_t BigEndian32(const uint8_t* p) {
  return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

// PNG's predictor: picks whichever of left, above and upper left is nearest to a + b - c, ties
// going to a, then b. For 10, 20 and 15 the estimate is 15, so c is taken.
int Paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

}  // namespace

bool DecodePng(const std::vector<uint8_t>& file, PngImage* image, std::string* error) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (file.size() < 8 || memcmp(file.data(), kSignature, 8) != 0) {
    *error = "not a PNG file";
    return false;
  }
  uint32_t width = 0, height = 0;
  int colourType = -1;
  std::vector<uint8_t> data, palette, transparency;
  bool ended = false;
  for (size_t at = 8; at < file.size() && !ended;) {
    // A chunk has 12 bytes around its body: length, type and a checksum, which is stepped over.
    if (file.size() - at < 12) {
      *error = "truncated chunk";
      return false;
    }
    const uint32_t length = BigEndian32(&file[at]);
    // Subtracting on the right keeps the test from overflowing, as length + 12 could in 32 bits;
    // the check above rules out a negative result.
    if (length > file.size() - at - 12) {
      *error = "chunk runs past the end of the file";
      return false;
    }
    const std::string type(reinterpret_cast<const char*>(&file[at + 4]), 4);
    const uint8_t* body = &file[at + 8];
    if (type == "IHDR") {
      if (length != 13) {
        *error = "bad header chunk";
        return false;
      }
      width = BigEndian32(body);
      height = BigEndian32(body + 4);
      colourType = body[9];
      // Byte 8 is the bit depth, 10 the compression method, 11 the filter method and 12 the
      // interlace method.
      if (body[8] != 8 || body[10] != 0 || body[11] != 0 || body[12] != 0) {
        *error = "only 8-bit, non-interlaced images are supported";
        return false;
      }
      if (colourType != 0 && colourType != 2 && colourType != 3 && colourType != 4 && colourType != 6) {
        *error = "unknown colour type";
        return false;
      }
      if (width == 0 || height == 0 || width > 16384 || height > 16384) {
        *error = "image size out of range (1 to 16384)";
        return false;
      }
    } else if (type == "PLTE") {
      palette.assign(body, body + length);
    } else if (type == "tRNS") {
      transparency.assign(body, body + length);
    } else if (type == "IDAT") {
      // The compressed stream may be split over several IDAT chunks at any byte, so the pieces are
      // joined before unpacking.
      data.insert(data.end(), body, body + length);
    } else if (type == "IEND") {
      ended = true;
    }
    at += 12 + length;
  }
  // Must come before the table lookup below, where a colour type of -1 would be no valid index.
  if (colourType < 0 || data.empty()) {
    *error = "no header or no image data";
    return false;
  }
  // Samples per pixel by colour type; the zeros stand for types the header check has refused.
  static const int kChannels[] = {1, 0, 3, 1, 2, 0, 4};
  const size_t channels = (size_t)kChannels[colourType];
  const size_t stride = channels * width;
  // One filter byte precedes each row: a 2 x 2 RGB image unpacks to (6 + 1) x 2 = 14 bytes, and
  // any other amount is an error.
  std::vector<uint8_t> raw((stride + 1) * height);
  size_t written = 0;
  if (!Zlib::Uncompress(data.data(), data.size(), raw.data(), raw.size(), &written) || written != raw.size()) {
    *error = "corrupt or short image data";
    return false;
  }
  // Undo the row filters in place.
  std::vector<uint8_t> rows(stride * height);
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t filter = raw[y * (stride + 1)];
    const uint8_t* in = &raw[y * (stride + 1) + 1];
    uint8_t* out = &rows[y * stride];
    const uint8_t* up = y ? &rows[(y - 1) * stride] : nullptr;
    for (size_t x = 0; x < stride; ++x) {
      // The neighbours come from rows already decoded, so rows must run top down and bytes left to
      // right. Outside the image they count as 0.
      const int a = x >= channels ? out[x - channels] : 0, b = up ? up[x] : 0,
                c = up && x >= channels ? up[x - channels] : 0;
      int v;
      switch (filter) {
        case 0: v = in[x]; break;
        case 1: v = in[x] + a; break;
        case 2: v = in[x] + b; break;
        case 3: v = in[x] + (a + b) / 2; break;
        case 4: v = in[x] + Paeth(a, b, c); break;
        default: *error = "unknown row filter"; return false;
      }
      // The sum wraps at 8 bits, as the filters require: 250 + 10 gives 4.
      out[x] = (uint8_t)v;
    }
  }
  // The size is set before the pixels are converted, so a palette error below leaves image partly
  // filled.
  image->width = (int)width;
  image->height = (int)height;
  image->pixels.resize((size_t)width * height);
  for (size_t i = 0; i < image->pixels.size(); ++i) {
    const uint8_t* p = &rows[i * channels];
    uint32_t r, g, b, alpha = 255;
    switch (colourType) {
      case 0: r = g = b = p[0]; break;
      case 4:
        r = g = b = p[0];
        alpha = p[1];
        break;
      case 2:
        r = p[0];
        g = p[1];
        b = p[2];
        break;
      case 6:
        r = p[0];
        g = p[1];
        b = p[2];
        alpha = p[3];
        break;
      default:  // palette
        // Index 5 reads palette bytes 15 to 17 and so needs at least 18. The test also catches a
        // missing palette.
        if ((size_t)p[0] * 3 + 2 >= palette.size()) {
          *error = "palette index out of range";
          return false;
        }
        r = palette[p[0] * 3];
        g = palette[p[0] * 3 + 1];
        b = palette[p[0] * 3 + 2];
        // The transparency chunk may be shorter than the palette; the entries beyond it stay
        // opaque.
        if (p[0] < transparency.size()) alpha = transparency[p[0]];
    }
    image->pixels[i] = alpha << 24 | r << 16 | g << 8 | b;
  }
  return true;
}
