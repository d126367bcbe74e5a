/*
 * Turns a DDS image file into a 32-bit picture and stretches it into a device context. Create
 * reads the whole file, parses it and decodes its top level into m_pixels, then applies the size
 * limit, the mipmap limit and the alpha rule. A refusal returns null, with a warning unless the
 * path was empty. Draw works from the stored pixels alone, so the file is not needed after Create.
 */
#include "QRNShared/FormComponents/QRNImagePreview.h"

#include <cstring>

#include "Platform/D3D9/DDSFile.h"
#include "QXMain/MessageHandler.h"
#include "QXResource/FileFinder.h"
#include "QXSystem/QXFile.h"

namespace {

constexpr uint32_t kReadBufferSize = 0x10000;

uint16_t Word16(const uint8_t* in) { return uint16_t(in[0] | (in[1] << 8)); }
uint32_t Word32(const uint8_t* in) { return uint32_t(in[0]) | (uint32_t(in[1]) << 8) | (uint32_t(in[2]) << 16) | (uint32_t(in[3]) << 24); }

// A 5:6:5 colour as 8-bit channels.
void Expand565(uint16_t colour, int rgb[3]) {
  // Scales 0..31 to 0..255 with integer division, so 31 gives 255 and 16 gives 131.
  rgb[0] = ((colour >> 11) & 0x1F) * 255 / 31;
  rgb[1] = ((colour >> 5) & 0x3F) * 255 / 63;
  rgb[2] = (colour & 0x1F) * 255 / 31;
}

uint32_t BGRA(int r, int g, int b, int a) { return uint32_t(b) | (uint32_t(g) << 8) | (uint32_t(r) << 16) | (uint32_t(a) << 24); }

// One 4x4 colour block of DXT1 (with its one-bit alpha) or of DXT3/5 (always four colours).
void DecodeColourBlock(const uint8_t* block, bool dxt1, uint32_t out[16]) {
  const uint16_t c0 = Word16(block), c1 = Word16(block + 2);
  int p[4][4];
  Expand565(c0, p[0]);
  Expand565(c1, p[1]);
  p[0][3] = p[1][3] = 255;
  // In DXT1 the order of the two end colours selects the palette: c0 > c1 gives four opaque
  // colours, otherwise a midpoint and a transparent black. With channel values 255 and 0 the first
  // case adds 170 and 85, the second 127 and 0.
  if (!dxt1 || c0 > c1) {
    for (int i = 0; i < 3; ++i) {
      p[2][i] = (2 * p[0][i] + p[1][i]) / 3;
      p[3][i] = (p[0][i] + 2 * p[1][i]) / 3;
    }
    p[2][3] = p[3][3] = 255;
  } else {
    for (int i = 0; i < 3; ++i) {
      p[2][i] = (p[0][i] + p[1][i]) / 2;
      p[3][i] = 0;
    }
    p[2][3] = 255;
    p[3][3] = 0;
  }
  const uint32_t bits = Word32(block + 4);
  for (int i = 0; i < 16; ++i) {
    // Each texel takes two bits, lowest first and row by row: a low byte of 0xE4 gives the first
    // row palette entries 0, 1, 2, 3.
    const int* c = p[(bits >> (2 * i)) & 3];
    out[i] = BGRA(c[0], c[1], c[2], c[3]);
  }
}

// Replaces just the alpha byte of texels already decoded, so it has to run after
// DecodeColourBlock, which writes whole words.
void DecodeAlphaBlock(const uint8_t* block, bool explicitAlpha, uint32_t out[16]) {
  uint8_t alpha[16];
  if (explicitAlpha) {
    // Even texels use the low four bits of a byte, odd ones the high four; times 17 stretches
    // 0..15 to 0..255, so 8 becomes 136.
    for (int i = 0; i < 16; ++i) alpha[i] = uint8_t(((block[i / 2] >> (4 * (i & 1))) & 0xF) * 17);
  } else {
    int a[8] = {block[0], block[1]};
    if (a[0] > a[1]) {
      // Six steps between the ends: 70 and 0 give 60, 50, 40, 30, 20, 10. The other order gives
      // four steps plus fixed 0 and 255.
      for (int i = 1; i < 7; ++i) a[i + 1] = ((7 - i) * a[0] + i * a[1]) / 7;
    } else {
      for (int i = 1; i < 5; ++i) a[i + 1] = ((5 - i) * a[0] + i * a[1]) / 5;
      a[6] = 0;
      a[7] = 255;
    }
    uint64_t bits = 0;
    // Sixteen 3-bit indices fill these 48 bits.
    for (int i = 0; i < 6; ++i) bits |= uint64_t(block[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i) alpha[i] = uint8_t(a[(bits >> (3 * i)) & 7]);
  }
  for (int i = 0; i < 16; ++i) out[i] = (out[i] & 0x00FFFFFFu) | (uint32_t(alpha[i]) << 24);
}

// The top level of the image as BGRA; false for a format the preview cannot show.
bool DecodeTopLevel(const DDSImage& image, std::vector<uint32_t>& pixels) {
  const uint32_t width = image.width, height = image.height;
  const uint8_t* data = image.LevelData(0, 0);
  if (data == nullptr) return false;
  pixels.assign(size_t(width) * height, 0);
  switch (image.format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
      for (size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = Word32(data + 4 * i);
        if (image.format == D3DFMT_X8R8G8B8) pixels[i] |= 0xFF000000u;
      }
      return true;
    case D3DFMT_DXT1:
    case D3DFMT_DXT3:
    case D3DFMT_DXT5: {
      const bool dxt1 = image.format == D3DFMT_DXT1;
      const uint32_t blockSize = dxt1 ? 8 : 16;
      // Rounds up to whole blocks: a width of 5 needs two.
      const uint32_t blocksWide = (width + 3) / 4, blocksHigh = (height + 3) / 4;
      for (uint32_t by = 0; by < blocksHigh; ++by) {
        for (uint32_t bx = 0; bx < blocksWide; ++bx) {
          const uint8_t* block = data + (size_t(by) * blocksWide + bx) * blockSize;
          uint32_t texels[16];
          // A 16-byte DXT3 or DXT5 block holds its alpha in the first eight bytes and its colours
          // in the last eight.
          DecodeColourBlock(dxt1 ? block : block + 8, dxt1, texels);
          if (!dxt1) DecodeAlphaBlock(block, image.format == D3DFMT_DXT3, texels);
          for (uint32_t i = 0; i < 16; ++i) {
            const uint32_t x = bx * 4 + (i & 3), y = by * 4 + (i >> 2);
            // Edge blocks reach past the image when a side is no multiple of 4; at width 5 the
            // second block keeps only x = 4.
            if (x < width && y < height) pixels[size_t(y) * width + x] = texels[i];
          }
        }
      }
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

std::unique_ptr<QRNImagePreview> QRNImagePreview::Create(const char* path, int32_t maxSize, bool checkMipmaps,
                                                         bool alphaRule) {
  if (path == nullptr || path[0] == '\0') return nullptr;
  std::unique_ptr<QXFile> file = FileFinder::OpenFileCallback(path, 0, kReadBufferSize, FileFinder::kAllTypes);
  if (file == nullptr || !file->IsGood()) {
    ReportWarning(WarningCategory::Editor, "Could not open image file '%s' for the preview.", path);
    return nullptr;
  }
  std::vector<uint8_t> bytes(file->GetFileSize());
  if (bytes.empty() || file->Read(bytes.data(), uint32_t(bytes.size())) != bytes.size()) {
    ReportWarning(WarningCategory::Editor, "Could not read image file '%s' for the preview.", path);
    return nullptr;
  }
  DDSImage image;
  std::unique_ptr<QRNImagePreview> preview(new QRNImagePreview);
  // The order matters: the image is decoded only once parsing has succeeded and it is known to be
  // a plain texture.
  if (FAILED(DDSFile::Parse(bytes.data(), bytes.size(), &image)) || image.type != D3DRTYPE_TEXTURE ||
      !DecodeTopLevel(image, preview->m_pixels)) {
    ReportWarning(WarningCategory::Editor, "Image file '%s' cannot be shown as a preview.", path);
    return nullptr;
  }
  if (maxSize > 0 && (image.width > uint32_t(maxSize) || image.height > uint32_t(maxSize))) {
    ReportWarning(WarningCategory::Editor, "Image file '%s' (%u x %u) is larger than %d x %d.", path, image.width,
                  image.height, maxSize, maxSize);
    return nullptr;
  }
  if (checkMipmaps && image.levels > 1) {
    ReportWarning(WarningCategory::Editor, "Image file '%s' must not have mipmaps.", path);
    return nullptr;
  }
  preview->m_width = image.width;
  preview->m_height = image.height;
  std::vector<uint32_t>& pixels = preview->m_pixels;
  bool oneColour = !pixels.empty();
  // Compares colour without alpha and stops at the first difference; a single pixel counts as one
  // colour.
  for (size_t i = 1; oneColour && i < pixels.size(); ++i) oneColour = (pixels[i] & 0xFFFFFF) == (pixels[0] & 0xFFFFFF);
  if (alphaRule && oneColour) {
    for (uint32_t& pixel : pixels) {
      const uint32_t alpha = pixel >> 24;
      // An alpha of 0x80 becomes the opaque grey 0xFF808080.
      pixel = 0xFF000000u | (alpha << 16) | (alpha << 8) | alpha;
    }
  }
  return preview;
}

void QRNImagePreview::Draw(HDC dc, const RECT& rect) const {
  if (dc == nullptr || m_pixels.empty()) return;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = LONG(m_width);
  info.bmiHeader.biHeight = -LONG(m_height);  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  SetStretchBltMode(dc, COLORONCOLOR);
  StretchDIBits(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, 0, 0, int(m_width),
                int(m_height), m_pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);
}
